// WUX's parameter file, WUXPARAM.PAR in the current directory: its name, the entry it is found by
// in any letter case, and its one line of eight settings in print zones, of which the reading
// side takes the first, the tool diameter.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace wux {

inline constexpr const char* kParameterFileName = "WUXPARAM.PAR";

// The settings in the order of the file's line.
enum class ParameterField {
  tool_diameter,
  vertical_feed,
  vertical_increment,
  horizontal_feed,
  radial_increment,
  home_x,
  home_y,
  end_position,
};
inline constexpr int kParameterFields = 8;

// Of a directory's entries, the one a name in upper case finds: the entry of exactly that name,
// else the first in sorted order whose upper-case form equals it. WUX looks up every part of
// every name so (console/files/file_name), the parameter file's among them.
std::optional<std::string> entry_in_any_case(const std::vector<std::string>& names,
                                             std::string_view wanted);

// Of a directory's entries, the one the parameter file is.
std::optional<std::string> parameter_file_entry(const std::vector<std::string>& names);

// The parameter file's entry in a directory of the host: its name as written where the host
// knows it, else the entry above; none where neither is found or the directory cannot be listed.
std::optional<std::string> find_parameter_file(Host& host, const std::string& directory);

// The reading side reads no more of the file than this, ample for its first number.
inline constexpr std::size_t kParameterBytesRead = 63;

// The tool diameter of the file's line and its number as written there.
struct ParameterTool {
  double diameter = 0;
  std::string text;
};

// The first number of the file's text (after blanks, commas, tabs and line ends, up to a NUL),
// as a double; none where no number stands there or it is not finite and above 0.
std::optional<ParameterTool> parameter_tool(std::string_view text);

}  // namespace wux
