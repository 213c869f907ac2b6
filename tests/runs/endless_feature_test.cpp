// Features whose circle, row or depth loop the settings make endless are refused before
// anything of them reaches the output file; the feature number stays used up.
#include <gtest/gtest.h>

#include "support/feature_runs.h"

namespace wux_test {
namespace {

struct Refusal {
  std::string parameters;
  std::vector<std::string> typed;  // the menu choice and the feature's answers
  std::string message;
  bool depths_asked;
};

const std::string kRadialMust = "         RADIAL INCREMENT MUST BE ABOVE ZERO";
const std::string kVerticalMust = "         VERTICAL INCREMENT MUST BE ABOVE ZERO";

// The refused feature leaves the file as a run without features leaves it, shows its one line
// right after its last prompt, and the main menu follows.
void check_refused(const Refusal& c) {
  SCOPED_TRACE(c.parameters + c.typed[0]);
  RunDir dir;
  dir.write_parameters(c.parameters);
  RunResult r = run_limited(dir, c.typed);
  EXPECT_EQ(r.exit_status, 0) << r.screen;
  EXPECT_EQ(with_date_placeholder(dir.read("PART1.TXT")),
            crlf({"(PART1.TXT)", kDatePlaceholder, "M5", "G00 X0 Y0", "M30"}));
  EXPECT_TRUE(contains(r.screen, "? \n" + c.message + "\n\n\n\n          WUX VERSION")) << r.screen;
  EXPECT_EQ(contains(r.screen, "ENTER START DEPTH"), c.depths_asked);
  EXPECT_TRUE(contains(r.screen, "\n         5  LINES WRITTEN TO PART1.TXT\n"));
}

TEST(EndlessFeature, IsRefusedWithOneLineAndNothingWritten) {
  const std::string& must = kRadialMust;
  const std::string small = "         RADIAL INCREMENT TOO SMALL FOR THIS POCKET";
  const std::string& vertical = kVerticalMust;
  auto radial = [](const std::string& r) { return tool_parameters(" .25 ", " .125 ", " 5 ", r); };
  const std::string no_depth_step = tool_parameters(" .25 ", " 0 ", " 5 ", " .125 ");
  const std::vector<std::string> circle = {"1", "2,1", "0", "1"};
  const std::vector<std::string> pocket = {"7", "0,0", "2,1"};
  const Refusal cases[] = {
      {radial(" 0 "), circle, must, false},
      {radial("-.125 "), circle, must, false},
      {radial(" 1E-09 "), circle, small, false},
      {radial(" 0 "), pocket, must, false},
      {radial("-.125 "), pocket, must, false},
      {radial(" 1E-09 "), pocket, small, false},
      {no_depth_step, {"1", "2,1", "0", "1", "0", ".25"}, vertical, true},
      {no_depth_step, {"5", "1,1", "0,1", "1,2", "0", ".25"}, vertical, true},
      {no_depth_step, {"7", "0,0", "2,1", "0", ".25"}, vertical, true},
  };
  for (const Refusal& c : cases) check_refused(c);
}

// A loop that moves away from its target is refused however large the step: one that would run
// into Overflow on its second value (-3E38) like one that stays in range (-1E38).
TEST(EndlessFeature, LoopMovingAwayIsRefusedWhateverTheSizeOfItsIncrement) {
  for (const std::string increment : {"-1E+38 ", "-3E+38 "}) {
    const Refusal cases[] = {
        // Depths 0 to .25: the first depth lies an increment above the surface.
        {tool_parameters(" .25 ", increment, " 5 ", " .125 "),
         {"2", "0,0", "1", "0", ".25"},
         kVerticalMust,
         true},
        // Circles from .25 plus the increment, shrinking.
        {tool_parameters(" .25 ", " .125 ", " 5 ", increment),
         {"1", "2,1", "0", "1"},
         kRadialMust,
         false},
        // Rows from -1E38 up to .875, going down.
        {tool_parameters(" .25 ", " .125 ", " 5 ", increment),
         {"7", "0,-1E38", "2,1"},
         kRadialMust,
         false},
    };
    for (const Refusal& c : cases) check_refused(c);
  }
}

// A loop that moves towards its target but passes the single-precision range on the way is cut
// until the run stops there with Overflow, the blocks before it in the file.
TEST(EndlessFeature, LoopMovingTowardsItsTargetIsCutUntilItOverflows) {
  const FeatureRun cases[] = {
      // Circles of 1.5E38, then 4.5E38 on the way to 3.4E38.
      {"circle_radial_overflow.TXT",
       tool_parameters(" .25 ", " .125 ", " 5 ", " 1.5E+38 "),
       {"1", "2,1", "0", "3.4E38", "0", ".25"}},
      // Rows at .125 and 2E38, then 4E38 on the way to 3.4E38.
      {"rect_radial_overflow.TXT",
       tool_parameters(" .25 ", " .125 ", " 5 ", " 2E+38 "),
       {"7", "0,0", "2,3.4E38", "0", ".25"}},
  };
  for (const FeatureRun& c : cases) {
    SCOPED_TRACE(c.expected);
    RunDir dir;
    dir.write_parameters(c.parameters);
    RunResult r = run_limited(dir, c.typed);
    EXPECT_EQ(r.exit_status, 1) << r.screen;
    EXPECT_EQ(with_date_placeholder(dir.read("PART1.TXT")), expected_file(c.expected));
    EXPECT_TRUE(contains(r.screen, "\n        ENTER FINISH DEPTH ? \n\nOverflow in module WUXV2"))
        << r.screen;
  }
}

TEST(EndlessFeature, RefusedPocketUsesUpItsNumberAndOneRowIsCutWithRadialZero) {
  std::string screen = check_feature_run({"rect_one_tool_tall.TXT",
                                          tool_parameters(" .25 ", " .125 ", " 5 ", " 0 "),
                                          {"7", "0,0", "2,1", "7", "0,0", "2,.25", "0", ".25"}});
  EXPECT_TRUE(contains(screen, "         RADIAL INCREMENT MUST BE ABOVE ZERO\n"));
  EXPECT_TRUE(contains(screen, "         FINISHED CREATING CODE FOR FEATURE 2 \n"));
}

}  // namespace
}  // namespace wux_test
