// The tool that a CAM program names in a comment of the file it writes: the forms its posts
// write ("T1 D=6.35 CR=0. ...", "T0 : 3.175", "Tool: 1/4 in Carbide End Mill", "Tool: 3.0mm",
// "Bit diameter: 1/8\"", "tool_radius = 0.79375"), read as a diameter with its units.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wux::readback {

// The units a tool comment gives its size in.
enum class ToolUnits { file, inch, millimetres };

struct CamTool {
  double diameter = 0;     // in units
  ToolUnits units = ToolUnits::file;
  std::string named;       // the words that name it, as the summary quotes them ("T1 D=6.35")

  // The diameter in the file's units: millimetres or inch.
  double in_file_units(bool millimetres) const;
};

// The tool a comment's text (without its parentheses or ";") names, if it is one of the forms.
std::optional<CamTool> cam_tool_comment(std::string_view comment);

}  // namespace wux::readback
