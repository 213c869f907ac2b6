// The geometry of the moves read back: the sweep and radii of an arc, the length of any move,
// the points where an arc reaches furthest along X and Y, and the controller's rules for an arc
// whose end point does not lie on the circle through its start or whose radius is too small.
#pragma once

#include <cmath>
#include <cstddef>
#include <functional>

#include "readback/reading/gcode_reader.h"

namespace wux::readback {

inline bool is_arc(const Move& move) {
  return move.motion == Motion::clockwise || move.motion == Motion::counter_clockwise;
}
bool plane_known(const Position& p);  // X and Y both known
// Every axis known and within what a double holds.
inline bool finite(const Position& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// A point on the two axes of an arc's plane, in the order that makes G03 counter-clockwise
// (XY for G17, ZX for G18, YZ for G19).
struct PlanePoint {
  double a;  // the first axis
  double b;  // the second
};
PlanePoint in_plane(Plane plane, const Position& p);
double across_plane(Plane plane, const Position& p);  // the axis a helix climbs along
PlanePoint arc_centre(const Move& arc);
bool arc_plane_known(const Move& arc);  // both axes of its plane known at its start

// Distance of the start and of the end point from the arc's centre.
double start_radius(const Move& arc);
double end_radius(const Move& arc);

// The angle the arc turns through, in radians: positive counter-clockwise, negative clockwise,
// never zero: an arc that ends at the angle where it starts is a full circle.
double arc_sweep(const Move& arc);

// The angle of the whole arc, its full turns (P above 1) included, never negative.
double full_turns_sweep(const Move& arc);

// Length of the path of the move, a helix for an arc that changes Z; NaN when its start is not
// known. An arc whose radius changes is taken at its mean radius; the spiral it moves along is
// longer only by half the square of (its change of radius per radian / its radius). A straight
// move is measured here, inline, since every move read is measured.
double arc_length(const Move& arc);
inline double move_length(const Move& move) {
  if (is_arc(move)) return arc_length(move);
  double dz = std::isnan(move.from.z) || std::isnan(move.to.z) ? 0 : move.to.z - move.from.z;
  // An axis the file has never named stands still: a lathe file that names no Y is measured.
  auto along = [](double from, double to) {
    return std::isnan(from) && std::isnan(to) ? 0 : to - from;
  };
  double dx = along(move.from.x, move.to.x);
  double dy = along(move.from.y, move.to.y);
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Calls point(a, b) for each point where the arc reaches furthest along either axis of its plane,
// in the plane's order (X, Y for G17; Z, X for G18; Y, Z for G19), on the path the controller
// moves along: the radius changing evenly with the angle from start to end.
void arc_extremes(const Move& arc, const std::function<void(double, double)>& point);

// Most straight pieces arc_chords gives for one turn of an arc, and most full turns it gives of an
// arc whose turns do not repeat one another.
inline constexpr std::size_t kMostChordsATurn = 256;
inline constexpr int kMostTurnsGiven = 16;

// Calls piece(a, b, times) for straight pieces of the arc's path in space, each within tolerance
// of it (a turn in at most kMostChordsATurn pieces): the radius kept over its full turns and
// changing evenly with the angle over the last part, the axis across its plane changing evenly
// over the whole angle, the last piece ending at the arc's end point. A full turn that the path
// makes again exactly (the axis across unchanged) is given once, and of more full turns than
// kMostTurnsGiven that many, evenly chosen; times is how many turns of the path a piece stands
// for, 1 for those of the last part.
void arc_chords(const Move& arc, double tolerance,
                const std::function<void(const Position&, const Position&, double)>& piece);

// Whether the controller takes an arc whose start and end radii are these.
bool arc_radii_accepted(const ArcRule& rule, double start, double end, bool millimetres);

// Whether the arc is smaller than the controller takes.
bool arc_radius_too_small(const ArcRule& rule, double start, double end, bool millimetres);

}  // namespace wux::readback
