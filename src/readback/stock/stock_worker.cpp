/*
 * Carries events from the reading thread to a simulation running on a second thread. Events gather
 * in a batch that only the reader touches; a full one moves under the mutex to a short queue, from
 * which the other thread takes batches in order. Emptied batches come back for refilling, and one
 * condition variable signals both room and work. An exception met while feeding is stored and
 * rethrown on the reader's side.
 */
#include "readback/stock/stock_worker.h"

#include <utility>

namespace wux::readback {

void feed_event(StockSimulation& simulation, StockEventKind kind, const StockMove& move,
                const PocketIntent& pocket) {
  switch (kind) {
    case StockEventKind::move:
      simulation.move(move);
      break;
    case StockEventKind::begin_pocket:
      simulation.begin_pocket(pocket);
      break;
    case StockEventKind::end_pocket:
      simulation.end_pocket();
      break;
    case StockEventKind::refused:
      simulation.refused_line();
      break;
  }
}

StockWorker::StockWorker(StockSimulation& simulation) : simulation_(simulation) {
  filling_.kinds.reserve(kBatch);
  filling_.moves.reserve(kBatch);
  thread_ = std::thread([this] { run(); });
}

StockWorker::~StockWorker() {
  if (!thread_.joinable()) return;
  // Set before the lock is taken, so a batch already being fed stops at its next event; clearing
  // the queue then lets the thread leave its loop.
  abandon_ = true;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
    waiting_.clear();
  }
  changed_.notify_all();
  thread_.join();
}

void StockWorker::push(const StockEvent& event) {
  filling_.kinds.push_back(event.kind);
  if (event.kind == StockEventKind::move) filling_.moves.push_back(event.move);
  if (event.kind == StockEventKind::begin_pocket) filling_.pockets.push_back(event.pocket);
  if (filling_.kinds.size() >= kBatch) hand_over();
}

void StockWorker::feed(const Batch& batch) {
  static const StockMove kNoMove{};
  static const PocketIntent kNoPocket{};
  StockSimulation& simulation = simulation_;
  // Separate indexes pair each kind with its own part: move, begin_pocket, move reads moves[0],
  // pockets[0], moves[1].
  std::size_t move = 0, pocket = 0;
  for (StockEventKind kind : batch.kinds) {
    if (abandon_.load(std::memory_order_relaxed)) return;
    bool moves = kind == StockEventKind::move, begins = kind == StockEventKind::begin_pocket;
    feed_event(simulation, kind, moves ? batch.moves[move++] : kNoMove,
               begins ? batch.pockets[pocket++] : kNoPocket);
  }
}

void StockWorker::hand_over() {
  Batch next;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return failed_ || waiting_.size() < kMostWaiting; });
    if (failed_) {
      // rethrow() locks the same mutex, which is not recursive, so it must be released first.
      lock.unlock();
      rethrow();
    }
    waiting_.push_back(std::move(filling_));
    if (!spare_.empty()) {
      next = std::move(spare_.back());
      spare_.pop_back();
    }
  }
  changed_.notify_all();
  filling_ = std::move(next);
  filling_.clear();
  filling_.kinds.reserve(kBatch);
  filling_.moves.reserve(kBatch);
}

void StockWorker::finish() {
  if (!thread_.joinable()) return;
  // The last batch is usually partly full, and push() hands over only full ones.
  if (!filling_.kinds.empty()) hand_over();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  thread_.join();
  rethrow();
}

void StockWorker::rethrow() {
  std::exception_ptr failure;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    failure = failure_;
  }
  if (failure) std::rethrow_exception(failure);
}

void StockWorker::run() {
  for (;;) {
    Batch batch;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      changed_.wait(lock, [this] { return closing_ || !waiting_.empty(); });
      // Closing alone does not end the loop: batches still queued are fed first.
      if (waiting_.empty()) return;
      batch = std::move(waiting_.front());
      waiting_.pop_front();
    }
    changed_.notify_all();
    try {
      feed(batch);
      if (abandon_) return;
    } catch (...) {
      std::lock_guard<std::mutex> lock(mutex_);
      failed_ = true;
      failure_ = std::current_exception();
      // Nothing more is fed after a failure; the notification wakes a reader waiting for room.
      waiting_.clear();
      changed_.notify_all();
      return;
    }
    batch.clear();
    std::lock_guard<std::mutex> lock(mutex_);
    if (spare_.size() < 2) spare_.push_back(std::move(batch));
  }
}

}  // namespace wux::readback
