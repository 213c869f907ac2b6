// Whole runs of the circular pocket: circles growing by twice the radial increment up to the
// last diameter, layer by layer, and the start diameters that are asked again.
#include <gtest/gtest.h>

#include "support/feature_runs.h"

namespace wux_test {
namespace {

TEST(CircularPocket, CutsEveryLayerAsWritten) {
  const FeatureRun cases[] = {
      // Centre (2, 1), full pocket of diameter 1: circles 0.375, 0.625 and 0.75 in two layers.
      {"circle_worked.TXT", kQuarterTool, {"1", "2,1", "0", "1", "0", ".25"}},
      // Radial 0.1: the sums 0.35 and 0.55 in single precision, then exactly 0.75.
      {"circle_radial_tenth.TXT",
       tool_parameters(" .25 ", " .125 ", " 5 ", " .1 "),
       {"1", "1,2", "0", "1", "0", ".125"}},
      // Start diameter 0.25: circles 0.25, 0.5, 0.75; each layer restarts at 0.25.
      {"circle_start_quarter.TXT", kQuarterTool, {"1", "0,0", ".25", "1", "0", ".25"}},
      // End diameter equal to the tool: the last circle has diameter 0; the first depth is
      // clamped to the finish depth.
      {"circle_end_equals_tool.TXT", kQuarterTool, {"1", "1,1", "0", ".25", "0", ".1"}},
      // Equal depths: one layer.
      {"circle_one_layer.TXT", kQuarterTool, {"1", "2,1", "0", "1", ".2", ".2"}},
      // Radial 0, yet the first circle already reaches the last diameter: cut.
      {"circle_radial_zero_one_circle.TXT",
       tool_parameters(" .25 ", " .125 ", " 5 ", " 0 "),
       {"1", "1,1", "0", ".25", "0", ".125"}},
  };
  for (const FeatureRun& c : cases) check_feature_run(c);
}

TEST(CircularPocket, DialogueAndDepthStepsOnTheScreen) {
  check_feature_screen({"circle_worked.TXT", kQuarterTool, {"1", "2,1", "0", "1", "0", ".25"}},
                       "         CHOOSE 0-9? \n\n"
                       "         CENTER OF HOLE X,Y ? \n"
                       "         INPUT START DIAMETER ? \n"
                       "         INPUT END DIAMETER ? \n"
                       "        ENTER START DEPTH ? \n"
                       "        ENTER FINISH DEPTH ? \n"
                       "         CHECKING DEPTH\n"
                       "        INC DEPTH-.25 \n"
                       "         CHECKING DEPTH\n"
                       "         FINISHED CREATING CODE FOR FEATURE 1 \n"
                       "\n\n\n          WUX VERSION");
}

TEST(CircularPocket, EndDiameterBelowTheToolIsAskedAgain) {
  // Below the tool the last circle would lie past the outline: both diameters are asked again,
  // and the end diameter equal to the tool is cut. (circle_end_below_tool.TXT stays among the
  // expected files as what earlier versions cut from the first answers: wux check reads every
  // expected file.)
  std::string screen = check_feature_run({"circle_end_equals_tool.TXT", kQuarterTool,
                                          {"1", "1,1", "0", ".125", "0", ".25", "0", ".1"}});
  EXPECT_TRUE(contains(screen,
                       "         INPUT END DIAMETER ? \n"
                       "         END DIAMETER MUST NOT BE BELOW THE TOOL DIAMETER\n"
                       "         INPUT START DIAMETER ? \n"
                       "         INPUT END DIAMETER ? \n"
                       "        ENTER START DEPTH ? \n"))
      << screen;
}

TEST(CircularPocket, StartDiameterBelowZeroOrNotBelowTheEndIsAskedAgain) {
  // -1, then 1 with end diameter 1, then 0: the pocket cut is the worked one.
  std::string screen = check_feature_run(
      {"circle_worked.TXT", kQuarterTool, {"1", "2,1", "-1", "1", "1", "1", "0", "1", "0", ".25"}});
  const std::string refused =
      "         INPUT END DIAMETER ? \n"
      "         START DIAMETER MUST BE 0 OR MORE AND BELOW THE END DIAMETER\n"
      "         INPUT START DIAMETER ? \n";
  std::size_t first = screen.find(refused);
  ASSERT_NE(first, std::string::npos) << screen;
  std::size_t second = screen.find(refused, first + 1);
  ASSERT_NE(second, std::string::npos) << screen;
  EXPECT_EQ(screen.find(refused, second + 1), std::string::npos);
  EXPECT_EQ(screen.find("CENTER OF HOLE"), screen.rfind("CENTER OF HOLE"));
}

}  // namespace
}  // namespace wux_test
