/*
 * Checks a tool's diameter against the two limits and words the refusal.
 */
#include "readback/tool_rule.h"

#include "readback/readback_text.h"

namespace wux::readback {

std::optional<std::string> tool_refusal(double diameter, std::string_view as_typed,
                                        std::string_view source) {
  // Both limits are themselves accepted. NaN fails both comparisons and so is refused as well.
  if (diameter >= kNarrowestTool && diameter <= kWidestTool) return std::nullopt;
  return "a tool diameter of " + std::string(as_typed) + " (" + std::string(source) + ") is " +
         (diameter < kNarrowestTool ? "narrower" : "wider") +
         " than any mill; it must lie between " + decimal_text(kNarrowestTool) + " and " +
         decimal_text(kWidestTool);
}

}  // namespace wux::readback
