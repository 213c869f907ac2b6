// The geometry of the moves read back: the sweep and radii of an arc, the length of any move,
// the points where an arc reaches furthest along X and Y, and the controller's rule for an arc
// whose end point does not lie on the circle through its start.
#pragma once

#include <functional>

#include "readback/reading/gcode_reader.h"

namespace wux::readback {

bool is_arc(const Move& move);
bool plane_known(const Position& p);  // X and Y both known

// Distance of the start and of the end point from the arc's centre.
double start_radius(const Move& arc);
double end_radius(const Move& arc);

// The angle the arc turns through, in radians: positive counter-clockwise, negative clockwise,
// never zero: an arc that ends at the angle where it starts is a full circle.
double arc_sweep(const Move& arc);

// Length of the path of the move, a helix for an arc that changes Z; NaN when its start is not
// known. An arc whose radius changes is taken at its mean radius; the spiral it moves along is
// longer only by half the square of (its change of radius per radian / its radius).
double move_length(const Move& move);

// Calls point(x, y) for each point where the arc reaches furthest in +X, +Y, -X or -Y, on the
// path the controller moves along: the radius changing evenly with the angle from start to end.
void arc_extremes(const Move& arc, const std::function<void(double, double)>& point);

// Whether the controller takes an arc whose start and end radii are these.
bool arc_radii_accepted(double start, double end, bool millimetres);

}  // namespace wux::readback
