#include "readback/reading/canned_cycles.h"

#include <algorithm>
#include <cmath>

namespace wux::readback {

std::vector<CycleStep> expand_cycle(const CycleRequest& q) {
  std::vector<CycleStep> steps;
  Position at = q.start;
  auto go = [&](Motion motion, Position to, bool spindle = true) {
    Move move;
    move.motion = motion;
    move.from = at;
    move.to = to;
    move.feed = q.feed;
    move.spindle_on = q.spindle_on && spindle;
    steps.push_back({move, 0});
    at = to;
  };
  // A Z that is not yet known is taken as the R plane: the cycle begins there.
  double begin_z = std::isnan(q.begin_z) ? q.r : q.begin_z;
  if (std::isnan(at.z) || at.z < q.r) go(Motion::rapid, {at.x, at.y, q.r});
  double clear = q.back_to_r ? q.r : std::max(begin_z, q.r);
  double x = q.hole.x;
  double y = q.hole.y;
  for (int turn = 0; turn < q.repeats; ++turn) {
    if (turn > 0) {
      x += q.dx;
      y += q.dy;
    }
    if (at.x != x || at.y != y || std::isnan(at.x) || std::isnan(at.y))
      go(Motion::rapid, {x, y, at.z});
    if (at.z != q.r) go(Motion::rapid, {x, y, q.r});
    Position bottom{x, y, q.z};
    switch (q.code) {
      case 83: {
        double depth = q.r;
        while (depth > q.z) {
          double next = std::max(q.z, depth - q.peck);
          if (depth != q.r) go(Motion::rapid, {x, y, depth + q.clearance});
          go(Motion::line, {x, y, next});
          depth = next;
          go(Motion::rapid, {x, y, q.r});
        }
        break;
      }
      case 73: {
        // Chip breaking: each peck backs off a little and goes on from there.
        double depth = q.r;
        while (depth > q.z) {
          double next = std::max(q.z, depth - q.peck);
          go(Motion::line, {x, y, next});
          depth = next;
          if (depth > q.z) go(Motion::rapid, {x, y, depth + q.clearance});
        }
        go(Motion::rapid, {x, y, q.r});
        break;
      }
      case 84:
      case 85:
      case 89:
        go(Motion::line, bottom);
        if (q.code == 89) steps.back().pause = q.pause;
        go(Motion::line, {x, y, q.r});
        break;
      case 86:
        go(Motion::line, bottom);
        steps.back().pause = q.pause;
        go(Motion::rapid, {x, y, q.r}, false);
        break;
      default:  // 81, 82
        go(Motion::line, bottom);
        if (q.code == 82) steps.back().pause = q.pause;
        go(Motion::rapid, {x, y, q.r});
        break;
    }
    if (clear != at.z) go(Motion::rapid, {x, y, clear});
  }
  return steps;
}

}  // namespace wux::readback
