// The path (main-menu choice 6): a start point and segments of lines and arcs, typed at the
// console or read from a path data file, cut layer by layer.
#pragma once

#include "run/run_state.h"

namespace wux {

void add_path(RunState& state);

}  // namespace wux
