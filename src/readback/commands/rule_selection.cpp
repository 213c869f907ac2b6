/*
 * Turns comma-separated code prefixes into a bitset of rules and recomputes the wanted set from
 * both accumulated lists, so repeated calls add up in either order.
 */
#include "readback/commands/rule_selection.h"

namespace wux::readback {

std::optional<std::string> RuleSelection::add(std::string_view list, bool ignore) {
  std::bitset<kMostRules> named;
  std::size_t start = 0;
  // The `<=` lets an empty list or a trailing comma yield an empty item, which is given back as
  // the bad one.
  while (start <= list.size()) {
    std::size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) comma = list.size();
    std::string_view item = list.substr(start, comma - start);
    bool any = false;
    for (const RuleRow& row : rule_table()) {
      if (!item.empty() && std::string_view(row.code).starts_with(item)) {
        named.set(static_cast<std::size_t>(row.rule));
        any = true;
      }
    }
    if (!any) return std::string(item);
    start = comma + 1;
  }
  if (ignore) {
    ignored_ |= named;
  } else {
    selected_ |= named;
    selecting_ = true;
  }
  wanted_ = selecting_ ? selected_ : std::bitset<kMostRules>().set();
  wanted_ &= ~ignored_;
  return std::nullopt;
}

}  // namespace wux::readback
