// Refusals: why a feature is not cut when its values would make a depth, circle or row loop
// endless, named by the setting to blame, and the one screen line that says so. A refused
// feature writes nothing to the output file.
#pragma once

#include <optional>
#include <string_view>

#include "dialogue/run_state.h"

namespace wux {

enum class Refusal {
  vertical_not_above_zero,  // the depth would never step down: zero or less
  vertical_too_small,       // the depth steps stop short of the finish depth
  radial_not_above_zero,    // the circles or rows would never grow: zero or less
  radial_too_small,         // the circles or rows stop short of the last one
};

// The reason for a loop that never ends, blamed on the increment that steps it.
Refusal vertical_increment_refusal(float increment);
Refusal radial_increment_refusal(float increment);

// The screen line of a refusal, nine blanks first.
std::string_view refusal_text(Refusal reason);

// Shows the reason, when there is one, on a line of its own: true when the feature is refused.
bool refused(RunState& state, std::optional<Refusal> reason);

}  // namespace wux
