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

TEST(EndlessFeature, IsRefusedWithOneLineAndNothingWritten) {
  const std::string must = "         RADIAL INCREMENT MUST BE ABOVE ZERO";
  const std::string small = "         RADIAL INCREMENT TOO SMALL FOR THIS POCKET";
  const std::string vertical = "         VERTICAL INCREMENT MUST BE ABOVE ZERO";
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
  for (const Refusal& c : cases) {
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
