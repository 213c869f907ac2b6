/*
 * Classifies an arc by its end's distance from its start and from the circle, and projects a
 * centre onto the chord's bisector.
 */
#include "readback/convert/arc_mend.h"

#include <cmath>
#include <numbers>

namespace wux::readback {

ArcOutcome mend_arc(PlanePoint start, PlanePoint end, PlanePoint centre, double sweep,
                    double resolution) {
  double miss = std::fabs(std::hypot(end.a - centre.a, end.b - centre.b) -
                          std::hypot(start.a - centre.a, start.b - centre.b));
  // Tested first, since such an end also misses by no more than the resolution and would pass as
  // on_circle.
  if (std::hypot(end.a - start.a, end.b - start.b) <= resolution)
    return {std::fabs(sweep) > std::numbers::pi ? ArcMend::as_circle : ArcMend::as_chord, miss};
  return {miss <= resolution ? ArcMend::on_circle : ArcMend::refused, miss};
}

PlanePoint bisector_centre(PlanePoint start, PlanePoint end, PlanePoint centre) {
  PlanePoint middle{(start.a + end.a) / 2, (start.b + end.b) / 2};
  double da = end.a - start.a, db = end.b - start.b;
  double chord = std::hypot(da, db);
  PlanePoint along{-db / chord, da / chord};  // the bisector's direction
  // From (0,0) to (2,0) about (1.1,3), t is 3 and the centre becomes (1,3).
  double t = (centre.a - middle.a) * along.a + (centre.b - middle.b) * along.b;
  return {middle.a + t * along.a, middle.b + t * along.b};
}

}  // namespace wux::readback
