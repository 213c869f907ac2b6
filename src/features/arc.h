// The arc (main-menu choice 5): one arc cut back and forth in depth passes, clockwise from the
// start point to the finish point and counter-clockwise back.
#pragma once

#include "dialogue/run_state.h"

namespace wux {

void add_arc(RunState& state);

}  // namespace wux
