// The rectangular pocket (main-menu choice 7): rows swept along X inside the outline,
// with the side cuts at each layer's end. Its row step is pure arithmetic, which the cut and the
// refusal of an endless row loop share.
#pragma once

#include <optional>

#include "emit/refusal.h"
#include "dialogue/run_state.h"

namespace wux {

void rectangular_pocket(RunState& state);

// The row step of a layer: row_y up by the radial increment, rounded to single precision and
// clamped to the top row. Beyond the range it stays an infinity, unclamped: storing it stops
// the cut with "Overflow".
float next_row_y(float row_y, float radial_increment, float top_y);

// Why the rows of a layer would never reach the top row, or nothing when they do. A pocket of
// one row ends whatever the increment; rows that go down or stay are refused however large the
// increment.
std::optional<Refusal> row_refusal(const RunState& state);

}  // namespace wux
