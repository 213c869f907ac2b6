// Which rules a report shows: --select and --ignore, each a list of rule codes or their
// prefixes ("arc-", "rapid-below-surface"), read and held to the rule table.
#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <string_view>

#include "readback/rules/rule_table.h"

namespace wux::readback {

// Rules fit in a bitset of this size.
inline constexpr std::size_t kMostRules = 256;

class RuleSelection {
 public:
  // Every rule is reported.
  RuleSelection() { wanted_.set(); }

  // Adds a comma-separated list of codes or prefixes of codes: to the rules selected, or (when
  // ignore) to those left out. Selecting narrows the report to the rules any --select names;
  // an ignored rule is left out whatever selects it. The first item that is no code nor the
  // start of one is given back, and nothing is changed.
  std::optional<std::string> add(std::string_view list, bool ignore);

  bool wants(Rule rule) const { return wanted_[static_cast<std::size_t>(rule)]; }

 private:
  std::bitset<kMostRules> selected_;
  std::bitset<kMostRules> ignored_;
  bool selecting_ = false;
  std::bitset<kMostRules> wanted_;
};

}  // namespace wux::readback
