// The rectangular pocket (main-menu choice 7) in memory: its dialogue, the rows back and forth
// with the clamped top row and the side cuts, corners that cannot make a pocket asked again, the
// refusal of row and depth loops that would never end (and the pockets that end although their
// increment looks wrong), and a disk that fills in the layer's end.
#include <gtest/gtest.h>

#include "support/feature_session.h"

namespace wux_test {
namespace {

// Tool 0.5, vertical increment 0.1, feed 6, radial increment 0.2.
const std::string kPocketTool = tool_parameters(" .5 ", " .1 ", " 6 ", " .2 ");
// Corners (0, 0) and (1.5, 1), depths 0 and 0.1: one layer.
const std::vector<std::string> kPocket = {"7", "0,0", "1.5,1", "0", ".1"};

// The tool centre runs from (0.25, 0.25) to (1.25, 0.75). The rows lie at 0.25, 0.45 and 0.65
// (each sum rounded to single precision) and the top row at 0.75, where 0.85 is clamped; four
// rows, so the top row runs leftward. Then the left side up and the right side down.
TEST(RectangularPocketInMemory, RowsClampedToTheTopThenBothSides) {
  MemoryHost host;
  SessionResult r = run_feature(host, kPocketTool, kPocket);
  ASSERT_EQ(r.exit_status, 0) << r.screen;
  const std::string expected = session_file({
      "(THIS IS FEATURE #  1  )",
      "(THIS FEATURE IS A RECTANGULAR POCKET)",
      "(LOWER LEFT CORNER IS  X,Y  0   0 )",
      "(UPPER RIGHT CORNER IS X,Y  1.5   1 )",
      "(START DEPTH  0 )",
      "(END DEPTH -.1 )",
      "(Y INCREMENT  .2 )",
      "(DEPTH INCREMENT .1 )",
      "(MILL DIAMETER  .5 )",
      "G01 X0.250 Y 0.250 F10",
      "M3",
      "G01 Z 0 F10",
      "G01 Z-.100 F1",
      "G01 X 1.250 F 6 ",
      "G01 Y 0.450",
      "G01 X 0.250",
      "G01 Y 0.650",
      "G01 X 1.250 F 6 ",
      "G01 Y 0.750",
      "G01 X 0.250",
      // The layer's end: back to the lower left, the left side, over to the top right raised,
      // and the right side.
      "G01 Z .1 F10",
      "M5",
      "G01 X0.250 Y 0.250 F10",
      "M3",
      "G01 Z 0 F10",
      "G01 Z-.100 F1",
      "G01 Y 0.750",
      "G01 Z .1 F10",
      "M5",
      "G01 X 1.250",
      "M3",
      "G01 Z 0 F10",
      "G01 Z-.100 F1",
      "G01 Y 0.250",
      "G01 Z .1 F10",
      "M5",
      "(END OF FEATURE # 1 )",
  });
  EXPECT_EQ(host.contents(kOutputPath), expected);
  EXPECT_TRUE(contains(r.screen, kChosen +
                                     "         RECTANGULAR POCKET\n"
                                     "         TOOL DIAMETER IS  .5 \n"
                                     "         ENTER LOWER LEFT POINT X,Y? \n"
                                     "         ENTER UPPER RIGHT POINT X,Y? \n"
                                     "         Y INCREMENT IS  .2 \n"
                                     "         DEPTH INCREMENT IS  .1 \n" +
                                     kDepthPrompts + finished_feature(1)))
      << r.screen;
  EXPECT_TRUE(contains(r.screen, summary_line(line_count(expected)))) << r.screen;
}

// Corners that cannot make a pocket, the wrong way round or closer than the tool diameter
// along X or Y, would cut a ring outside the outline: one line, both corners asked again, and
// the pocket is then cut from the corners typed last. One tool apart, they are taken.
TEST(RectangularPocketInMemory, CornersThatCannotMakeAPocketAreAskedAgain) {
  const std::string corners =
      "         ENTER LOWER LEFT POINT X,Y? \n"
      "         ENTER UPPER RIGHT POINT X,Y? \n";
  const std::string refused =
      corners +
      "         UPPER RIGHT MUST BE ABOVE AND RIGHT OF LOWER LEFT BY THE TOOL DIAMETER\n";
  struct Case {
    const char* what;
    std::string lower_left, upper_right;
    bool asked_again;
  };
  const Case cases[] = {
      {"typed the wrong way round", "1.5,1", "0,0", true},
      {"left of the lower left", "1,0", "0,1", true},
      {"below the lower left", "0,1", "1.5,0", true},
      {"closer than the tool along X", "0,0", ".4999999,1", true},
      {"closer than the tool along Y", "0,0", "1.5,.25", true},
      {"the same point", "1,1", "1,1", true},
      {"one tool apart both ways", "0,0", ".5,.5", false},
  };
  MemoryHost direct;
  ASSERT_EQ(run_feature(direct, kPocketTool, kPocket).exit_status, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryHost host;
    std::vector<std::string> typed = {"7", c.lower_left, c.upper_right};
    if (c.asked_again) typed.insert(typed.end(), kPocket.begin() + 1, kPocket.end());
    else typed.insert(typed.end(), {"0", ".1"});
    SessionResult r = run_feature(host, kPocketTool, typed);
    ASSERT_EQ(r.exit_status, 0) << r.screen;
    EXPECT_EQ(contains(r.screen, "BY THE TOOL DIAMETER"), c.asked_again) << r.screen;
    if (!c.asked_again) {
      // One row, one tool wide, at the centre of the outline.
      EXPECT_TRUE(contains(host.contents(kOutputPath), "G01 X0.250 Y 0.250 F10\r\n"))
          << host.contents(kOutputPath);
      EXPECT_TRUE(contains(r.screen, finished_feature(1))) << r.screen;
      continue;
    }
    EXPECT_EQ(host.contents(kOutputPath), direct.contents(kOutputPath));
    EXPECT_TRUE(contains(r.screen, "         TOOL DIAMETER IS  .5 \n" + refused + corners +
                                       "         Y INCREMENT IS  .2 \n"))
        << r.screen;
  }
}

// A row loop that would never end is refused right after the corners, before the increments are
// shown and the depths asked; a depth loop after the depths. Nothing of the pocket reaches the
// file. A row loop that reaches the top row is cut, whatever its increment.
TEST(RectangularPocketInMemory, EndlessLoopsAreRefusedAndEndingOnesCut) {
  struct Case {
    std::string radial, vertical;
    std::vector<std::string> typed;
    std::string refusal;          // empty: the pocket is cut
    std::string rows_and_steps;   // for a pocket that is cut: its lines from the first row on
  };
  const std::string must = "         RADIAL INCREMENT MUST BE ABOVE ZERO";
  const std::vector<std::string> corners = {"7", "0,0", "2,1"};  // rows from 0.125 to 0.875
  const Case cases[] = {
      {" 0 ", " .125 ", corners, must, ""},
      {"-.5 ", " .125 ", corners, must, ""},
      {" 1E-09 ", " .125 ", corners, "         RADIAL INCREMENT TOO SMALL FOR THIS POCKET", ""},
      {" .5 ", " 0 ", {"7", "0,0", "2,1", "0", ".25"},
       "         VERTICAL INCREMENT MUST BE ABOVE ZERO", ""},
      // One tool tall: the first row is the top row, and no step is needed.
      {" 0 ", " .125 ", {"7", "0,0", "2,.25", "0", ".125"}, "",
       crlf({"G01 X 1.875 F 5 ", "G01 Z .1 F10"})},
      // Lower than the tool, the corners asked again; then one tool tall with a negative
      // increment: one row, no step needed.
      {"-.05 ", " .125 ", {"7", "0,0", "2,.125", "0,0", "2,.25", "0", ".125"}, "",
       crlf({"G01 X 1.875 F 5 ", "G01 Z .1 F10"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("radial" + c.radial + "vertical" + c.vertical + c.typed[2]);
    MemoryHost host;
    SessionResult r = run_feature(host, tool_parameters(" .25 ", c.vertical, " 5 ", c.radial),
                                  c.typed);
    ASSERT_EQ(r.exit_status, 0) << r.screen;
    if (c.refusal.empty()) {
      EXPECT_TRUE(contains(host.contents(kOutputPath), "G01 Z-.125 F1\r\n" + c.rows_and_steps))
          << host.contents(kOutputPath);
      EXPECT_TRUE(contains(r.screen, finished_feature(1))) << r.screen;
      continue;
    }
    EXPECT_EQ(host.contents(kOutputPath), untouched_file());
    EXPECT_TRUE(contains(r.screen, "? \n" + c.refusal + "\n" + kMenuAgain)) << r.screen;
    const bool depths_asked = c.typed.size() > 3;
    EXPECT_EQ(contains(r.screen, "Y INCREMENT IS"), depths_asked) << r.screen;
    EXPECT_EQ(contains(r.screen, "ENTER START DEPTH"), depths_asked) << r.screen;
  }
}

// The disk fills while the right side's plunge is written: "Disk full", and the file ends with
// the move to the top right corner, the last whole block.
TEST(RectangularPocketInMemory, DiskFillingInTheLayerEndKeepsTheBlocksBefore) {
  MemoryHost clean;
  ASSERT_EQ(run_feature(clean, kPocketTool, kPocket).exit_status, 0);
  const WriteAt plunge = write_beginning(clean, "M3", 2);
  MemoryHost full;
  full.set_file_size_limit(static_cast<long long>(plunge.offset) + 4);
  SessionResult r = run_feature(full, kPocketTool, kPocket);
  expect_report(r, "Disk full");
  const std::string kept = full.contents(kOutputPath);
  EXPECT_EQ(kept, clean.contents(kOutputPath).substr(0, plunge.offset));
  EXPECT_TRUE(kept.ends_with("M5\r\nG01 X 1.250\r\n")) << kept;
  EXPECT_EQ(full.open_descriptors(), 0);
}

}  // namespace
}  // namespace wux_test
