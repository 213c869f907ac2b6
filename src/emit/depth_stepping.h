// Depth passes: the depth prompts, the first depth of a feature, and check_depth, the step
// between two passes that either finishes the feature or lowers the depth (fully by the vertical
// increment, cut down to four decimals, or partly to the finish depth). The step and the first
// depth are pure arithmetic, which the passes and the refusal of an endless depth loop share.
#pragma once

#include <optional>

#include "emit/refusal.h"
#include "dialogue/run_state.h"

namespace wux {

enum class DepthStep { finished, stepped };

// Asks the start and finish depth and stores both negated, as Z values.
void ask_depths(RunState& state);

// The first depth of a feature: start depth less one increment, or the finish depth if that
// lies below it. Beyond the single-precision range it stays an infinity, which stops the run
// with "Overflow" when it is stored.
float first_depth(float start_depth, float finish_depth, float increment);
void set_first_depth(RunState& state);

// One check of the depth loop, as arithmetic only.
struct NextDepth {
  enum Kind { finished, partial, full } kind;
  // The depth of the next pass: the finish depth after a partial step; after a full step the
  // depth less the increment, rounded to single precision and cut down to four decimals (an
  // infinity when it lies beyond the range).
  float depth;
};
NextDepth next_depth(float current, float finish, float increment);

// Writes the depth-step comments and screen lines; on finished also the retract and the
// "(END OF FEATURE #" line. The feature ends at once on finished.
DepthStep check_depth(RunState& state);

// Why the passes from the first depth would never reach the finish depth, or nothing when they
// do (or when they meet "Overflow" on the way down, which stops the run in the passes). A depth
// that moves away from the finish depth is refused however large the increment.
std::optional<Refusal> depth_refusal(const RunState& state);

// The passes of a groove cut to and fro: the pass there, then after each depth step the pass
// back, then there again, until check_depth finishes the feature.
using Pass = void (*)(RunState&);
void cut_there_and_back(RunState& state, Pass there, Pass back);

}  // namespace wux
