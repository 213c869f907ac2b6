// The one rule a tool's diameter is held to by every command of the reading side, wherever the
// diameter comes from (--tool, the file's MILL DIAMETER, WUXPARAM.PAR): no mill is narrower
// than 0.0001 or wider than 1000 file units. Its refusal shows the value as it was typed.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace wux::readback {

inline constexpr double kNarrowestTool = 1e-4;
inline constexpr double kWidestTool = 1000;

// Why the diameter is refused, "a tool diameter of 5000 (--tool) is wider than any mill; it
// must lie between 0.0001 and 1000"; none when it is taken. as_typed is the value's text as
// given, source where it came from.
std::optional<std::string> tool_refusal(double diameter, std::string_view as_typed,
                                        std::string_view source);

}  // namespace wux::readback
