#include "features/circular_pocket.h"

#include "numbers/single.h"
#include "emit/depth_stepping.h"
#include "emit/gcode_file.h"
#include "emit/motion_blocks.h"
#include "features/pocket_settings.h"
#include "dialogue/dialogue.h"

namespace wux {

namespace {

// A start diameter of 0 cuts the full pocket; any other must lie above 0 and below the end
// diameter.
bool start_diameter_fits(const RunState& state) {
  return state.start_diameter == 0 ||
         (state.start_diameter > 0 && state.start_diameter < state.end_diameter);
}

// The tool must fit in the pocket: a smaller end diameter would cut past the outline.
bool end_diameter_fits(const RunState& state) {
  return state.end_diameter >= state.tool.tool_diameter;
}

// Both diameters are asked again until they make a pocket, one line saying what was wrong.
void ask_diameters(RunState& state) {
  for (;;) {
    state.start_diameter = ask_number(state, "         INPUT START DIAMETER ");
    state.end_diameter = ask_number(state, "         INPUT END DIAMETER ");
    if (!start_diameter_fits(state))
      say(state, "         START DIAMETER MUST BE 0 OR MORE AND BELOW THE END DIAMETER");
    else if (!end_diameter_fits(state))
      say(state, "         END DIAMETER MUST NOT BE BELOW THE TOOL DIAMETER");
    else
      return;
  }
}

// The diameter of the first circle of every layer: the tool diameter and one radial increment
// for a full pocket, else the start diameter. An infinity beyond the range.
float first_circle_diameter(const RunState& state) {
  if (state.start_diameter != 0) return state.start_diameter;
  return rounded_single(static_cast<ext>(state.tool.tool_diameter) +
                        static_cast<ext>(state.tool.radial_increment));
}

// The largest tool-centre circle: the end diameter less the tool. An infinity beyond the range.
float last_circle_diameter(const RunState& state) {
  return rounded_single(static_cast<ext>(state.end_diameter) -
                        static_cast<ext>(state.tool.tool_diameter));
}

// Start point of the circle at the working diameter: its Y.
ext circle_start_y(const RunState& state) {
  return static_cast<ext>(state.working_diameter) / 2 + static_cast<ext>(state.diameter_center_y);
}

void diameter_header_block(RunState& state) {
  GcodeBlock block(state);
  block.comment(CommentWord::feature_title).text(" ").text(state.diameter_label);
  block.text(" ").words(CommentWord::circular_pocket).line(" )");
  pocket_header_lines(block, state, kCircularPocketLines);
  block.close();
}

// At the clearance height to the start point of the first circle.
void entry_block(RunState& state) {
  GcodeBlock block(state);
  block.line("G01 Z .1 F10");
  block.text("G01 X").number(state.diameter_center_x).text(" Y ");
  block.number(to_single(circle_start_y(state))).line(" F10");
  block.close();
}

// One full clockwise circle about the centre, from and back to its start point.
void circle_block(RunState& state) {
  GcodeBlock block(state);
  block.text("G02 X").number(state.diameter_center_x);
  block.text(" Y ").picture("#.###", to_single(circle_start_y(state)));
  block.text(" I 0 J ").picture("##.###", to_single(-static_cast<ext>(state.working_diameter) / 2));
  block.text(" F").number(state.tool.horizontal_feed).end_line();
  block.close();
}

// Along Y to the start point of the circle at the working diameter.
void step_out_block(RunState& state) {
  GcodeBlock block(state);
  block.text("G01 Y ").picture("#.###", to_single(circle_start_y(state))).end_line();
  block.close();
}

// After each circle: below the last diameter the layer goes on. Otherwise the last circle is
// cut; then the feature either finishes, or the tool goes back to the first circle, still at
// the old depth, and down to the new one. True when the feature is finished.
bool end_of_layer(RunState& state) {
  if (state.working_diameter < state.last_diameter) return false;
  state.working_diameter = state.last_diameter;
  step_out_block(state);
  circle_block(state);
  if (check_depth(state) == DepthStep::finished) return true;
  state.working_diameter = to_single(first_circle_diameter(state));
  step_out_block(state);  // the return line: the same move, made before the Z move
  depth_block(state);
  return false;
}

}  // namespace

float next_circle_diameter(float working_diameter, float radial_increment) {
  return rounded_single(static_cast<ext>(working_diameter) +
                        2 * static_cast<ext>(radial_increment));
}

std::optional<Refusal> circle_refusal(const RunState& state) {
  const float radial = state.tool.radial_increment;
  const float last = last_circle_diameter(state);
  // Beyond the range the diameters are infinities: one that grows past the range reaches the
  // last diameter (the cut meets "Overflow" on the way), one that shrinks past it never does.
  for (float working = first_circle_diameter(state);;) {
    const float next = next_circle_diameter(working, radial);
    if (next >= last) return std::nullopt;
    if (next <= working) return radial_increment_refusal(radial);
    working = next;
  }
}

void add_diameter(RunState& state) {
  ask_point(state, "         CENTER OF HOLE X,Y ", state.diameter_center_x,
            state.diameter_center_y);
  ask_diameters(state);
  if (refused(state, circle_refusal(state))) return;
  ask_depths(state);
  if (refused(state, depth_refusal(state))) return;

  state.working_diameter = to_single(first_circle_diameter(state));
  state.diameter_label = " INSIDE ";
  state.last_diameter = to_single(last_circle_diameter(state));
  diameter_header_block(state);
  set_first_depth(state);
  entry_block(state);
  plunge_block(state);

  for (;;) {
    circle_block(state);
    state.working_diameter =
        to_single(next_circle_diameter(state.working_diameter, state.tool.radial_increment));
    if (end_of_layer(state)) return;
    step_out_block(state);
  }
}

}  // namespace wux
