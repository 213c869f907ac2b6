#include "emit/depth_stepping.h"

#include <cmath>
#include <optional>

#include "console/input/console_input.h"
#include "console/text/number_text.h"
#include "console/base/single.h"
#include "emit/gcode_file.h"
#include "emit/motion_blocks.h"

namespace wux {

namespace {

enum class Step { finished, partial, full, beyond_range };

// A value rounded to single precision, or nothing when it lies beyond the single-precision
// range. The passes stop the run there with "Overflow"; the look-ahead leaves that to them.
std::optional<float> rounded(ext value) {
  float stored = static_cast<float>(value);
  if (!std::isfinite(stored)) return std::nullopt;
  return stored;
}

// One check of the depth loop, as arithmetic only: finished when the pass just cut was at the
// finish depth; otherwise the depth less the increment (held in long double, not rounded) below
// the finish depth gives a partial step to the finish depth, and anything else a full step,
// rounded to single precision and then cut down to four decimals.
Step next_depth(float current, float finish, float increment, float& next) {
  if (current == finish) return Step::finished;
  ext lowered = static_cast<ext>(current) - static_cast<ext>(increment);
  if (lowered < static_cast<ext>(finish)) {
    next = finish;
    return Step::partial;
  }
  std::optional<float> stepped = rounded(lowered);
  if (!stepped) return Step::beyond_range;
  std::optional<float> cut = rounded(std::floor(static_cast<ext>(*stepped) * 10000.0L) / 10000.0L);
  if (!cut) return Step::beyond_range;
  next = *cut;
  return Step::full;
}

// The first depth, as first_depth works it out, or nothing when it lies beyond the range.
std::optional<float> first_depth_if_in_range(const RunState& state) {
  std::optional<float> first = rounded(static_cast<ext>(state.depth.start_depth) -
                                       static_cast<ext>(state.tool.vertical_increment));
  if (first && *first < state.depth.finish_depth) return state.depth.finish_depth;
  return first;
}

}  // namespace

void ask_depths(RunState& state) {
  DepthState& depth = state.depth;
  depth.start_depth = ask_numbers(state.console, "        ENTER START DEPTH ", 1, 0)[0];
  depth.finish_depth = ask_numbers(state.console, "        ENTER FINISH DEPTH ", 1, 0)[0];
  depth.start_depth = -depth.start_depth;
  depth.finish_depth = -depth.finish_depth;
}

float first_depth(const RunState& state) {
  float first = to_single(static_cast<ext>(state.depth.start_depth) -
                          static_cast<ext>(state.tool.vertical_increment));
  return first < state.depth.finish_depth ? state.depth.finish_depth : first;
}

void set_first_depth(RunState& state) { state.depth.current_depth = first_depth(state); }

DepthStep check_depth(RunState& state) {
  Screen& screen = state.console.screen();
  DepthState& depth = state.depth;
  print_line(screen, "         CHECKING DEPTH");
  float next = 0;
  switch (next_depth(depth.current_depth, depth.finish_depth, state.tool.vertical_increment,
                     next)) {
    case Step::finished: {
      retract_block(state);
      GcodeBlock block(state);
      block.text("(END OF FEATURE #").number(state.feature_number).text(")").end_line();
      block.close();
      print_line(screen, "         FINISHED CREATING CODE FOR FEATURE", state.feature_number);
      return DepthStep::finished;
    }
    case Step::partial: {
      depth.current_depth = next;
      GcodeBlock block(state);
      block.line("(PARTIAL DEPTH INCREMENT)");
      block.text("(NEW DEPTH =").number(depth.current_depth).text(" )").end_line();
      block.close();
      print_line(screen, "        NEW DEPTH", depth.current_depth);
      return DepthStep::stepped;
    }
    case Step::full: {
      depth.current_depth = next;
      print_line(screen, "        INC DEPTH", depth.current_depth);
      GcodeBlock block(state);
      block.line("(FULL DEPTH INCREMENT)");
      block.text("(NEW DEPTH IS").picture("#.###", depth.current_depth).text(" )").end_line();
      block.close();
      return DepthStep::stepped;
    }
    case Step::beyond_range:
      stop_with_error(Error::overflow);
  }
  return DepthStep::stepped;
}

bool depth_passes_end(RunState& state) {
  const float finish = state.depth.finish_depth;
  const float increment = state.tool.vertical_increment;
  // A value beyond the range stops the run with "Overflow" at the same place in the feature
  // itself, so the look-ahead lets the feature go on to it.
  std::optional<float> first = first_depth_if_in_range(state);
  if (!first) return true;
  float current = *first;
  // The full step is monotonic in the depth: once a full step fails to lower the depth, every
  // later one fails too, and the loop can end only if that step landed at or below the finish.
  for (;;) {
    float next = 0;
    Step step = next_depth(current, finish, increment, next);
    if (step != Step::full) return true;
    if (next == current || (next > current && next > finish)) break;
    current = next;
  }
  print_line(state.console.screen(),
             increment <= 0 ? "         VERTICAL INCREMENT MUST BE ABOVE ZERO"
                            : "         VERTICAL INCREMENT TOO SMALL FOR THESE DEPTHS");
  return false;
}

}  // namespace wux
