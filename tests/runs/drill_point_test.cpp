// Whole runs of the drill point (main-menu choice 8): eight lines, one plunge of one vertical
// increment, no comment lines, and a feature number used up all the same.
#include <gtest/gtest.h>

#include "support/expected_gcode.h"
#include "support/run_harness.h"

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
  RunDir dir;
  dir.write_parameters();
  RunResult r = dir.run(answers({"PART1",                         //
                                 "2", "0,0", "1", "0", ".05",     // feature 1
                                 "8", "1.5,2",                    // feature 2
                                 "4", "2,2", "3,3", ".05", ".1",  // feature 3
                                 "0"}),
                        limit_endless_run);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(with_date_placeholder(dir.read("PART1.TXT")), expected_file("drill_between_cuts.TXT"));
  EXPECT_NE(r.screen.find(kDrillDialogue), std::string::npos) << r.screen;
  EXPECT_NE(r.screen.find("\n         43  LINES WRITTEN TO PART1.TXT\n"), std::string::npos);
}

TEST(DrillPoint, ZeroIncrementPlungesToTheSurfaceAndEachDrillRetractsTwice) {
  RunDir dir;
  dir.write_parameters(
      parameter_line({" .25 ", " 10 ", " 0 ", " 5 ", " .125 ", " 0 ", " 0 ", " 0 "}));
  RunResult r = dir.run(answers({"PART1", "8", "1.5,2", "8", "-0.5,0.25", "0"}));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(with_date_placeholder(dir.read("PART1.TXT")), expected_file("drill_at_surface.TXT"));
  EXPECT_EQ(occurrences(r.screen, kDrillDialogue), 2u) << r.screen;
  EXPECT_NE(r.screen.find("\n         21  LINES WRITTEN TO PART1.TXT\n"), std::string::npos);
}

}  // namespace
}  // namespace wux_test
