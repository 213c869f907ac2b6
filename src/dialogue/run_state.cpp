#include "dialogue/run_state.h"

#include "numbers/single.h"
#include "numbers/number_text.h"

namespace wux {

namespace {
// The last whole count that the single-precision count holds: 2^24.
constexpr std::uint64_t kLastHeldCount = std::uint64_t{1} << 24;
}  // namespace

void count_line_written(RunState& state) {
  state.lines_written = to_single(static_cast<ext>(state.lines_written) + 1);
  ++state.line_total;
}

std::string lines_written_text(const RunState& state) {
  if (state.line_total <= kLastHeldCount) return plain_number(state.lines_written);
  std::string text = " ";  // the sign position, every digit, the trailing blank
  text += std::to_string(state.line_total);
  text += ' ';
  return text;
}

}  // namespace wux
