// The arc (main-menu choice 5) in memory: its dialogue and the passes there and back, the wider
// pictures of the pass lines, the refusal of a depth loop that would never end (the number stays
// used up), and a disk that fails under the pass back.
#include <gtest/gtest.h>

#include "support/feature_session.h"

namespace wux_test {
namespace {

// Tool 0.25, vertical increment 0.125, feed 7.5, radial increment 0.125.
const std::string kArcTool = tool_parameters(" .25 ", " .125 ", " 7.5 ", " .125 ");
// A quarter circle about (10, 0.5), clockwise from (9, 0.5) to (10, 1.5); depths 0.125, 0.375.
const std::vector<std::string> kQuarter = {"5", "10,.5", "9,.5", "10,1.5", ".125", ".375"};

// Two levels, -0.25 and -0.375: the G02 pass to the finish point, then the G03 pass back, each
// with the centre's offsets from where it begins.
TEST(ArcInMemory, QuarterCircleThereAndBack) {
  MemoryHost host;
  SessionResult r = run_feature(host, kArcTool, kQuarter);
  ASSERT_EQ(r.exit_status, 0) << r.screen;
  const std::string expected = session_file({
      "(THIS FEATURE IS AN ARC)",
      // After " 10 " and a blank, blanks up to column 28.
      "(CENTER AT  10  " + std::string(12, ' ') + " .5  )",
      "(STARTING AT X,Y = 9.000,0.500 )",
      "(FINISHING AT X,Y = %10.000,1.500 )",
      "(START DEPTH = -.125 )",
      "(FINISH DEPTH =-.375 )",
      "(DEPTH INCREMENT =  .125  )",
      "G01 X9.000 Y 0.500 F10",
      "M3",
      "G01 Z 0 F10",
      "G01 Z-.250 F1",
      "G02 X 10.000 Y  1.500 I  1.000 J  0.000 F7.5",
      "(FULL DEPTH INCREMENT)",
      "(NEW DEPTH IS-.375 )",
      "G01 Z -.375 F1",
      "G03 X  9.000 Y  0.500 I  0.000 J -1.000 F7.5",
      "G01 Z .1 F10",
      "M5",
      "(END OF FEATURE # 1 )",
  });
  EXPECT_EQ(host.contents(kOutputPath), expected);
  EXPECT_TRUE(contains(r.screen, kChosen +
                                     "         ADD AN ARC\n"
                                     "         CURRENT TOOL DIAMETER IS  .25 \n"
                                     "         ARC WIDTH = TOOL WIDTH\n"
                                     "         ENTER CENTER X,Y? \n"
                                     "         ENTER X,Y AT START ? \n"
                                     "         ENTER X,Y AT FINISH ? \n" +
                                     kDepthPrompts + kCheckingDepth +
                                     "        INC DEPTH-.375 \n" + finished_feature(1)))
      << r.screen;
  EXPECT_TRUE(contains(r.screen, summary_line(line_count(expected)))) << r.screen;
}

// One pass (the finish depth above the first step) with values too wide for the pictures: the
// header's "#.###" and the pass line's "##.###" and "#.#" each mark what does not fit.
TEST(ArcInMemory, OnePassWithValuesWiderThanThePictures) {
  MemoryHost host;
  SessionResult r = run_feature(host, tool_parameters(" .25 ", " .125 ", " 12 ", " .125 "),
                                {"5", "0,0", "-12.5,0", "0,12.5", "0", ".1"});
  ASSERT_EQ(r.exit_status, 0) << r.screen;
  EXPECT_EQ(host.contents(kOutputPath),
            session_file({
                "(THIS FEATURE IS AN ARC)",
                "(CENTER AT  0  " + std::string(13, ' ') + " 0  )",
                "(STARTING AT X,Y = %-12.500,0.000 )",
                "(FINISHING AT X,Y = 0.000,%12.500 )",
                "(START DEPTH = 0.000 )",
                "(FINISH DEPTH =-.100 )",
                "(DEPTH INCREMENT =  .125  )",
                "G01 X%-12.500 Y 0.000 F10",
                "M3",
                "G01 Z 0 F10",
                "G01 Z-.100 F1",
                "G02 X  0.000 Y 12.500 I 12.500 J  0.000 F%12.0",
                "G01 Z .1 F10",
                "M5",
                "(END OF FEATURE # 1 )",
            }));
}

// An increment of 0 is refused once the depths show that the passes would not end; the arc's
// number stays used up, so the line cut next (one pass at its finish depth, which needs no
// step) is feature 2.
TEST(ArcInMemory, EndlessDepthLoopIsRefusedAndItsNumberUsedUp) {
  MemoryHost host;
  SessionResult r =
      run_feature(host, tool_parameters(" .25 ", " 0 ", " 5 ", " .125 "),
                  {"5", "10,.5", "9,.5", "10,1.5", ".125", ".375", "2", "1,2", "4", ".1", ".1"});
  ASSERT_EQ(r.exit_status, 0) << r.screen;
  EXPECT_TRUE(contains(r.screen, "         ENTER X,Y AT FINISH ? \n" + kDepthPrompts +
                                     "         VERTICAL INCREMENT MUST BE ABOVE ZERO\n" +
                                     kMenuAgain))
      << r.screen;
  const std::string file = host.contents(kOutputPath);
  EXPECT_FALSE(contains(file, "ARC")) << file;
  EXPECT_TRUE(file.starts_with(crlf({"(PART1.TXT)", kMemoryDateLine, "(THIS IS FEATURE #  2 )"})))
      << file;
  EXPECT_TRUE(contains(r.screen, finished_feature(2))) << r.screen;
}

// No room for the pass back: "Disk full", and the file ends with the depth block before it.
TEST(ArcInMemory, DiskFullUnderThePassBackKeepsTheBlocksBefore) {
  MemoryHost clean;
  ASSERT_EQ(run_feature(clean, kArcTool, kQuarter).exit_status, 0);
  const WriteAt back = write_beginning(clean, "G03 X");
  MemoryHost full;
  full.fail(MemoryHost::Op::write, ENOSPC, "PART1.TXT", back.index);
  SessionResult r = run_feature(full, kArcTool, kQuarter);
  expect_report(r, "Disk full");
  const std::string kept = full.contents(kOutputPath);
  EXPECT_EQ(kept, clean.contents(kOutputPath).substr(0, back.offset));
  EXPECT_TRUE(kept.ends_with("G01 Z -.375 F1\r\n")) << kept;
  EXPECT_EQ(full.open_descriptors(), 0);
}

}  // namespace
}  // namespace wux_test
