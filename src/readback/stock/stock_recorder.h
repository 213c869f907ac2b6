// Feeds the stock simulation from a file as it is read: its moves as lines or arcs of the tool
// centre, the pockets its comments describe and its refused lines, held (in memory, then in a
// temporary file) until the tool is known.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "readback/reading/gcode_reader.h"
#include "readback/stock/pocket_intent.h"
#include "readback/stock/stock_simulation.h"
#include "readback/stock/stock_worker.h"

namespace wux::readback {

class StockRecorder {
 public:
  // The settings; a tool diameter of 0 is one not yet known, which set_tool() or finish() gives.
  explicit StockRecorder(const StockSettings& settings);

  void observe(const ReadLine& line, const ModalState& state, bool refused);
  // The tool is known: what was held is fed, and from now on every line as it comes.
  void set_tool(double diameter);
  bool tool_known() const { return settings_.tool_diameter > 0 || dropped_; }
  // The file's tool is one no command takes: nothing more is simulated, the file being refused.
  void drop() {
    dropped_ = true;
    held_.clear();
    spilled_.reset();
  }
  // The simulation's result, with the tool given if none was set before.
  StockResult finish(double diameter);

 private:
  using Event = StockEvent;
  using EventKind = StockEventKind;
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  void send(const Event& event);
  void feed(const Event& event);
  // The simulation made once the tool is known, with the thread that feeds it where there is
  // more than one core.
  void start();
  void observe_move(std::uint64_t number, const Move& move);

  StockSettings settings_;
  // On the heap, away from the reader's own state: the thread that feeds it writes it all the time.
  std::unique_ptr<StockSimulation> simulation_;
  bool millimetres_ = false;
  IntentReader intents_;
  std::size_t moves_ = 0;
  std::size_t pockets_seen_ = 0;
  bool pocket_open_ = false;
  std::vector<Event> held_;
  std::unique_ptr<std::FILE, FileCloser> spilled_;
  bool dropped_ = false;
  std::unique_ptr<StockWorker> worker_;  // after simulation_: it ends first
};

}  // namespace wux::readback
