#include "readback/reading/move_geometry.h"
#include "readback/rules/length_units.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace wux::readback {

namespace {
constexpr double kTwoPi = 2 * std::numbers::pi;
// Angles closer than this are the same angle: the arc is a full circle.
constexpr double kSameAngle = 1e-12;
}  // namespace

bool plane_known(const Position& p) { return !std::isnan(p.x) && !std::isnan(p.y); }

PlanePoint in_plane(Plane plane, const Position& p) {
  switch (plane) {
    case Plane::zx: return {p.z, p.x};
    case Plane::yz: return {p.y, p.z};
    default: return {p.x, p.y};
  }
}

double across_plane(Plane plane, const Position& p) {
  return plane == Plane::xy ? p.z : plane == Plane::zx ? p.y : p.x;
}

PlanePoint arc_centre(const Move& arc) {
  return in_plane(arc.plane, {arc.centre_x, arc.centre_y, arc.centre_z});
}

bool arc_plane_known(const Move& arc) {
  PlanePoint p = in_plane(arc.plane, arc.from);
  return !std::isnan(p.a) && !std::isnan(p.b);
}

double start_radius(const Move& arc) {
  PlanePoint p = in_plane(arc.plane, arc.from), c = arc_centre(arc);
  return std::hypot(p.a - c.a, p.b - c.b);
}

double end_radius(const Move& arc) {
  PlanePoint p = in_plane(arc.plane, arc.to), c = arc_centre(arc);
  return std::hypot(p.a - c.a, p.b - c.b);
}

double arc_sweep(const Move& arc) {
  PlanePoint from = in_plane(arc.plane, arc.from), to = in_plane(arc.plane, arc.to);
  PlanePoint c = arc_centre(arc);
  double a0 = std::atan2(from.b - c.b, from.a - c.a);
  double a1 = std::atan2(to.b - c.b, to.a - c.a);
  double turn = arc.motion == Motion::counter_clockwise ? a1 - a0 : a0 - a1;
  while (turn <= kSameAngle) turn += kTwoPi;
  while (turn > kTwoPi + kSameAngle) turn -= kTwoPi;
  return arc.motion == Motion::counter_clockwise ? turn : -turn;
}

double full_turns_sweep(const Move& arc) {
  return std::fabs(arc_sweep(arc)) + kTwoPi * std::max(0, arc.turns - 1);
}

double arc_length(const Move& move) {
  double h0 = across_plane(move.plane, move.from), h1 = across_plane(move.plane, move.to);
  double rise = std::isnan(h0) || std::isnan(h1) ? 0 : h1 - h0;
  double plane = full_turns_sweep(move) * (start_radius(move) + end_radius(move)) / 2;
  return std::hypot(plane, rise);
}

void arc_extremes(const Move& arc, const std::function<void(double, double)>& point) {
  PlanePoint from = in_plane(arc.plane, arc.from), centre = arc_centre(arc);
  double sweep = arc_sweep(arc);
  double a0 = std::atan2(from.b - centre.b, from.a - centre.a);
  double r0 = start_radius(arc), r1 = end_radius(arc);
  for (int quarter = 0; quarter < 4; ++quarter) {
    double angle = quarter * std::numbers::pi / 2;
    // How far the arc turns from its start to reach this angle.
    double reach = sweep > 0 ? angle - a0 : a0 - angle;
    reach = std::fmod(reach, kTwoPi);
    if (reach < 0) reach += kTwoPi;
    if (reach <= std::fabs(sweep) || arc.turns > 1) {
      // The radius there, changing evenly with the angle from the start radius to the end one
      // (over the last turn of an arc of several, whose earlier turns keep the start radius).
      double radius = reach <= std::fabs(sweep) ? r0 + (r1 - r0) * reach / std::fabs(sweep)
                                                : std::max(r0, r1);
      point(centre.a + radius * std::cos(angle), centre.b + radius * std::sin(angle));
    }
  }
}

namespace {

// The point of the plane's axes a and b, at h on the axis across it.
Position in_space(Plane plane, PlanePoint p, double h) {
  switch (plane) {
    case Plane::zx: return {p.b, h, p.a};
    case Plane::yz: return {h, p.a, p.b};
    default: return {p.a, p.b, h};
  }
}

}  // namespace

void arc_chords(const Move& arc, double tolerance,
                const std::function<void(const Position&, const Position&, double)>& piece) {
  PlanePoint centre = arc_centre(arc), from = in_plane(arc.plane, arc.from);
  double r0 = start_radius(arc), r1 = end_radius(arc);
  double last = std::fabs(arc_sweep(arc));
  int full = std::max(0, arc.turns - 1);
  double whole = last + kTwoPi * full;
  double direction = arc.motion == Motion::counter_clockwise ? 1 : -1;
  double a0 = std::atan2(from.b - centre.b, from.a - centre.a);
  double h0 = across_plane(arc.plane, arc.from), h1 = across_plane(arc.plane, arc.to);
  if (std::isnan(h0)) h0 = h1;
  if (std::isnan(h1)) h1 = h0;
  // The angle a chord within tolerance of the circle spans, never more than a quarter turn.
  double radius = std::max(r0, r1);
  double step = radius > tolerance ? 2 * std::acos(1 - tolerance / radius) : kTwoPi / 4;
  step = std::min(step, kTwoPi / 4);
  auto pieces = [&](double angle) {
    double n = std::ceil(angle / step - 1e-9);
    return static_cast<std::size_t>(
        n >= 1 ? std::min(n, static_cast<double>(kMostChordsATurn)) : 1);
  };
  // The point the path reaches s radians from its start.
  auto at = [&](double s) {
    double past = s - kTwoPi * full;
    double rho = past > 0 ? r0 + (r1 - r0) * past / last : r0;
    double angle = a0 + direction * s;
    return in_space(arc.plane,
                    {centre.a + rho * std::cos(angle), centre.b + rho * std::sin(angle)},
                    h0 + (h1 - h0) * s / whole);
  };
  // The stretch from s0 to s1 in equal pieces.
  auto stretch = [&](double s0, double s1, double times, bool to_end) {
    std::size_t n = pieces(s1 - s0);
    Position a = s0 == 0 ? arc.from : at(s0);
    for (std::size_t k = 1; k <= n; ++k) {
      Position b = k == n && to_end ? arc.to
                                    : at(s0 + (s1 - s0) * static_cast<double>(k) /
                                                   static_cast<double>(n));
      piece(a, b, times);
      a = b;
    }
  };
  if (full > 0) {
    int given = h0 == h1 ? 1 : std::min(full, kMostTurnsGiven);
    double times = static_cast<double>(full) / given;
    for (int i = 0; i < given; ++i) {
      int turn = given == 1 ? 0 : static_cast<int>(std::lround(
                                      static_cast<double>(i) * (full - 1) / (given - 1)));
      stretch(kTwoPi * turn, kTwoPi * (turn + 1), times, false);
    }
  }
  stretch(kTwoPi * full, whole, 1, true);
}

// The controller measures how far the end point lies off the circle through the start: d, the
// difference of the two radii, against its tolerance t and a share of the radius.
bool arc_radii_accepted(const ArcRule& rule, double start, double end, bool millimetres) {
  double t = millimetres ? rule.tolerance_mm : rule.tolerance_inch;
  double d = std::fabs(start - end);
  double r = rule.start_radius_reference ? start : std::max(start, end);
  if (rule.cap_factor > 0 && d > rule.cap_factor * t) return false;
  return !(d > t && d > rule.relative * r);
}

bool arc_radius_too_small(const ArcRule& rule, double start, double end, bool millimetres) {
  double smallest = rule.smallest_radius_inch * (millimetres ? kMillimetresPerInch : 1);
  return std::min(start, end) < smallest;
}

}  // namespace wux::readback
