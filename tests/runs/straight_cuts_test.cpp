// Whole runs of the straight cuts (main-menu choices 2, 3 and 4): each kind's dialogue, the
// header lines, the approach and plunge, and the passes to and fro.
#include <gtest/gtest.h>

#include "support/feature_runs.h"

namespace wux_test {
namespace {

// Cuts straight lines with the built program and checks both the G-code and the dialogue that led
// to it. The first test cuts one feature through check_feature_run, which compares the file, and
// then looks at the screen it returns. The second cuts three kinds in one run, so that values left
// by one feature could show up in the next. These two texts frame a feature's dialogue: the
// answered menu prompt before it and the top of the next menu after it.
const std::string kChosen = "         CHOOSE 0-9? \n\n";
const std::string kMenuAgain = "\n\n\n          WUX VERSION  2.4 \n";

TEST(StraightCuts, WorkedExampleCutsThereAndBackAndRetractsAtTheStart) {
  std::string screen = check_feature_run(
      {"straight_worked_example.TXT", kQuarterTool, {"2", "1,2", "4", "0", ".25"}});
  // From 0 to .25 in steps of .125 takes two passes: the first check finds depth left and steps to
  // -.25, the second ends the feature.
  EXPECT_TRUE(contains(screen, kChosen +
                                   "         ADD A HORIZONTAL LINE (CUT)\n"
                                   "         CURRENT TOOL DIAMTER IS  .25 \n"
                                   "         CUT WIDTH = TOOL WIDTH\n"
                                   "         CURRENT DEPTH INCREMENT IS  .125 \n"
                                   "         ENTER X,Y AT START ? \n"
                                   "         ENTER X AT FINISH ? \n"
                                   "        ENTER START DEPTH ? \n"
                                   "        ENTER FINISH DEPTH ? \n"
                                   "         CHECKING DEPTH\n"
                                   "        INC DEPTH-.25 \n"
                                   "         CHECKING DEPTH\n"
                                   "         FINISHED CREATING CODE FOR FEATURE 1 \n" +
                                   kMenuAgain))
      << screen;
  // check_feature_run takes its count from the expected file; the literal 24 also pins the length
  // of that file.
  EXPECT_TRUE(contains(screen, "\n         24  LINES WRITTEN TO PART1.TXT\n"));
}

// Point to point, then vertical, then horizontal: each copies its own coordinate from the start
// point, whatever the finish point held before.
TEST(StraightCuts, EachKindAsksItsOwnPointsAndNamesItsKind) {
  RunDir dir;
  // The vertical increment equals the finish depth of .25 used below, so each feature is done in a
  // single pass.
  dir.write_parameters(tool_parameters(" .125 ", " .25 ", " 7.5 ", " .1 "));
  // The order makes a stale finish point visible: the first line ends at 3,4, so the vertical one
  // must take X 2 from its start and not 3, and the horizontal one must take Y 2 and not the 1.5
  // before it.
  RunResult r = dir.run(answers({"KINDS",                          //
                                 "4", "0.5,1", "3,4", "0", ".25",  // point to point
                                 "3", "2,0.5", "1.5", "0", ".25",  // vertical
                                 "2", "1,2", "0", "0", ".25",      // horizontal
                                 "0"}),
                        limit_endless_run);
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(with_date_placeholder(dir.read("KINDS.TXT")), expected_file("straight_kinds.TXT"));

  // One check followed directly by the finish, with no INC DEPTH line between. The text stops
  // before the feature number, which goes on counting through the run and is added by each
  // dialogue.
  const std::string depths_and_one_pass =
      "        ENTER START DEPTH ? \n"
      "        ENTER FINISH DEPTH ? \n"
      "         CHECKING DEPTH\n"
      "         FINISHED CREATING CODE FOR FEATURE";
  const std::string dialogues[] = {
      // Point to point: no title line and no depth-increment line.
      kChosen +
          "         CURRENT TOOL DIAMTER IS  .125 \n"
          "         LINE WIDTH = TOOL WIDTH\n"
          "         ENTER X,Y AT START ? \n"
          "         ENTER X,Y AT FINISH ? \n" +
          depths_and_one_pass + " 1 \n" + kMenuAgain,
      kChosen +
          "         ADD A VERTICAL LINE (CUT)\n"
          "         CURRENT TOOL DIAMTER IS  .125 \n"
          "         LINE WIDTH = TOOL WIDTH\n"
          "         CURRENT DEPTH INCREMENT IS  .25 \n"
          "         ENTER X,Y AT START ? \n"
          "         ENTER Y AT FINISH ? \n" +
          depths_and_one_pass + " 2 \n" + kMenuAgain,
      kChosen +
          "         ADD A HORIZONTAL LINE (CUT)\n"
          "         CURRENT TOOL DIAMTER IS  .125 \n"
          "         CUT WIDTH = TOOL WIDTH\n"
          "         CURRENT DEPTH INCREMENT IS  .25 \n"
          "         ENTER X,Y AT START ? \n"
          "         ENTER X AT FINISH ? \n" +
          depths_and_one_pass + " 3 \n" + kMenuAgain,
  };
  // Each search starts behind the previous match, so the dialogues must come in the order typed.
  // They do not overlap: one ends with the top of the menu, and the next begins at the prompt at
  // that menu's foot.
  std::size_t at = 0;
  for (const std::string& dialogue : dialogues) {
    std::size_t found = r.screen.find(dialogue, at);
    // A miss has to end the test here, because the next start position is computed from found.
    ASSERT_NE(found, std::string::npos) << "missing, in order:\n"
                                        << dialogue << "\nin\n"
                                        << r.screen;
    at = found + dialogue.size();
  }
  EXPECT_TRUE(contains(r.screen, "\n         50  LINES WRITTEN TO KINDS.TXT\n"));
}

}  // namespace
}  // namespace wux_test
