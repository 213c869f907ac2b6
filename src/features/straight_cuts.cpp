#include "features/straight_cuts.h"

#include <string_view>

#include "emit/depth_stepping.h"
#include "emit/gcode_file.h"
#include "emit/motion_blocks.h"
#include "dialogue/dialogue.h"

namespace wux {

namespace {

enum class LineKind { horizontal, vertical, point_to_point };

// The screen lines before the first prompt: point to point has no title and no increment line.
void show_line_intro(RunState& state, LineKind kind) {
  if (kind == LineKind::horizontal) say(state, "         ADD A HORIZONTAL LINE (CUT)");
  if (kind == LineKind::vertical) say(state, "         ADD A VERTICAL LINE (CUT)");
  say(state, "         CURRENT TOOL DIAMTER IS ", state.tool.tool_diameter);
  say(state, kind == LineKind::horizontal ? "         CUT WIDTH = TOOL WIDTH"
                                          : "         LINE WIDTH = TOOL WIDTH");
  if (kind != LineKind::point_to_point) {
    say(state, "         CURRENT DEPTH INCREMENT IS ", state.tool.vertical_increment);
  }
}

void ask_start(RunState& state) {
  ask_point(state, "         ENTER X,Y AT START ", state.start_x, state.start_y);
}

// One cutting line: "G01 X " + x + " Y " + y + " F" + the horizontal feed, all "#.###".
void cut_to(RunState& state, float x, float y) {
  GcodeBlock block(state);
  block.text("G01 X ").picture("#.###", x).text(" Y ").picture("#.###", y);
  block.text(" F").picture("#.###", state.tool.horizontal_feed).end_line();
  block.close();
}

void cut_to_finish(RunState& state) {
  cut_to(state, state.finish_x, state.finish_y);
}
void cut_to_start(RunState& state) {
  cut_to(state, state.start_x, state.start_y);
}

// The seven comment lines of the feature, one block.
void line_header_block(RunState& state) {
  GcodeBlock block(state);
  block.comment(CommentWord::feature_number).text(" ").number(state.feature_number);
  block.text(")").end_line();
  block.comment(CommentWord::feature_title).text(" ").text(state.line_kind);
  block.text(" LINE)").end_line();
  block.text("(STARTING AT X,Y = ").picture("#.###", state.start_x).text(",");
  block.picture("#.###", state.start_y).text(")").end_line();
  block.text("(FINISHING AT X,Y = ").picture("#.###", state.finish_x).text(",");
  block.picture("#.###", state.finish_y).text(")").end_line();
  block.text("(START DEPTH = ").picture("#.###", state.depth.start_depth).text(")").end_line();
  block.text("(FINISH DEPTH =").picture("#.###", state.depth.finish_depth).text(")").end_line();
  block.text("(DEPTH INCREMENT = ").number(state.tool.vertical_increment).text(")").end_line();
  block.close();
}

// First depth, approach, plunge, then passes to and fro until check_depth ends the feature.
void cut_line_passes(RunState& state) {
  set_first_depth(state);
  approach_block(state);
  plunge_block(state);
  // Odd passes end at the finish point, even passes back at the start point.
  cut_there_and_back(state, cut_to_finish, cut_to_start);
}

// After the dialogue: the depths, then the feature is cut unless its passes could never end.
void cut_line(RunState& state) {
  ask_depths(state);
  if (refused(state, depth_refusal(state))) return;
  line_header_block(state);
  cut_line_passes(state);
}

}  // namespace

void add_horizontal_line(RunState& state) {
  show_line_intro(state, LineKind::horizontal);
  state.line_kind = "HORIZONTAL";
  ask_start(state);
  state.finish_x = ask_number(state, "         ENTER X AT FINISH ");
  state.finish_y = state.start_y;
  cut_line(state);
}

void add_vertical_line(RunState& state) {
  show_line_intro(state, LineKind::vertical);
  state.line_kind = "VERTICAL";
  ask_start(state);
  state.finish_x = state.start_x;
  state.finish_y = ask_number(state, "         ENTER Y AT FINISH ");
  cut_line(state);
}

void add_point_to_point_line(RunState& state) {
  show_line_intro(state, LineKind::point_to_point);
  state.line_kind = "POINT TO POINT";
  ask_start(state);
  ask_point(state, "         ENTER X,Y AT FINISH ", state.finish_x, state.finish_y);
  cut_line(state);
}

}  // namespace wux
