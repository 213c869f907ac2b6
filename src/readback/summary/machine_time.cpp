#include "readback/summary/machine_time.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "readback/reading/move_geometry.h"
#include "readback/rules/length_units.h"

namespace wux::readback {

bool MachineTime::times_rapids(const std::array<MachineAxis, 3>& axes) {
  return std::all_of(axes.begin(), axes.end(),
                     [](const MachineAxis& a) { return a.max_velocity > 0; });
}

void MachineTime::observe(const ReadLine& line, const ModalState& state) {
  seconds_ += line.dwell_seconds;
  for_each_move(line, [&](const Move& move) { observe_move(move, state); });
}

void MachineTime::observe_move(const Move& move, const ModalState& state) {
  double length = move_length(move);
  if (!std::isfinite(length) || length <= 0) return;
  double to_file = (millimetres_ ? 1 : kMillimetresPerInch) /
                   (state.millimetres ? 1 : kMillimetresPerInch);
  // The share of the move along each axis; an arc is held to both axes of its plane.
  auto share = [&](double from, double to) {
    return std::isnan(from) || std::isnan(to) ? 0.0 : std::fabs(to - from) / length;
  };
  std::array<double, 3> along = {share(move.from.x, move.to.x), share(move.from.y, move.to.y),
                                 share(move.from.z, move.to.z)};
  if (is_arc(move)) {
    std::size_t a = move.plane == Plane::xy ? 0 : move.plane == Plane::zx ? 2 : 1;
    std::size_t b = move.plane == Plane::xy ? 1 : move.plane == Plane::zx ? 0 : 2;
    along[a] = along[b] = 1;
  }
  constexpr double kNone = std::numeric_limits<double>::infinity();
  double speed = kNone, acceleration = kNone;  // file units a second, a second squared
  for (std::size_t axis = 0; axis < 3; ++axis) {
    if (along[axis] <= 0) continue;
    if (axes_[axis].max_velocity > 0)
      speed = std::min(speed, axes_[axis].max_velocity * to_file / along[axis]);
    if (axes_[axis].max_acceleration > 0)
      acceleration = std::min(acceleration, axes_[axis].max_acceleration * to_file / along[axis]);
  }
  if (move.motion != Motion::rapid) {
    double rate = move.feed_mode == FeedMode::per_revolution ? move.feed * move.spindle_speed
                  : move.feed_mode == FeedMode::inverse_time ? length * move.feed
                                                             : move.feed;
    if (!(rate > 0)) return;  // no speed: not timed, as the summary says
    speed = std::min(speed, rate / 60);
  }
  if (!std::isfinite(speed)) return;
  // From rest to rest: up to speed and down again, or a triangle where the move is too short.
  if (!std::isfinite(acceleration) || length >= speed * speed / acceleration) {
    seconds_ += length / speed + (std::isfinite(acceleration) ? speed / acceleration : 0);
  } else {
    seconds_ += 2 * std::sqrt(length / acceleration);
  }
}

}  // namespace wux::readback
