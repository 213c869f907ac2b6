// Whole runs of the drill point (main-menu choice 8): eight lines, one plunge of one vertical
// increment, no comment lines, and a feature number used up all the same.
#include <gtest/gtest.h>

#include "support/feature_runs.h"

namespace wux_test {
namespace {

const std::string kDrillDialogue =
    "         CHOOSE 0-9? \n\n"
    "\n"
    "         DRILL POINT\n"
    "         PUT A CENTER DRILL IN!!\n"
    "         SET DRILL TO SIT ON SURFACE\n"
    "         ENTER X,Y\n"
    "\n\n\n          WUX VERSION  2.4 \n";

// The cuts around the drill point carry numbers 1 and 3; the later cut asks its own depths.
TEST(DrillPoint, BetweenTwoCutsWritesEightLinesAndUsesUpANumber) {
  std::string screen = check_feature_run({"drill_between_cuts.TXT",
                                          kExampleParameters,
                                          {"2", "0,0", "1", "0", ".05",        // feature 1
                                           "8", "1.5,2",                       // feature 2
                                           "4", "2,2", "3,3", ".05", ".1"}});  // feature 3
  EXPECT_NE(screen.find(kDrillDialogue), std::string::npos) << screen;
  EXPECT_NE(screen.find("\n         43  LINES WRITTEN TO PART1.TXT\n"), std::string::npos);
}

TEST(DrillPoint, ZeroIncrementPlungesToTheSurfaceAndEachDrillRetractsTwice) {
  std::string screen = check_feature_run({"drill_at_surface.TXT",
                                          tool_parameters(" .25 ", " 0 ", " 5 ", " .125 "),
                                          {"8", "1.5,2", "8", "-0.5,0.25"}});
  EXPECT_EQ(occurrences(screen, kDrillDialogue), 2u) << screen;
  EXPECT_NE(screen.find("\n         21  LINES WRITTEN TO PART1.TXT\n"), std::string::npos);
}

}  // namespace
}  // namespace wux_test
