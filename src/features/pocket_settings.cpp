/*
 * Writes the settings part of a pocket's header, one comment line for each word in the caller's
 * list and in that order. The wording comes from the comment vocabulary and the numbers from the
 * run state. The block stays the caller's to close.
 */
#include "features/pocket_settings.h"

#include <array>

namespace wux {

namespace {

// The values a pocket's header line gives, its second 0 where it gives one.
std::array<float, 2> header_values(const RunState& state, CommentWord word) {
  const ToolParameters& tool = state.tool;
  switch (word) {
    case CommentWord::centre_of_diameter:
      return {state.diameter_center_x, state.diameter_center_y};
    case CommentWord::start_diameter: return {state.start_diameter, 0};
    case CommentWord::end_diameter: return {state.end_diameter, 0};
    case CommentWord::lower_left_corner: return {state.lower_left_x, state.lower_left_y};
    case CommentWord::upper_right_corner: return {state.upper_right_x, state.upper_right_y};
    case CommentWord::start_depth: return {state.depth.start_depth, 0};
    case CommentWord::end_depth: return {state.depth.finish_depth, 0};
    // Both words show the same setting, since the one radial increment also serves as the step in
    // Y.
    case CommentWord::radial_increment:
    case CommentWord::y_increment: return {tool.radial_increment, 0};
    case CommentWord::depth_increment: return {tool.vertical_increment, 0};
    case CommentWord::mill_diameter: return {tool.tool_diameter, 0};
    // A word without a case shows 0, so a word newly added to a pocket's list needs a case above.
    default: return {0, 0};
  }
}

}  // namespace

void pocket_header_lines(GcodeBlock& block, const RunState& state,
                         std::span<const CommentWord> lines) {
  for (CommentWord word : lines) {
    const CommentWords& row = comment_row(word);
    std::array<float, 2> values = header_values(state, word);
    block.comment(word).text(row.before).number(values[0]);
    // The vocabulary row, not the value, decides whether a second number is shown: a centre at 3,0
    // still shows its 0, while the filler 0 beside a diameter is left out.
    if (row.numbers == 2) block.text(row.between).number(values[1]);
    block.line(")");
  }
}

}  // namespace wux
