// What the stock simulation found, in the operator's words: where material stands, how far a
// pocket cuts past its outline, where a rapid meets material, which lines cut only air; and,
// where the pocket's header shows it, the cause and the remedy.
#pragma once

#include <string>

#include "readback/stock/pocket_intent.h"
#include "readback/stock/stock_simulation.h"

namespace wux::readback {

// The message of a finding; pocket is the pocket it belongs to (none for rapids and passes).
std::string stock_finding_text(const StockFinding& finding, const PocketIntent* pocket,
                               bool millimetres);

}  // namespace wux::readback
