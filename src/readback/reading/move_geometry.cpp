#include "readback/reading/move_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wux::readback {

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;
// Angles closer than this are the same angle: the arc is a full circle.
constexpr double kSameAngle = 1e-12;
}  // namespace

bool is_arc(const Move& move) {
  return move.motion == Motion::clockwise || move.motion == Motion::counter_clockwise;
}

bool plane_known(const Position& p) { return !std::isnan(p.x) && !std::isnan(p.y); }

double start_radius(const Move& arc) {
  return std::hypot(arc.from.x - arc.centre_x, arc.from.y - arc.centre_y);
}

double end_radius(const Move& arc) {
  return std::hypot(arc.to.x - arc.centre_x, arc.to.y - arc.centre_y);
}

double arc_sweep(const Move& arc) {
  double a0 = std::atan2(arc.from.y - arc.centre_y, arc.from.x - arc.centre_x);
  double a1 = std::atan2(arc.to.y - arc.centre_y, arc.to.x - arc.centre_x);
  double turn = arc.motion == Motion::counter_clockwise ? a1 - a0 : a0 - a1;
  while (turn <= kSameAngle) turn += kTwoPi;
  while (turn > kTwoPi + kSameAngle) turn -= kTwoPi;
  return arc.motion == Motion::counter_clockwise ? turn : -turn;
}

double move_length(const Move& move) {
  double dz = std::isnan(move.from.z) || std::isnan(move.to.z) ? 0 : move.to.z - move.from.z;
  if (!is_arc(move)) {
    double dx = move.to.x - move.from.x;
    double dy = move.to.y - move.from.y;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  }
  double plane = std::fabs(arc_sweep(move)) * (start_radius(move) + end_radius(move)) / 2;
  return std::hypot(plane, dz);
}

void arc_extremes(const Move& arc, const std::function<void(double, double)>& point) {
  double sweep = arc_sweep(arc);
  double a0 = std::atan2(arc.from.y - arc.centre_y, arc.from.x - arc.centre_x);
  double r0 = start_radius(arc), r1 = end_radius(arc);
  for (int quarter = 0; quarter < 4; ++quarter) {
    double angle = quarter * std::numbers::pi / 2;
    // How far the arc turns from its start to reach this angle.
    double reach = sweep > 0 ? angle - a0 : a0 - angle;
    reach = std::fmod(reach, kTwoPi);
    if (reach < 0) reach += kTwoPi;
    if (reach <= std::fabs(sweep)) {
      // The radius there, changing evenly with the angle from the start radius to the end one.
      double radius = r0 + (r1 - r0) * reach / std::fabs(sweep);
      point(arc.centre_x + radius * std::cos(angle), arc.centre_y + radius * std::sin(angle));
    }
  }
}

// The rule of LinuxCNC's interpreter (rs274), measured there in inch mode: the controller
// measures how far the end point lies off the circle through the start: with d
// the difference of the two radii and r the larger of them, it refuses the arc when d exceeds
// 100 t, or when d exceeds t and also 0.001 r. The tolerance t is 0.002 * sqrt(2) in inch
// mode and 0.02 * sqrt(2) after G21 (millimetres).
bool arc_radii_accepted(double start, double end, bool millimetres) {
  double t = (millimetres ? 0.02 : 0.002) * std::numbers::sqrt2;
  double d = std::fabs(start - end);
  double r = std::max(start, end);
  if (d > 100 * t) return false;
  return !(d > t && d > 0.001 * r);
}

}  // namespace wux::readback
