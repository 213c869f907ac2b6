/*
 * Writes each shared move as a block of its own, from the start point and current depth the caller
 * has already stored in the state.
 */
#include "emit/motion_blocks.h"

#include "emit/gcode_file.h"

namespace wux {

void retract_block(RunState& state) { write_block(state, {"G01 Z .1 F10", "M5"}); }

// No X or Y is written, so the tool must already stand over the point.
void plunge_block(RunState& state) {
  GcodeBlock block(state);
  block.line("M3").line("G01 Z 0 F10");
  block.text("G01 Z").picture("#.###", state.depth.current_depth).text(" F1").end_line();
  block.close();
}

void approach_block(RunState& state) {
  GcodeBlock block(state);
  block.text("G01 X").picture("#.###", state.start_x);
  block.text(" Y ").picture("#.###", state.start_y).text(" F10").end_line();
  block.close();
}

void depth_block(RunState& state) {
  GcodeBlock block(state);
  block.text("G01 Z ").picture("#.###", state.depth.current_depth).text(" F1").end_line();
  block.close();
}

}  // namespace wux
