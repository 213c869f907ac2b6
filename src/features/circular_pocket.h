// The circular pocket (main-menu choice 1): growing clockwise circles about a centre, layer
// by layer, until the pocket has its end diameter at the finish depth. Its circle step is pure
// arithmetic, which the cut and the refusal of an endless circle loop share.
#pragma once

#include <optional>

#include "emit/refusal.h"
#include "dialogue/run_state.h"

namespace wux {

void add_diameter(RunState& state);

// The circle step of a layer: the working diameter grown by twice the radial increment, rounded
// to single precision (an infinity beyond the range, which stops the cut when it is stored).
float next_circle_diameter(float working_diameter, float radial_increment);

// Why the circles of a layer would never reach the last diameter, or nothing when they do. A
// pocket of one circle ends whatever the increment; circles that shrink or stay are refused
// however large the increment.
std::optional<Refusal> circle_refusal(const RunState& state);

}  // namespace wux
