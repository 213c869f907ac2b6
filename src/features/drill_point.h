// The drill point (main-menu choice 8): one plunge of one vertical increment at a typed
// point, no depth passes.
#pragma once

#include "dialogue/run_state.h"

namespace wux {

void drill_point(RunState& state);

}  // namespace wux
