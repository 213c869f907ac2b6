#include "features/rectangular_pocket.h"

#include <cmath>
#include <vector>

#include "console/input/console_input.h"
#include "console/text/number_text.h"
#include "console/base/single.h"
#include "emit/depth_stepping.h"
#include "emit/gcode_file.h"
#include "emit/motion_blocks.h"

namespace wux {

namespace {

void show_value(Screen& screen, std::string_view text, float value) {
  print_text(screen, text, Separator::join);
  print_number(screen, value, Separator::end_line);
}

void ask_corner(RunState& state, std::string_view prompt, float& x, float& y) {
  std::vector<float> point = ask_numbers(state.console, prompt, 2, 0);
  x = point[0];
  y = point[1];
}

// The tool centre stays half a tool diameter inside the outline.
ext inside_from(float corner, float tool) {
  return static_cast<ext>(tool) / 2 + static_cast<ext>(corner);
}
ext inside_below(float corner, float tool) {
  return static_cast<ext>(corner) - static_cast<ext>(tool) / 2;
}

// The rows of one layer, as arithmetic only: true when row_y, stepped by the radial increment
// and clamped to the top row, reaches the top row. A value beyond the single-precision range
// counts as an end: the cutting stops there with "Overflow" itself.
bool rows_end(const RunState& state) {
  const float tool = state.tool.tool_diameter;
  const float bottom = static_cast<float>(inside_from(state.lower_left_y, tool));
  const float top = static_cast<float>(inside_below(state.upper_right_y, tool));
  if (!std::isfinite(bottom) || !std::isfinite(top)) return true;
  float row = bottom;
  for (;;) {
    if (row == top) return true;
    float next =
        static_cast<float>(static_cast<ext>(row) + static_cast<ext>(state.tool.radial_increment));
    if (!std::isfinite(next) || next >= top) return true;  // reaches the top, or is clamped to it
    if (next <= row) return false;
    row = next;
  }
}

void pocket_header_block(RunState& state) {
  const ToolParameters& tool = state.tool;
  GcodeBlock block(state);
  block.text("(THIS IS FEATURE # ").number(state.feature_number).line(" )");
  block.line("(THIS FEATURE IS A RECTANGULAR POCKET)");
  block.text("(LOWER LEFT CORNER IS  X,Y ").number(state.lower_left_x).text(" ");
  block.number(state.lower_left_y).line(")");
  block.text("(UPPER RIGHT CORNER IS X,Y ").number(state.upper_right_x).text(" ");
  block.number(state.upper_right_y).line(")");
  block.text("(START DEPTH ").number(state.depth.start_depth).line(")");
  block.text("(END DEPTH ").number(state.depth.finish_depth).line(")");
  block.text("(Y INCREMENT ").number(tool.radial_increment).line(")");
  block.text("(DEPTH INCREMENT").number(tool.vertical_increment).line(")");
  block.text("(MILL DIAMETER ").number(tool.tool_diameter).line(")");
  block.close();
}

void move_x_block(RunState& state, float x) {
  GcodeBlock block(state);
  block.text("G01 X ").picture("#.###", x).end_line();
  block.close();
}

void move_y_block(RunState& state, float y) {
  GcodeBlock block(state);
  block.text("G01 Y ").picture("#.###", y).end_line();
  block.close();
}

// The layer's last cuts, the left side upward and the right side downward, then check_depth;
// on a stepped depth the tool goes back to the lower left for the next layer. True when the
// feature is finished.
bool pocket_layer_end(RunState& state) {
  retract_block(state);
  approach_block(state);
  plunge_block(state);
  move_y_block(state, state.finish_y);
  retract_block(state);
  move_x_block(state, state.finish_x);
  plunge_block(state);
  move_y_block(state, state.start_y);
  if (check_depth(state) == DepthStep::finished) return true;
  retract_block(state);
  approach_block(state);
  plunge_block(state);
  state.row_y = state.start_y;
  return false;
}

enum class RowStep { next_row, new_layer, finished };

// After a row: the top row ends the layer; otherwise one radial increment up, clamped to the
// top row.
RowStep pocket_step(RunState& state) {
  if (state.row_y == state.finish_y)
    return pocket_layer_end(state) ? RowStep::finished : RowStep::new_layer;
  state.row_y =
      to_single(static_cast<ext>(state.row_y) + static_cast<ext>(state.tool.radial_increment));
  if (state.row_y > state.finish_y) state.row_y = state.finish_y;
  move_y_block(state, state.row_y);
  return RowStep::next_row;
}

// Rows back and forth along X; every layer begins with a rightward row, which alone carries
// the feed.
void pocket_rows(RunState& state) {
  bool rightward = true;
  for (;;) {
    if (rightward) {
      GcodeBlock block(state);
      block.text("G01 X ").picture("#.###", state.finish_x);
      block.text(" F").number(state.tool.horizontal_feed).end_line();
      block.close();
    } else {
      move_x_block(state, state.start_x);
    }
    switch (pocket_step(state)) {
      case RowStep::finished:
        return;
      case RowStep::new_layer:
        rightward = true;
        break;
      case RowStep::next_row:
        rightward = !rightward;
        break;
    }
  }
}

}  // namespace

void rectangular_pocket(RunState& state) {
  Screen& screen = state.console.screen();
  print_text(screen, "         RECTANGULAR POCKET", Separator::end_line);
  show_value(screen, "         TOOL DIAMETER IS ", state.tool.tool_diameter);
  ask_corner(state, "         ENTER LOWER LEFT POINT X,Y", state.lower_left_x, state.lower_left_y);
  ask_corner(state, "         ENTER UPPER RIGHT POINT X,Y", state.upper_right_x,
             state.upper_right_y);
  if (!rows_end(state)) {
    print_text(screen,
               state.tool.radial_increment <= 0
                   ? "         RADIAL INCREMENT MUST BE ABOVE ZERO"
                   : "         RADIAL INCREMENT TOO SMALL FOR THIS POCKET",
               Separator::end_line);
    return;
  }
  show_value(screen, "         Y INCREMENT IS ", state.tool.radial_increment);
  show_value(screen, "         DEPTH INCREMENT IS ", state.tool.vertical_increment);
  ask_depths(state);
  if (!depth_passes_end(state)) return;

  pocket_header_block(state);
  const float tool = state.tool.tool_diameter;
  state.start_x = to_single(inside_from(state.lower_left_x, tool));
  state.start_y = to_single(inside_from(state.lower_left_y, tool));
  state.finish_x = to_single(inside_below(state.upper_right_x, tool));
  state.finish_y = to_single(inside_below(state.upper_right_y, tool));
  state.row_y = state.start_y;
  set_first_depth(state);
  approach_block(state);
  plunge_block(state);
  pocket_rows(state);
}

}  // namespace wux
