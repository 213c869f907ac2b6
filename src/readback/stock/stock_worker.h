// The simulation's events fed on a thread of its own, in batches and in the order they came, so
// that reading the file and cutting its stock overlap; the simulation sees the same events in the
// same order as on one thread, and so gives the same result.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "readback/stock/pocket_intent.h"
#include "readback/stock/stock_move.h"
#include "readback/stock/stock_simulation.h"

namespace wux::readback {

// What the reading side tells the simulation: a move, a pocket's header read, its end, a
// refused line.
enum class StockEventKind : unsigned char { move, begin_pocket, end_pocket, refused };
struct StockEvent {
  StockEventKind kind = StockEventKind::move;
  StockMove move;
  PocketIntent pocket;
};

// Gives the event to the simulation, on the thread that calls it: the move for a move, the
// pocket for a pocket's header.
void feed_event(StockSimulation& simulation, StockEventKind kind, const StockMove& move,
                const PocketIntent& pocket);

class StockWorker {
 public:
  // Moves handed to the thread at once, and the most batches waiting for it: the reader runs
  // ahead of the simulation by no more than that.
  static constexpr std::size_t kBatch = 4096;
  static constexpr std::size_t kMostWaiting = 2;

  // Starts the thread that feeds the simulation; the simulation is left to it until finish().
  // Throws std::system_error when no thread can be made.
  explicit StockWorker(StockSimulation& simulation);
  // Stops the thread, the events not yet fed left unfed.
  ~StockWorker();
  StockWorker(const StockWorker&) = delete;
  StockWorker& operator=(const StockWorker&) = delete;

  // The event, fed in its turn; what the thread met feeding the events before (out of memory)
  // is thrown here.
  void push(const StockEvent& event);
  // Every event fed and the thread ended; what it met is thrown here.
  void finish();

 private:
  // Events in order, each kind's own part kept apart: a move's event carries no pocket.
  struct Batch {
    std::vector<StockEventKind> kinds;
    std::vector<StockMove> moves;
    std::vector<PocketIntent> pockets;
    void clear() {
      kinds.clear();
      moves.clear();
      pockets.clear();
    }
  };
  void hand_over();
  void run();
  void feed(const Batch& batch);
  void rethrow();

  // What each thread touches on every event lies on cache lines of its own: the batch being
  // filled (the reader's), the simulation and the flag to stop (the thread's).
  alignas(64) Batch filling_;
  alignas(64) StockSimulation& simulation_;
  std::atomic<bool> abandon_{false};  // the destructor asks the thread to stop
  alignas(64) std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Batch> waiting_;   // handed over, not yet fed
  std::vector<Batch> spare_;    // fed, to be filled again
  bool closing_ = false;        // no more batches come
  bool failed_ = false;         // the thread met failure_
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace wux::readback
