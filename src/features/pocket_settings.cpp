/*
 * Appends five G-code comment lines, filled from the run's depths and current tool, to a block the
 * caller has opened and must close itself, so they stay within the pocket's own header.
 */
#include "features/pocket_settings.h"

namespace wux {

void pocket_settings_lines(GcodeBlock& block, const RunState& state,
                           std::string_view step_over_name) {
  const ToolParameters& tool = state.tool;
  block.text("(START DEPTH ").number(state.depth.start_depth).line(")");
  block.text("(END DEPTH ").number(state.depth.finish_depth).line(")");
  block.text("(").text(step_over_name).text(" INCREMENT ").number(tool.radial_increment).line(")");
  block.text("(DEPTH INCREMENT").number(tool.vertical_increment).line(")");
  block.text("(MILL DIAMETER ").number(tool.tool_diameter).line(")");
}

}  // namespace wux
