// Collects what the stock simulation takes from a file read back: every move the controller
// makes, as a line or an arc of the tool centre, and the pockets the comments describe.
#pragma once

#include "readback/reading/gcode_reader.h"
#include "readback/stock/pocket_intent.h"
#include "readback/stock/stock_simulation.h"

namespace wux::readback {

class StockRecorder {
 public:
  void observe(const ReadLine& line, const ModalState& state);
  // The moves and pockets of the whole file.
  StockJob finish();

 private:
  StockJob job_;
  IntentReader intents_;
};

}  // namespace wux::readback
