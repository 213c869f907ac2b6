// Straight cuts (main-menu choices 2, 3 and 4): a groove one tool wide between two points,
// cut to and fro in depth passes. The three kinds differ only in their dialogue and kind word;
// they share the header block and the pass loop.
#pragma once

#include "dialogue/run_state.h"

namespace wux {

void add_horizontal_line(RunState& state);
void add_vertical_line(RunState& state);
void add_point_to_point_line(RunState& state);

}  // namespace wux
