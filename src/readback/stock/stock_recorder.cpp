#include "readback/stock/stock_recorder.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <type_traits>

#include "readback/reading/move_geometry.h"

namespace wux::readback {

namespace {

// Events held in memory while the tool is not known; more go to a temporary file.
constexpr std::size_t kHeldEvents = 4096;
// They are written there and read back as their bytes.
static_assert(std::is_trivially_copyable_v<StockEvent>);

}  // namespace

StockRecorder::StockRecorder(const StockSettings& settings) : settings_(settings) {}

void StockRecorder::observe(const ReadLine& line, const ModalState& state, bool refused) {
  // The units are those in force when the simulation begins.
  if (!simulation_) millimetres_ = state.millimetres;
  if (refused) send({EventKind::refused, {}, {}});
  bool was_open = pocket_open_;
  intents_.observe(line.number, line.comments, line.has_command, moves_);
  const std::vector<PocketIntent>& pockets = intents_.pockets();
  if (was_open && (pockets.size() > pockets_seen_ || !intents_.open())) {
    send({EventKind::end_pocket, {}, {}});
  }
  for (; pockets_seen_ < pockets.size(); ++pockets_seen_) {
    send({EventKind::begin_pocket, {}, pockets[pockets_seen_]});
  }
  pocket_open_ = intents_.open();
  if (line.after_end) return;
  for_each_move(line, [&](const Move& move) { observe_move(line.number, move); });
}

void StockRecorder::observe_move(std::uint64_t number, const Move& move) {
  StockMove m{move, number};
  // From where the file has not yet said, the tool is known to stand only at the end: the move
  // cuts there, as a plunge straight down to it.
  if (!finite(m.from)) {
    if (m.motion != Motion::rapid) m.motion = Motion::line;
    m.from = m.to;
    m.plane = Plane::xy;
    m.turns = 1;
  }
  ++moves_;
  send({EventKind::move, m, {}});
}

void StockRecorder::start() {
  simulation_ = std::make_unique<StockSimulation>(settings_, millimetres_);
  if (std::thread::hardware_concurrency() < 2) return;
  try {
    worker_ = std::make_unique<StockWorker>(*simulation_);
  } catch (const std::system_error&) {
    // No thread to be had: the events are fed on this one.
  }
}

void StockRecorder::feed(const Event& event) {
  if (worker_) {
    worker_->push(event);
  } else {
    feed_event(*simulation_, event.kind, event.move, event.pocket);
  }
}

void StockRecorder::send(const Event& event) {
  if (dropped_) return;
  if (!simulation_ && settings_.tool_diameter > 0) start();
  if (simulation_) {
    feed(event);
    return;
  }
  if (held_.size() < kHeldEvents) {
    held_.push_back(event);
    return;
  }
  if (!spilled_) {
    spilled_.reset(std::tmpfile());
    if (!spilled_) {
      throw std::runtime_error(std::string("cannot hold the moves until the tool is known: ") +
                               std::strerror(errno));
    }
  }
  if (std::fwrite(held_.data(), sizeof(Event), held_.size(), spilled_.get()) != held_.size()) {
    throw std::runtime_error(std::string("cannot hold the moves until the tool is known: ") +
                             std::strerror(errno));
  }
  held_.clear();
  held_.push_back(event);
}

void StockRecorder::set_tool(double diameter) {
  if (simulation_ || settings_.tool_diameter > 0 || dropped_) return;
  settings_.tool_diameter = diameter;
  start();
  if (spilled_) {
    std::FILE* f = spilled_.get();
    std::rewind(f);
    std::vector<Event> chunk(kHeldEvents);
    while (std::size_t got = std::fread(chunk.data(), sizeof(Event), chunk.size(), f)) {
      for (std::size_t i = 0; i < got; ++i) feed(chunk[i]);
    }
    if (std::ferror(f)) {
      throw std::runtime_error(std::string("cannot read back the moves held: ") +
                               std::strerror(errno));
    }
    spilled_.reset();
  }
  for (const Event& event : held_) feed(event);
  held_.clear();
  held_.shrink_to_fit();
}

StockResult StockRecorder::finish(double diameter) {
  dropped_ = false;
  set_tool(diameter);
  if (!simulation_) start();
  if (worker_) {
    worker_->finish();
    worker_.reset();
  }
  return simulation_->finish();
}

}  // namespace wux::readback
