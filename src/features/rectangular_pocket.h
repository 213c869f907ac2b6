// The rectangular pocket (main-menu choice 7): rows swept along X inside the outline,
// with the side cuts at each layer's end.
#pragma once

#include "run/run_state.h"

namespace wux {

void rectangular_pocket(RunState& state);

}  // namespace wux
