// The fixed blocks of G-code that every feature shares: the retract to Z .1 with the spindle
// stopped, the plunge to the current depth, the approach to the start point and the Z move to a
// new depth. Each is one block of the output file.
#pragma once

#include "dialogue/run_state.h"

namespace wux {

void retract_block(RunState& state);   // "G01 Z .1 F10", "M5"
void plunge_block(RunState& state);    // "M3", "G01 Z 0 F10", "G01 Z" + current depth + " F1"
void approach_block(RunState& state);  // "G01 X" + start_x + " Y " + start_y + " F10"
void depth_block(RunState& state);     // "G01 Z " + current depth + " F1"

}  // namespace wux
