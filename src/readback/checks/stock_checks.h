// The rules on what the cut leaves: the stock simulation's findings as the rule table's findings,
// each with its message in the operator's words (and, where the pocket's header shows it, the
// cause and the remedy) and the numbers behind it.
#pragma once

#include <vector>

#include "readback/rules/rule_table.h"
#include "readback/stock/stock_simulation.h"

namespace wux::readback {

// The findings of a simulation, in its order; millimetres: the file works in them.
std::vector<Diagnostic> stock_diagnostics(const StockResult& result, bool millimetres);

}  // namespace wux::readback
