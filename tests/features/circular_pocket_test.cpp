// The circular pocket (main-menu choice 1) in memory: its dialogue and every block of two
// layers, the refusals of a start diameter, of an end diameter below the tool, and of circle and
// depth loops that would never end, the layer whose sum lands exactly on the last diameter, and a
// write failing mid-layer.
#include <gtest/gtest.h>

#include "support/feature_session.h"

namespace wux_test {
namespace {

// Tool 0.25, vertical increment 0.2, feed 8, radial increment 0.125.
const std::string kPocketTool = tool_parameters(" .25 ", " .2 ", " 8 ", " .125 ");
// Centre (1, 2), start diameter 0.5, end diameter 1, depths 0 and 0.3.
const std::vector<std::string> kPocket = {"1", "1,2", "0.5", "1", "0", "0.3"};

// Two circles a layer (0.5, then 0.5 + 2 x 0.125 = 0.75, the last diameter 1 - 0.25), the first
// layer at -0.2, then a partial step to the finish depth -0.3.
TEST(CircularPocketInMemory, TwoLayersOfTwoCirclesWithTheReturnBetween) {
  MemoryHost host;
  SessionResult r = run_feature(host, kPocketTool, kPocket);
  ASSERT_EQ(r.exit_status, 0) << r.screen;
  const std::string expected = session_file({
      "(THIS FEATURE IS A  INSIDE  DIAMETER )",
      "(CENTER OF DIAMETER X,Y  1    2 )",
      "(START DIAMETER  .5 )",
      "(END DIAMETER  1 )",
      "(START DEPTH  0 )",
      "(END DEPTH -.3 )",
      "(RADIAL INCREMENT  .125 )",
      "(DEPTH INCREMENT .2 )",
      "(MILL DIAMETER  .25 )",
      // At the clearance height to the first circle's start point, both numbers plain.
      "G01 Z .1 F10",
      "G01 X 1  Y  2.25  F10",
      "M3",
      "G01 Z 0 F10",
      "G01 Z-.200 F1",
      "G02 X 1  Y 2.250 I 0 J -0.250 F 8 ",
      "G01 Y 2.375",
      "G02 X 1  Y 2.375 I 0 J -0.375 F 8 ",
      "(PARTIAL DEPTH INCREMENT)",
      "(NEW DEPTH =-.3  )",
      // Back to the first circle at the old depth, down, and the same move once more.
      "G01 Y 2.250",
      "G01 Z -.300 F1",
      "G01 Y 2.250",
      "G02 X 1  Y 2.250 I 0 J -0.250 F 8 ",
      "G01 Y 2.375",
      "G02 X 1  Y 2.375 I 0 J -0.375 F 8 ",
      "G01 Z .1 F10",
      "M5",
      "(END OF FEATURE # 1 )",
  });
  EXPECT_EQ(host.contents(kOutputPath), expected);
  EXPECT_TRUE(contains(r.screen, kChosen +
                                     "         CENTER OF HOLE X,Y ? \n"
                                     "         INPUT START DIAMETER ? \n"
                                     "         INPUT END DIAMETER ? \n" +
                                     kDepthPrompts + kCheckingDepth + "        NEW DEPTH-.3 \n" +
                                     finished_feature(1)))
      << r.screen;
  EXPECT_TRUE(contains(r.screen, summary_line(line_count(expected)))) << r.screen;
}

// A start diameter below 0, or not below the end diameter, asks both diameters again; the pocket
// is then cut from the diameters typed last.
TEST(CircularPocketInMemory, StartDiameterThatDoesNotFitAsksBothAgain) {
  const std::string refused =
      "         INPUT START DIAMETER ? \n"
      "         INPUT END DIAMETER ? \n"
      "         START DIAMETER MUST BE 0 OR MORE AND BELOW THE END DIAMETER\n";
  MemoryHost direct, asked_again;
  ASSERT_EQ(run_feature(direct, kPocketTool, kPocket).exit_status, 0);
  SessionResult r = run_feature(asked_again, kPocketTool,
                                {"1", "1,2", "-0.5", "1", "1", "1", "0.5", "1", "0", "0.3"});
  ASSERT_EQ(r.exit_status, 0) << r.screen;
  EXPECT_EQ(asked_again.contents(kOutputPath), direct.contents(kOutputPath));
  EXPECT_TRUE(contains(r.screen, "         CENTER OF HOLE X,Y ? \n" + refused + refused +
                                     "         INPUT START DIAMETER ? \n"
                                     "         INPUT END DIAMETER ? \n" + kDepthPrompts))
      << r.screen;
}

// An end diameter below the tool diameter would cut past the outline: one line, both diameters
// asked again, and the pocket is then cut from the diameters typed last. Equal to the tool, the
// end diameter is taken: the last circle is the centre.
TEST(CircularPocketInMemory, EndDiameterBelowTheToolAsksBothAgain) {
  const std::string diameters =
      "         INPUT START DIAMETER ? \n"
      "         INPUT END DIAMETER ? \n";
  const std::string refused =
      diameters + "         END DIAMETER MUST NOT BE BELOW THE TOOL DIAMETER\n";
  struct Case {
    std::string start, end;
    bool asked_again;
  };
  const Case cases[] = {
      {"0", ".125", true},
      {"0", "0", true},
      {"0", "-1", true},
      {"0", ".2499999", true},  // the float just below 0.25
      {"0", ".25", false},
  };
  MemoryHost direct;
  ASSERT_EQ(run_feature(direct, kPocketTool, kPocket).exit_status, 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    MemoryHost host;
    std::vector<std::string> typed = {"1", "1,2", c.start, c.end};
    if (c.asked_again) typed.insert(typed.end(), kPocket.begin() + 2, kPocket.end());
    else typed.insert(typed.end(), {"0", ".2"});
    SessionResult r = run_feature(host, kPocketTool, typed);
    ASSERT_EQ(r.exit_status, 0) << r.screen;
    EXPECT_EQ(contains(r.screen, "BELOW THE TOOL DIAMETER"), c.asked_again) << r.screen;
    if (!c.asked_again) {
      EXPECT_TRUE(contains(r.screen, "? \n" + diameters + kDepthPrompts)) << r.screen;
      EXPECT_TRUE(contains(host.contents(kOutputPath), "(END DIAMETER  .25 )")) << r.screen;
      continue;
    }
    EXPECT_EQ(host.contents(kOutputPath), direct.contents(kOutputPath));
    EXPECT_TRUE(contains(r.screen, "         CENTER OF HOLE X,Y ? \n" + refused + diameters +
                                       kDepthPrompts))
        << r.screen;
  }
}

// Loops that would never end are refused with one line, right after the answer that shows it;
// the circle loop before the depths are asked, the depth loop after them. Nothing of the pocket
// reaches the file. Pockets that end, however their increments look, are cut.
TEST(CircularPocketInMemory, EndlessLoopsAreRefusedAndEndingOnesCut) {
  struct Case {
    std::string radial, vertical;
    std::vector<std::string> typed;
    std::string refusal;  // empty: the pocket is cut
  };
  const std::string must = "         RADIAL INCREMENT MUST BE ABOVE ZERO";
  const std::string small = "         RADIAL INCREMENT TOO SMALL FOR THIS POCKET";
  const std::vector<std::string> full = {"1", "2,1", "0", "1"};  // circles 0.25 + r up to 0.75
  const Case cases[] = {
      {" 0 ", " .125 ", full, must},
      {"-.125 ", " .125 ", full, must},       // circles that shrink
      {"-1E+38 ", " .125 ", full, must},      // ... however fast
      {" 1E-09 ", " .125 ", full, small},     // 0.25 + 2E-09 is 0.25 again
      {" .125 ", " 0 ", {"1", "2,1", "0", "1", "0", ".25"}, "         VERTICAL INCREMENT MUST BE ABOVE ZERO"},
      // The first circle (0.25 + 0) is already the last (0.5 - 0.25): one circle, no refusal.
      {" 0 ", " .125 ", {"1", "2,1", "0", ".5", "0", ".125"}, ""},
      // Shrinking circles that pass the last diameter at once: 0.25 - 0.05 = 0.2, then 0.1 is
      // above the last diameter 0; the layer ends with the circle at 0.
      {"-.05 ", " .125 ", {"1", "2,1", "0", ".25", "0", ".125"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("radial" + c.radial + "vertical" + c.vertical + c.typed[3]);
    MemoryHost host;
    SessionResult r = run_feature(host, tool_parameters(" .25 ", c.vertical, " 5 ", c.radial),
                                  c.typed);
    ASSERT_EQ(r.exit_status, 0) << r.screen;
    if (c.refusal.empty()) {
      EXPECT_TRUE(contains(r.screen, "         FINISHED CREATING CODE FOR FEATURE 1 \n"))
          << r.screen;
      EXPECT_EQ(occurrences(host.contents(kOutputPath), "G02 X 2  Y "), 2u);  // first and last
      continue;
    }
    EXPECT_EQ(host.contents(kOutputPath), untouched_file());
    EXPECT_TRUE(contains(r.screen, "? \n" + c.refusal + "\n" + kMenuAgain)) << r.screen;
    EXPECT_EQ(contains(r.screen, "ENTER START DEPTH"), c.typed.size() > 4) << r.screen;
  }
}

// Tool 0.25, radial increment 0.1: the working diameters are 0.35 and 0.55 in single precision,
// and the next sum is exactly 0.75, the last diameter: three circles a layer, not four.
TEST(CircularPocketInMemory, SumThatLandsOnTheLastDiameterEndsTheLayer) {
  MemoryHost host;
  SessionResult r = run_feature(host, tool_parameters(" .25 ", " .125 ", " 5 ", " .1 "),
                                {"1", "2,1", "0", "1", "0", ".125"});
  ASSERT_EQ(r.exit_status, 0) << r.screen;
  EXPECT_EQ(host.contents(kOutputPath),
            session_file({
                "(THIS FEATURE IS A  INSIDE  DIAMETER )",
                "(CENTER OF DIAMETER X,Y  2    1 )",
                "(START DIAMETER  0 )",
                "(END DIAMETER  1 )",
                "(START DEPTH  0 )",
                "(END DEPTH -.125 )",
                "(RADIAL INCREMENT  .1 )",
                "(DEPTH INCREMENT .125 )",
                "(MILL DIAMETER  .25 )",
                "G01 Z .1 F10",
                "G01 X 2  Y  1.175  F10",
                "M3",
                "G01 Z 0 F10",
                "G01 Z-.125 F1",
                "G02 X 2  Y 1.175 I 0 J -0.175 F 5 ",
                "G01 Y 1.275",
                "G02 X 2  Y 1.275 I 0 J -0.275 F 5 ",
                "G01 Y 1.375",
                "G02 X 2  Y 1.375 I 0 J -0.375 F 5 ",
                "G01 Z .1 F10",
                "M5",
                "(END OF FEATURE # 1 )",
            }));
}

// The disk fails under the second layer's first circle: the run stops with the report, and the
// file holds every block before that circle, the depth step and the return included.
TEST(CircularPocketInMemory, WriteFailingMidLayerKeepsTheBlocksBefore) {
  MemoryHost clean;
  ASSERT_EQ(run_feature(clean, kPocketTool, kPocket).exit_status, 0);
  const WriteAt circle = write_beginning(clean, "G02 X", 2);
  MemoryHost failing;
  failing.fail(MemoryHost::Op::write, EIO, "PART1.TXT", circle.index);
  SessionResult r = run_feature(failing, kPocketTool, kPocket);
  expect_report(r, "Device I/O error");
  const std::string kept = failing.contents(kOutputPath);
  EXPECT_EQ(kept, clean.contents(kOutputPath).substr(0, circle.offset));
  EXPECT_TRUE(kept.ends_with("G01 Z -.300 F1\r\nG01 Y 2.250\r\n")) << kept;
  EXPECT_FALSE(contains(r.screen, "FINISHED CREATING CODE")) << r.screen;
  EXPECT_EQ(failing.open_descriptors(), 0);
}

}  // namespace
}  // namespace wux_test
