#include "emit/depth_stepping.h"

#include <cmath>

#include "numbers/single.h"
#include "emit/gcode_file.h"
#include "emit/motion_blocks.h"
#include "dialogue/dialogue.h"

namespace wux {

void ask_depths(RunState& state) {
  DepthState& depth = state.depth;
  depth.start_depth = ask_number(state, "        ENTER START DEPTH ");
  depth.finish_depth = ask_number(state, "        ENTER FINISH DEPTH ");
  depth.start_depth = -depth.start_depth;
  depth.finish_depth = -depth.finish_depth;
}

float first_depth(float start_depth, float finish_depth, float increment) {
  float first = rounded_single(static_cast<ext>(start_depth) - static_cast<ext>(increment));
  return std::isfinite(first) && first < finish_depth ? finish_depth : first;
}

void set_first_depth(RunState& state) {
  const DepthState& depth = state.depth;
  state.depth.current_depth =
      to_single(first_depth(depth.start_depth, depth.finish_depth, state.tool.vertical_increment));
}

// Finished when the pass just cut was at the finish depth; otherwise the depth less the
// increment (held in long double, not rounded) below the finish depth gives a partial step to
// the finish depth, and anything else a full step, rounded to single precision and then cut
// down to four decimals.
NextDepth next_depth(float current, float finish, float increment) {
  if (current == finish) return {NextDepth::finished, finish};
  ext lowered = static_cast<ext>(current) - static_cast<ext>(increment);
  if (lowered < static_cast<ext>(finish)) return {NextDepth::partial, finish};
  float stepped = rounded_single(lowered);
  return {NextDepth::full,
          rounded_single(std::floor(static_cast<ext>(stepped) * 10000.0L) / 10000.0L)};
}

DepthStep check_depth(RunState& state) {
  DepthState& depth = state.depth;
  say(state, "         CHECKING DEPTH");
  const NextDepth next =
      next_depth(depth.current_depth, depth.finish_depth, state.tool.vertical_increment);
  switch (next.kind) {
    case NextDepth::finished: {
      retract_block(state);
      GcodeBlock block(state);
      block.comment(CommentWord::feature_end).number(state.feature_number).text(")").end_line();
      block.close();
      say(state, "         FINISHED CREATING CODE FOR FEATURE", state.feature_number);
      return DepthStep::finished;
    }
    case NextDepth::partial: {
      depth.current_depth = next.depth;
      GcodeBlock block(state);
      block.comment(CommentWord::partial_depth_increment).line(")");
      block.comment(CommentWord::new_depth).text(" =").number(depth.current_depth);
      block.text(" )").end_line();
      block.close();
      say(state, "        NEW DEPTH", depth.current_depth);
      return DepthStep::stepped;
    }
    case NextDepth::full: {
      depth.current_depth = to_single(next.depth);
      say(state, "        INC DEPTH", depth.current_depth);
      GcodeBlock block(state);
      block.comment(CommentWord::full_depth_increment).line(")");
      block.comment(CommentWord::new_depth).text(" IS").picture("#.###", depth.current_depth);
      block.text(" )").end_line();
      block.close();
      return DepthStep::stepped;
    }
  }
  return DepthStep::stepped;
}

std::optional<Refusal> depth_refusal(const RunState& state) {
  const float finish = state.depth.finish_depth;
  const float increment = state.tool.vertical_increment;
  float current = first_depth(state.depth.start_depth, finish, increment);
  // Beyond the single-precision range a depth is an infinity. One below the finish depth (a
  // first depth far down) takes a partial step: the passes go on to the "Overflow" they meet on
  // their way down. One above it (from a negative increment) stays where the full step leaves
  // it, and is refused.
  //
  // The full step is monotonic in the depth: once a full step fails to lower the depth, every
  // later one fails too, and the loop can end only if that step landed at or below the finish.
  for (;;) {
    const NextDepth next = next_depth(current, finish, increment);
    if (next.kind != NextDepth::full) return std::nullopt;
    if (next.depth == current || (next.depth > current && next.depth > finish)) break;
    current = next.depth;
  }
  return vertical_increment_refusal(increment);
}

void cut_there_and_back(RunState& state, Pass there, Pass back) {
  for (;;) {
    there(state);
    if (check_depth(state) == DepthStep::finished) return;
    depth_block(state);
    back(state);
    if (check_depth(state) == DepthStep::finished) return;
    depth_block(state);
  }
}

}  // namespace wux
