// The steps of the depth, circle and row loops, and the refusals decided through them: each
// loop has one step function, which the cut stores and the look-ahead follows.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "emit/depth_stepping.h"
#include "emit/refusal.h"
#include "features/circular_pocket.h"
#include "features/rectangular_pocket.h"
#include "support/scripted_console.h"

namespace wux {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// A run state whose screen is captured; nothing is typed.
struct Values {
  wux_test::ScriptedConsole scripted;
  RunState state{scripted.console};
  std::string screen() { return scripted.screen(); }
};

TEST(DepthStep, FinishedPartialOrFullCutDownToFourDecimals) {
  struct {
    float current, finish, increment;
    NextDepth::Kind kind;
    float depth;
  } const cases[] = {
      {-0.25f, -0.25f, 0.125f, NextDepth::finished, -0.25f},
      // -0.1 less 0.05 lies below -0.125: a partial step to the finish depth.
      {-0.1f, -0.125f, 0.05f, NextDepth::partial, -0.125f},
      // -0.05 less 0.05 is -0.1 (rounded a hair below it), cut down to -0.1001.
      {-0.05f, -1.0f, 0.05f, NextDepth::full, -0.1001f},
      // An increment of 0: the cut to four decimals alone lowers the depth.
      {-0.1f, -0.1002f, 0.0f, NextDepth::full, -0.1001f},
      // A negative increment raises the depth, past the range into an infinity.
      {3e38f, 0.0f, -1e38f, NextDepth::full, kInfinity},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.current);
    NextDepth next = next_depth(c.current, c.finish, c.increment);
    EXPECT_EQ(next.kind, c.kind);
    EXPECT_EQ(next.depth, c.depth);
  }
}

TEST(DepthStep, FirstDepthIsClampedToTheFinishButNotBeyondTheRange) {
  EXPECT_EQ(first_depth(0.0f, -1.0f, 0.25f), -0.25f);
  EXPECT_EQ(first_depth(-0.3f, -0.1f, 0.125f), -0.1f);
  // Storing it stops the run with Overflow; clamping it would hide that.
  EXPECT_EQ(first_depth(-3e38f, 0.0f, 1e38f), -kInfinity);
  EXPECT_EQ(first_depth(3e38f, 0.0f, -1e38f), kInfinity);
}

TEST(LoopSteps, CircleAndRowStepsRoundOnceAndStayInfiniteBeyondTheRange) {
  // 0.35 and twice 0.1 make 0.55 in single precision; the next sum is exactly 0.75.
  EXPECT_EQ(next_circle_diameter(0.35f, 0.1f), 0.55f);
  EXPECT_EQ(next_circle_diameter(0.55f, 0.1f), 0.75f);
  EXPECT_EQ(next_circle_diameter(0.375f, 1e-9f), 0.375f);
  EXPECT_EQ(next_circle_diameter(2e38f, 1e38f), kInfinity);
  EXPECT_EQ(next_circle_diameter(-2e38f, -1e38f), -kInfinity);

  EXPECT_EQ(next_row_y(0.125f, 0.125f, 0.875f), 0.25f);
  EXPECT_EQ(next_row_y(0.75f, 0.25f, 0.875f), 0.875f);  // clamped to the top row
  EXPECT_EQ(next_row_y(0.125f, -0.125f, 0.875f), 0.0f);
  EXPECT_EQ(next_row_y(2e38f, 2e38f, 3.4e38f), kInfinity);  // not clamped: storing it stops
}

struct RefusalCase {
  const char* what;
  float increment;
  std::optional<Refusal> refusal;
};

// Depths 0 to 0.25 (Z 0 to -0.25) with the given vertical increment.
TEST(LoopRefusal, DepthLoopFollowsTheDepthStep) {
  const RefusalCase cases[] = {
      {"full steps", 0.125f, std::nullopt},
      {"zero", 0.0f, Refusal::vertical_not_above_zero},
      {"small negative", -0.1f, Refusal::vertical_not_above_zero},
      {"negative, in range", -1e38f, Refusal::vertical_not_above_zero},
      {"negative, its next depth beyond the range", -3e38f, Refusal::vertical_not_above_zero},
      {"too small to leave the four-decimal steps", 1e-10f, Refusal::vertical_too_small},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    Values v;
    v.state.depth.finish_depth = -0.25f;
    v.state.tool.vertical_increment = c.increment;
    EXPECT_EQ(depth_refusal(v.state), c.refusal);
  }
  // Zero from 0.1 to 0.1002: the four-decimal cut alone reaches the finish depth.
  Values v;
  v.state.depth.start_depth = -0.1f;
  v.state.depth.finish_depth = -0.1002f;
  EXPECT_EQ(depth_refusal(v.state), std::nullopt);
  // A step too small to change the depth at all, far below the surface.
  v.state.depth.start_depth = -1000.0f;
  v.state.depth.finish_depth = -1001.0f;
  v.state.tool.vertical_increment = 1e-6f;
  EXPECT_EQ(depth_refusal(v.state), Refusal::vertical_too_small);
}

// A full pocket of end diameter 1 with a tool of 0.25: circles from 0.25 plus the increment up
// to 0.75.
TEST(LoopRefusal, CircleLoopFollowsTheCircleStep) {
  const RefusalCase cases[] = {
      {"growing", 0.125f, std::nullopt},
      {"zero", 0.0f, Refusal::radial_not_above_zero},
      {"shrinking, in range", -1e38f, Refusal::radial_not_above_zero},
      {"shrinking past the range", -3e38f, Refusal::radial_not_above_zero},
      {"too small to change the diameter", 1e-9f, Refusal::radial_too_small},
      {"growing past the range on the way: the cut meets Overflow", 3e38f, std::nullopt},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    Values v;
    v.state.tool.tool_diameter = 0.25f;
    v.state.end_diameter = 1.0f;
    v.state.tool.radial_increment = c.increment;
    EXPECT_EQ(circle_refusal(v.state), c.refusal);
  }
  // One circle: the first, 0.125, reaches the last, -0.15, whatever the increment's sign.
  Values v;
  v.state.tool.tool_diameter = 0.25f;
  v.state.end_diameter = 0.1f;
  v.state.tool.radial_increment = -0.125f;
  EXPECT_EQ(circle_refusal(v.state), std::nullopt);
  // A last diameter beyond the range (2E38 less a tool of -3E38): circles that grow reach it,
  // the cut meeting Overflow; circles that an increment of 2 cannot move never do.
  v.state.tool.tool_diameter = -3e38f;
  v.state.end_diameter = 2e38f;
  v.state.tool.radial_increment = 1e38f;
  EXPECT_EQ(circle_refusal(v.state), std::nullopt);
  v.state.tool.radial_increment = 2.0f;
  EXPECT_EQ(circle_refusal(v.state), Refusal::radial_too_small);
}

// A pocket from (0, -1E38) to (2, 1) with a tool of 0.25: rows from -1E38 up to 0.875.
TEST(LoopRefusal, RowLoopFollowsTheRowStep) {
  const RefusalCase cases[] = {
      {"going up", 1e38f, std::nullopt},
      {"zero", 0.0f, Refusal::radial_not_above_zero},
      {"going down, in range", -1e38f, Refusal::radial_not_above_zero},
      {"going down past the range", -3e38f, Refusal::radial_not_above_zero},
      {"too small to change the row", 1.0f, Refusal::radial_too_small},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.what);
    Values v;
    v.state.tool.tool_diameter = 0.25f;
    v.state.lower_left_y = -1e38f;
    v.state.upper_right_y = 1.0f;
    v.state.tool.radial_increment = c.increment;
    EXPECT_EQ(row_refusal(v.state), c.refusal);
  }
  // One row, and a pocket lower than the tool, whose next row is clamped to the top: both end
  // whatever the increment.
  for (float lower_left_y : {0.0f, 0.5f}) {
    Values v;
    v.state.tool.tool_diameter = 0.25f;
    v.state.lower_left_y = lower_left_y;
    v.state.upper_right_y = 0.25f;
    v.state.tool.radial_increment = -0.125f;
    EXPECT_EQ(row_refusal(v.state), std::nullopt);
  }
}

TEST(LoopRefusal, TheReasonIsShownOnOneLineAndNothingWithoutOne) {
  Values v;
  EXPECT_FALSE(refused(v.state, std::nullopt));
  EXPECT_EQ(v.screen(), "");
  EXPECT_TRUE(refused(v.state, Refusal::radial_too_small));
  EXPECT_TRUE(refused(v.state, Refusal::vertical_not_above_zero));
  EXPECT_EQ(v.screen(),
            "         RADIAL INCREMENT TOO SMALL FOR THIS POCKET\n"
            "         VERTICAL INCREMENT MUST BE ABOVE ZERO\n");
}

}  // namespace

}  // namespace wux
