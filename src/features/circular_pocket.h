// The circular pocket (main-menu choice 1): growing clockwise circles about a centre, layer
// by layer, until the pocket has its end diameter at the finish depth.
#pragma once

#include "run/run_state.h"

namespace wux {

void add_diameter(RunState& state);

}  // namespace wux
