#include "readback/stock/stock_recorder.h"

#include <cmath>

namespace wux::readback {

namespace {

StockPath path_of(Motion motion) {
  switch (motion) {
    case Motion::rapid:
      return StockPath::rapid;
    case Motion::clockwise:
      return StockPath::clockwise;
    case Motion::counter_clockwise:
      return StockPath::counter_clockwise;
    case Motion::line:
      break;
  }
  return StockPath::line;
}

}  // namespace

void StockRecorder::observe(const ReadLine& line, const ModalState& state) {
  job_.millimetres = state.millimetres;
  intents_.observe(line.number, line.comments, line.has_command, job_.moves.size());
  if (line.after_end) return;
  for_each_move(line, [&](const Move& move) { observe_move(line.number, move); });
}

void StockRecorder::observe_move(std::uint64_t number, const Move& move) {
  ToolMove m;
  m.path = path_of(move.motion);
  m.from = {move.from.x, move.from.y, move.from.z};
  m.to = {move.to.x, move.to.y, move.to.z};
  m.centre_x = move.centre_x;
  m.centre_y = move.centre_y;
  m.centre_z = move.centre_z;
  m.plane = move.plane;
  m.turns = move.turns;
  m.feed = move.feed;
  m.line = number;
  // From where the file has not yet said, the tool is known to stand only at the end: the move
  // cuts there, as a plunge straight down to it.
  bool from_known = std::isfinite(m.from.x) && std::isfinite(m.from.y) && std::isfinite(m.from.z);
  if (!from_known) {
    m.path = m.path == StockPath::rapid ? StockPath::rapid : StockPath::line;
    m.from = m.to;
    m.plane = Plane::xy;
    m.turns = 1;
  }
  job_.moves.push_back(m);
}

StockJob StockRecorder::finish() {
  job_.pockets = intents_.finish(job_.moves.size());
  return std::move(job_);
}

}  // namespace wux::readback
