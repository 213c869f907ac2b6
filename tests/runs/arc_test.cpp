// Whole runs of the arc: clockwise to the finish point and counter-clockwise back, one depth
// step lower each time, and the header with its print-zone gap.
#include <gtest/gtest.h>

#include "support/feature_runs.h"

namespace wux_test {
namespace {

TEST(Arc, CutsPassesBackAndForthAsWritten) {
  const FeatureRun cases[] = {
      // One G02 and one G03; feed 5 through "#.#" is 5.0.
      {"arc_worked.TXT", kQuarterTool, {"5", "1,1", "0,1", "1,2", "0", ".25"}},
      // Three levels: the loop comes round to a second G02 and ends at the finish point.
      {"arc_three_levels.TXT", kQuarterTool, {"5", "1,1", "0,1", "1,2", "0", ".375"}},
      // Feed 12 overflows "#.#"; start point equal to the finish point; a six-character
      // centre x leaves ten blanks to the next zone.
      {"arc_wide_feed.TXT",
       tool_parameters(" .25 ", " .125 ", " 12 ", " .125 "),
       {"5", "12.5,-3", "1,2", "1,2", "0", ".25"}},
      // Finish exactly one increment below the start: one pass; a fourteen-character centre x
      // leaves two blanks.
      {"arc_one_pass.TXT", kQuarterTool, {"5", "-.0001234567,.5", ".5,.5", "0,1", ".125", ".25"}},
  };
  for (const FeatureRun& c : cases) check_feature_run(c);
}

TEST(Arc, DialogueOnTheScreen) {
  check_feature_screen({"arc_worked.TXT", kQuarterTool, {"5", "1,1", "0,1", "1,2", "0", ".25"}},
                       "         CHOOSE 0-9? \n\n"
                       "         ADD AN ARC\n"
                       "         CURRENT TOOL DIAMETER IS  .25 \n"
                       "         ARC WIDTH = TOOL WIDTH\n"
                       "         ENTER CENTER X,Y? \n"
                       "         ENTER X,Y AT START ? \n"
                       "         ENTER X,Y AT FINISH ? \n"
                       "        ENTER START DEPTH ? \n"
                       "        ENTER FINISH DEPTH ? \n"
                       "         CHECKING DEPTH\n");
}

}  // namespace
}  // namespace wux_test
