// Depth passes: the depth prompts, the first depth of a feature, and check_depth, the step
// between two passes that either finishes the feature or lowers the depth (fully by the vertical
// increment, cut down to four decimals, or partly to the finish depth). Also the refusal of a
// depth loop that the values make endless, decided by the same arithmetic.
#pragma once

#include "run/run_state.h"

namespace wux {

enum class DepthStep { finished, stepped };

// Asks the start and finish depth and stores both negated, as Z values.
void ask_depths(RunState& state);

// The first depth of a feature: start depth less one increment, or the finish depth if that
// lies below it.
float first_depth(const RunState& state);
void set_first_depth(RunState& state);

// Writes the depth-step comments and screen lines; on finished also the retract and the
// "(END OF FEATURE #" line. The feature ends at once on finished.
DepthStep check_depth(RunState& state);

// True when the passes from the first depth reach the finish depth. Otherwise shows why on the
// screen and returns false: the feature is then refused before it writes anything.
bool depth_passes_end(RunState& state);

}  // namespace wux
