#include "features/straight_cuts.h"

#include <string_view>
#include <vector>

#include "console/input/console_input.h"
#include "console/text/print_target.h"
#include "emit/depth_stepping.h"
#include "emit/gcode_file.h"
#include "emit/motion_blocks.h"

namespace wux {

namespace {

enum class LineKind { horizontal, vertical, point_to_point };

// The screen lines before the first prompt: point to point has no title and no increment line.
void show_line_intro(RunState& state, LineKind kind) {
  Screen& screen = state.console.screen();
  if (kind == LineKind::horizontal) print_line(screen, "         ADD A HORIZONTAL LINE (CUT)");
  if (kind == LineKind::vertical) print_line(screen, "         ADD A VERTICAL LINE (CUT)");
  print_line(screen, "         CURRENT TOOL DIAMTER IS ", state.tool.tool_diameter);
  print_line(screen, kind == LineKind::horizontal ? "         CUT WIDTH = TOOL WIDTH"
                                                  : "         LINE WIDTH = TOOL WIDTH");
  if (kind != LineKind::point_to_point) {
    print_line(screen, "         CURRENT DEPTH INCREMENT IS ", state.tool.vertical_increment);
  }
}

void ask_start(RunState& state) {
  std::vector<float> start = ask_numbers(state.console, "         ENTER X,Y AT START ", 2, 0);
  state.start_x = start[0];
  state.start_y = start[1];
}

// After the dialogue: the depths, then the feature is cut unless its passes could never end.
void cut_line(RunState& state) {
  ask_depths(state);
  if (!depth_passes_end(state)) return;
  line_header_block(state);
  cut_line_passes(state);
}

// One cutting line: "G01 X " + x + " Y " + y + " F" + the horizontal feed, all "#.###".
void cut_to(RunState& state, float x, float y) {
  GcodeBlock block(state);
  block.text("G01 X ").picture("#.###", x).text(" Y ").picture("#.###", y);
  block.text(" F").picture("#.###", state.tool.horizontal_feed).end_line();
  block.close();
}

}  // namespace

void add_horizontal_line(RunState& state) {
  show_line_intro(state, LineKind::horizontal);
  state.line_kind = "HORIZONTAL";
  ask_start(state);
  state.finish_x = ask_numbers(state.console, "         ENTER X AT FINISH ", 1, 0)[0];
  state.finish_y = state.start_y;
  cut_line(state);
}

void add_vertical_line(RunState& state) {
  show_line_intro(state, LineKind::vertical);
  state.line_kind = "VERTICAL";
  ask_start(state);
  state.finish_x = state.start_x;
  state.finish_y = ask_numbers(state.console, "         ENTER Y AT FINISH ", 1, 0)[0];
  cut_line(state);
}

void add_point_to_point_line(RunState& state) {
  show_line_intro(state, LineKind::point_to_point);
  state.line_kind = "POINT TO POINT";
  ask_start(state);
  std::vector<float> finish = ask_numbers(state.console, "         ENTER X,Y AT FINISH ", 2, 0);
  state.finish_x = finish[0];
  state.finish_y = finish[1];
  cut_line(state);
}

void line_header_block(RunState& state) {
  GcodeBlock block(state);
  block.text("(THIS IS FEATURE # ").number(state.feature_number).text(")").end_line();
  block.text("(THIS FEATURE IS A ").text(state.line_kind).text(" LINE)").end_line();
  block.text("(STARTING AT X,Y = ").picture("#.###", state.start_x).text(",");
  block.picture("#.###", state.start_y).text(")").end_line();
  block.text("(FINISHING AT X,Y = ").picture("#.###", state.finish_x).text(",");
  block.picture("#.###", state.finish_y).text(")").end_line();
  block.text("(START DEPTH = ").picture("#.###", state.depth.start_depth).text(")").end_line();
  block.text("(FINISH DEPTH =").picture("#.###", state.depth.finish_depth).text(")").end_line();
  block.text("(DEPTH INCREMENT = ").number(state.tool.vertical_increment).text(")").end_line();
  block.close();
}

void cut_line_passes(RunState& state) {
  set_first_depth(state);
  approach_block(state);
  plunge_block(state);
  // Odd passes end at the finish point, even passes back at the start point.
  for (;;) {
    cut_to(state, state.finish_x, state.finish_y);
    if (check_depth(state) == DepthStep::finished) return;
    depth_block(state);
    cut_to(state, state.start_x, state.start_y);
    if (check_depth(state) == DepthStep::finished) return;
    depth_block(state);
  }
}

}  // namespace wux
