// What becomes of an arc written again for another controller: closed into the full circle it
// was meant to be, its centre moved onto the perpendicular bisector of its chord where its end
// misses the circle by no more than the numbers' resolution, or refused where it misses by more.
#pragma once

#include "readback/reading/move_geometry.h"

namespace wux::readback {

enum class ArcMend {
  as_circle,  // the end within the resolution of the start, most of a turn swept: a full circle
  as_chord,   // the end within the resolution of the start, a sliver swept: a straight line
  on_circle,  // the end kept, the centre put on the bisector of the chord
  refused,    // the end misses the circle through the start by more than the resolution
};

struct ArcOutcome {
  ArcMend mend;
  double miss;  // how far the end lies from the circle through the start, about the given centre
};

// The mend of an arc from start to end about centre that sweeps `sweep` radians (arc_sweep's
// sign), for numbers of this resolution; all in the same units.
ArcOutcome mend_arc(PlanePoint start, PlanePoint end, PlanePoint centre, double sweep,
                    double resolution);

// The point of the perpendicular bisector of start and end (two different points) nearest to
// centre: the centre of a circle through both that moves the given one least.
PlanePoint bisector_centre(PlanePoint start, PlanePoint end, PlanePoint centre);

}  // namespace wux::readback
