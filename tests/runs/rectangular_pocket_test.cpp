// Whole runs of the rectangular pocket: rows along X stepped by the radial increment and
// clamped to the top row, the side cuts at each layer's end, layer by layer.
#include <gtest/gtest.h>

#include "support/feature_runs.h"

namespace wux_test {
namespace {

const std::string kHalfStep = tool_parameters(" .25 ", " .125 ", " 5 ", " .5 ");

TEST(RectangularPocket, CutsRowsAndSidesAsWritten) {
  const FeatureRun cases[] = {
      // The second step of each layer is clamped from 1.125 to the top row at 0.875.
      {"rect_worked.TXT", kHalfStep, {"7", "0,0", "2,1", "0", ".25"}},
      // Radial 0.375 reaches the top row exactly; a single layer.
      {"rect_rows_exact.TXT",
       tool_parameters(" .25 ", " .125 ", " 5 ", " .375 "),
       {"7", "0,0", "2,1", "0", ".125"}},
  };
  for (const FeatureRun& c : cases) check_feature_run(c);
}

TEST(RectangularPocket, CornersLowerThanTheToolAreAskedAgain) {
  // Lower than the tool, the pocket is no pocket: the corners are asked again, and the pocket cut
  // is the worked one. (rect_lower_than_tool.TXT stays among the expected files as what earlier
  // versions cut from the first corners: wux check reads every expected file.)
  std::string screen = check_feature_run(
      {"rect_worked.TXT", kHalfStep, {"7", "0,0", "2,.125", "0,0", "2,1", "0", ".25"}});
  EXPECT_TRUE(contains(screen,
                       "         ENTER UPPER RIGHT POINT X,Y? \n"
                       "         UPPER RIGHT MUST BE ABOVE AND RIGHT OF LOWER LEFT BY THE TOOL "
                       "DIAMETER\n"
                       "         ENTER LOWER LEFT POINT X,Y? \n"
                       "         ENTER UPPER RIGHT POINT X,Y? \n"
                       "         Y INCREMENT IS  .5 \n"))
      << screen;
}

TEST(RectangularPocket, DialogueOnTheScreen) {
  check_feature_screen({"rect_worked.TXT", kHalfStep, {"7", "0,0", "2,1", "0", ".25"}},
                       "         CHOOSE 0-9? \n\n"
                       "         RECTANGULAR POCKET\n"
                       "         TOOL DIAMETER IS  .25 \n"
                       "         ENTER LOWER LEFT POINT X,Y? \n"
                       "         ENTER UPPER RIGHT POINT X,Y? \n"
                       "         Y INCREMENT IS  .5 \n"
                       "         DEPTH INCREMENT IS  .125 \n"
                       "        ENTER START DEPTH ? \n"
                       "        ENTER FINISH DEPTH ? \n");
}

}  // namespace
}  // namespace wux_test
