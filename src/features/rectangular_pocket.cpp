#include "features/rectangular_pocket.h"

#include <cmath>

#include "numbers/single.h"
#include "emit/depth_stepping.h"
#include "emit/gcode_file.h"
#include "emit/motion_blocks.h"
#include "features/pocket_settings.h"
#include "dialogue/dialogue.h"

namespace wux {

namespace {

// The tool centre stays half a tool diameter inside the outline.
ext inside_from(float corner, float tool) {
  return static_cast<ext>(tool) / 2 + static_cast<ext>(corner);
}
ext inside_below(float corner, float tool) {
  return static_cast<ext>(corner) - static_cast<ext>(tool) / 2;
}

void pocket_header_block(RunState& state) {
  GcodeBlock block(state);
  block.comment(CommentWord::feature_number).text(" ").number(state.feature_number);
  block.line(" )");
  block.comment(CommentWord::feature_title).text(" ").words(CommentWord::rectangular_pocket);
  block.line(")");
  pocket_header_lines(block, state, kRectangularPocketLines);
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
  state.row_y = to_single(next_row_y(state.row_y, state.tool.radial_increment, state.finish_y));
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

// The tool centre's rectangle, half a tool inside the outline, must not be empty: corners the
// wrong way round, or closer than the tool, would cut a ring outside the outline. Equal to the
// tool, the pocket is one row, one tool wide.
bool corners_fit(const RunState& state) {
  const float tool = state.tool.tool_diameter;
  return rounded_single(inside_below(state.upper_right_x, tool)) >=
             rounded_single(inside_from(state.lower_left_x, tool)) &&
         rounded_single(inside_below(state.upper_right_y, tool)) >=
             rounded_single(inside_from(state.lower_left_y, tool));
}

// Both corners are asked again until they make a pocket.
void ask_corners(RunState& state) {
  for (;;) {
    ask_point(state, "         ENTER LOWER LEFT POINT X,Y", state.lower_left_x,
              state.lower_left_y);
    ask_point(state, "         ENTER UPPER RIGHT POINT X,Y", state.upper_right_x,
              state.upper_right_y);
    if (corners_fit(state)) return;
    say(state, "         UPPER RIGHT MUST BE ABOVE AND RIGHT OF LOWER LEFT BY THE TOOL DIAMETER");
  }
}

}  // namespace

float next_row_y(float row_y, float radial_increment, float top_y) {
  float next = rounded_single(static_cast<ext>(row_y) + static_cast<ext>(radial_increment));
  return std::isfinite(next) && next > top_y ? top_y : next;
}

std::optional<Refusal> row_refusal(const RunState& state) {
  const float radial = state.tool.radial_increment;
  const float tool = state.tool.tool_diameter;
  const float top = rounded_single(inside_below(state.upper_right_y, tool));
  float row = rounded_single(inside_from(state.lower_left_y, tool));
  for (;;) {
    if (row == top) return std::nullopt;
    // A row beyond the range stops the cut with "Overflow" where it is stored. Above the top
    // row (stepped up past the range, or a corner far out) that is no endless loop; below it, it
    // is one unless the increment moves the rows up towards the top.
    if (!std::isfinite(row)) {
      if (row > top || radial > 0) return std::nullopt;
      return radial_increment_refusal(radial);
    }
    const float next = next_row_y(row, radial, top);
    if (next != top && next <= row) return radial_increment_refusal(radial);
    row = next;
  }
}

void rectangular_pocket(RunState& state) {
  say(state, "         RECTANGULAR POCKET");
  say(state, "         TOOL DIAMETER IS ", state.tool.tool_diameter);
  ask_corners(state);
  if (refused(state, row_refusal(state))) return;
  say(state, "         Y INCREMENT IS ", state.tool.radial_increment);
  say(state, "         DEPTH INCREMENT IS ", state.tool.vertical_increment);
  ask_depths(state);
  if (refused(state, depth_refusal(state))) return;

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
