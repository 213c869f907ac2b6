/*
 * Asks for an arc's centre, end points and depths, then cuts it to and fro between the two points.
 * The answers and the centre offsets worked out from them stay in the run state, where the two
 * pass functions read them again for each pass. Nothing is written until the depths are accepted.
 */
#include "features/arc.h"

#include "numbers/single.h"
#include "emit/depth_stepping.h"
#include "emit/gcode_file.h"
#include "emit/motion_blocks.h"
#include "dialogue/dialogue.h"

namespace wux {

namespace {

// Sent to the file as one block, so an error stop while a number is being formatted leaves no
// partial header behind.
void arc_header_block(RunState& state) {
  GcodeBlock block(state);
  block.line("(THIS FEATURE IS AN ARC)");
  block.text("(CENTER AT ").number(state.center_x).text(" ").next_zone();
  block.number(state.center_y).line(" )");
  block.text("(STARTING AT X,Y = ").picture("#.###", state.start_x).text(",");
  block.picture("#.###", state.start_y).line(" )");
  block.text("(FINISHING AT X,Y = ").picture("#.###", state.finish_x).text(",");
  block.picture("#.###", state.finish_y).line(" )");
  block.text("(START DEPTH = ").picture("#.###", state.depth.start_depth).line(" )");
  block.text("(FINISH DEPTH =").picture("#.###", state.depth.finish_depth).line(" )");
  block.text("(DEPTH INCREMENT = ").number(state.tool.vertical_increment).line(" )");
  block.close();
}

// Subtracts in the wider type, so that the result is rounded to single precision at the end.
float difference(float a, float b) {
  return to_single(static_cast<ext>(a) - static_cast<ext>(b));
}

// One pass along the arc: G02 from the start point to the finish point, or G03 back; I and J
// are the centre's offsets from the point where the pass begins.
void pass_block(RunState& state, std::string_view word, float x, float y, float i, float j) {
  // The line holds no Z word: a pass runs at whatever depth the tool already has.
  GcodeBlock block(state);
  block.text(word).text(" X ").picture("##.###", x).text(" Y ").picture("##.###", y);
  block.text(" I ").picture("##.###", i).text(" J ").picture("##.###", j);
  block.text(" F").picture("#.#", state.tool.horizontal_feed).end_line();
  block.close();
}

void pass_to_finish(RunState& state) {
  pass_block(state, "G02", state.finish_x, state.finish_y, state.i_from_start, state.j_from_start);
}

// The direction is reversed as well as the end point, so the tool retraces the same arc; a second
// G02 would go round the other part of the circle.
void pass_to_start(RunState& state) {
  pass_block(state, "G03", state.start_x, state.start_y, state.i_from_finish, state.j_from_finish);
}

}  // namespace

void add_arc(RunState& state) {
  say(state, "         ADD AN ARC");
  say(state, "         CURRENT TOOL DIAMETER IS ", state.tool.tool_diameter);
  say(state, "         ARC WIDTH = TOOL WIDTH");
  ask_point(state, "         ENTER CENTER X,Y", state.center_x, state.center_y);
  ask_point(state, "         ENTER X,Y AT START ", state.start_x, state.start_y);
  ask_point(state, "         ENTER X,Y AT FINISH ", state.finish_x, state.finish_y);
  ask_depths(state);
  if (refused(state, depth_refusal(state))) return;

  arc_header_block(state);
  state.i_from_start = difference(state.center_x, state.start_x);
  state.j_from_start = difference(state.center_y, state.start_y);
  state.i_from_finish = difference(state.center_x, state.finish_x);
  state.j_from_finish = difference(state.center_y, state.finish_y);
  // Must come before the plunge, which writes the current depth; the approach comes between them
  // so that the tool goes down at the start point.
  set_first_depth(state);
  approach_block(state);
  plunge_block(state);
  // Back and forth along the arc, one depth lower each time, until check_depth finishes.
  cut_there_and_back(state, pass_to_finish, pass_to_start);
}

}  // namespace wux
