// The path (main-menu choice 6) in memory: points typed at the console, and points read from a
// data file in the memory host (its numbers across the pieces the file is read in, a row of no
// known segment type); the refusals; and faults of the data file and of the output file.
#include <gtest/gtest.h>

#include "support/feature_session.h"
#include "support/screen_texts.h"

namespace wux_test {
namespace {

using Op = MemoryHost::Op;

// Tool 0.25, vertical increment 0.125, feed 5, radial increment 0.125.
const std::string kPathTool = tool_parameters(" .25 ", " .125 ", " 5 ", " .125 ");


std::string segment_question(int k) {
  return "         END POINT OF PREVIOUS SEGMENT\n"
         "         IS START OF NEXT SEGMENT\n"
         "         IS SEGMENT TO POINT  " +
         std::to_string(k) +
         " \n"
         "                 1 LINE\n"
         "                 2 ARC\n"
         "? \n"
         "         ENTER ENDPOINT X,Y? \n";
}

// Three points typed: (0, 0), a line to (1, 0), a clockwise arc to (1, 1) about (1, 0.5).
const std::vector<std::string> kTyped = {"6", "1", "3", "0,0", "1", "1,0", "2", "1,1", "0,.5",
                                         "0", ".2"};

// Two layers, -0.125 and, after a partial step, -0.2; the second layer runs on from the last
// point. The approach stands before the plunge, written as soon as point 1 was typed.
TEST(PathInMemory, TypedPointsCutInTwoLayers) {
  MemoryHost host;
  SessionResult r = run_feature(host, kPathTool, kTyped);
  ASSERT_EQ(r.exit_status, 0) << r.screen;
  const std::string expected = session_file({
      "G01 X0.000 Y 0.000 F10",
      "M3",
      "G01 Z 0 F10",
      "G01 Z-.125 F1",
      "G01 X 1.000 Y 0.000 F5.000",
      "G02 X 1.000 Y 1.000 I  0.000 J  0.500 F5.000",
      "(PARTIAL DEPTH INCREMENT)",
      "(NEW DEPTH =-.2  )",
      "G01 Z -.200 F1",
      "G01 X 1.000 Y 0.000 F5.000",
      "G02 X 1.000 Y 1.000 I  0.000 J  0.500 F5.000",
      "G01 Z .1 F10",
      "M5",
      "(END OF FEATURE # 1 )",
  });
  EXPECT_EQ(host.contents(kOutputPath), expected);
  EXPECT_TRUE(contains(r.screen, kChosen + kPathSubmenu +
                                     "         TOOL DIAMETER IS  .25 \n"
                                     "         HOW MANY POINTS (MAX 5)? \n"
                                     "         POINT 1 X,Y ? \n" +
                                     segment_question(2) + segment_question(3) + "ENTER I,J? \n" +
                                     kDepthPrompts + kCheckingDepth + "        NEW DEPTH-.2 \n" +
                                     finished_feature(1)))
      << r.screen;
  EXPECT_TRUE(contains(r.screen, summary_line(line_count(expected)))) << r.screen;
}

// Four points, start Z -0.05, finish Z -0.125, increment 0.05: a line, a counter-clockwise arc,
// and a row of type 5, which writes nothing and is named on the screen in each layer.
const std::string kContourHead = "4,-.05,-.125,.05\r\n";
const std::string kContourRecords = crlf({"1,0,0,0,0", "1,2,0,0,0", "3,2,2,0,1", "5,0,2,0,0"});
const std::vector<std::string> kFromFile = {"6", "2", "Contour"};

const std::string kContourFile = session_file({
    "G01 X0.000 Y 0.000 F10",
    "M3",
    "G01 Z 0 F10",
    "G01 Z-.100 F1",
    "G01 X 2.000 Y 0.000 F5.000",
    "G03 X 2.000 Y 2.000 I  0.000 J  1.000 F5.000",
    "(PARTIAL DEPTH INCREMENT)",
    "(NEW DEPTH =-.125  )",
    "G01 Z -.125 F1",
    "G01 X 2.000 Y 0.000 F5.000",
    "G03 X 2.000 Y 2.000 I  0.000 J  1.000 F5.000",
    "G01 Z .1 F10",
    "M5",
    "(END OF FEATURE # 1 )",
});

// The data file lies on the host as contour.txt and is typed as Contour. Its four head numbers
// are shown in print zones; its increment is the one the main menu shows afterwards.
TEST(PathInMemory, DataFileWithARowOfNoKnownType) {
  MemoryHost host;
  host.put("/work/contour.txt", kContourHead + kContourRecords);
  SessionResult r = run_feature(host, kPathTool, kFromFile);
  ASSERT_EQ(r.exit_status, 0) << r.screen;
  EXPECT_EQ(host.contents(kOutputPath), kContourFile);
  EXPECT_TRUE(contains(r.screen, kPathSubmenu +
                                     "         INPUT DATA FILE NAME ? \n"
                                     " 4 " + std::string(11, ' ') + "-.05 " + std::string(9, ' ') +
                                     "-.125 " + std::string(8, ' ') + " .05 \n" +
                                     "ERROR IN INPUT FILE\n" +
                                     kCheckingDepth + "        NEW DEPTH-.125 \n" +
                                     "ERROR IN INPUT FILE\n" + finished_feature(1) +
                                     "\n         CURRENT TOOL DIAMETER IS  .25 \n"
                                     "         CURRENT HORIZONTAL FEED RATE IS  5 \n"
                                     "         CURRENT VERTICAL FEED RATE IS  10 \n"
                                     "         CURRENT VERTICAL INCREMENT IS  .05 \n"))
      << r.screen;
  EXPECT_EQ(host.open_descriptors(), 0);
}

// The same numbers far apart: a number and a carriage return with its line feed each lie across
// the edge of two pieces in which the file is read. The path is the same.
TEST(PathInMemory, NumbersAcrossTheReadPiecesReadTheSame) {
  std::string contents = "4 ";
  contents += std::string(4094 - contents.size(), ' ') + "-.05,-.125,.05";
  contents += std::string(8191 - contents.size(), ' ') + "\r\n" + kContourRecords;
  ASSERT_EQ(contents.substr(4090, 8), "    -.05");
  ASSERT_EQ(contents.substr(8190, 3), " \r\n");
  MemoryHost host;
  host.put("/work/contour.txt", contents);
  SessionResult r = run_feature(host, kPathTool, kFromFile);
  ASSERT_EQ(r.exit_status, 0) << r.screen;
  EXPECT_EQ(host.contents(kOutputPath), kContourFile);
  EXPECT_GE(host.calls(Op::read, "contour.txt"), 3);
}

// A data file that fails under a read (the first piece, or the third after two were taken), or
// that holds fewer records than it announces, stops the run before anything of the path is
// written: the file keeps its header alone.
TEST(PathInMemory, DataFileThatFailsOrEndsEarlyWritesNothingOfThePath) {
  std::string padded = kContourHead + std::string(9000, ' ') + kContourRecords;
  struct Case {
    std::string contents;
    int failing_read;  // -1: no fault
    std::string error;
  };
  const Case cases[] = {
      {kContourHead + kContourRecords, 0, "Device I/O error"},
      {padded, 2, "Device I/O error"},
      {kContourHead + crlf({"1,0,0,0,0", "1,2,0,0,0", "3,2,2,0,1"}), -1,
       "Input past end of file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing_read);
    MemoryHost host;
    host.put("/work/contour.txt", c.contents);
    if (c.failing_read >= 0) host.fail(Op::read, EIO, "contour.txt", c.failing_read);
    SessionResult r = run_feature(host, kPathTool, kFromFile);
    expect_report(r, c.error);
    EXPECT_EQ(host.contents(kOutputPath), crlf({"(PART1.TXT)", kMemoryDateLine}));
    EXPECT_EQ(host.open_descriptors(), 0);
  }
}

// Refusals: a data file whose increment would never end the layers is refused once its head is
// read, before its records (a count of 30000 would not even fit the table); a typed count below
// 1 is asked again.
TEST(PathInMemory, EndlessLayersAndEmptyPathsAreRefused) {
  MemoryHost from_file;
  from_file.put("/work/contour.txt", "30000,0,-.25,0\r\n");
  SessionResult r = run_feature(from_file, kPathTool, kFromFile);
  ASSERT_EQ(r.exit_status, 0) << r.screen;
  EXPECT_EQ(from_file.contents(kOutputPath), untouched_file());
  EXPECT_TRUE(contains(r.screen, " 30000 " + std::string(7, ' ') + " 0 " + std::string(11, ' ') +
                                     "-.25 " + std::string(9, ' ') + " 0 \n" +
                                     "         VERTICAL INCREMENT MUST BE ABOVE ZERO\n" +
                                     kMenuAgain))
      << r.screen;

  MemoryHost typed;
  r = run_feature(typed, kPathTool, {"6", "1", "0", ".5", "1", "0,0", "0", ".125"});
  ASSERT_EQ(r.exit_status, 0) << r.screen;
  const std::string ask_count = "         HOW MANY POINTS (MAX 5)? \n";
  const std::string refused = "         A PATH NEEDS AT LEAST ONE POINT\n";
  EXPECT_TRUE(contains(r.screen, ask_count + refused + ask_count + refused + ask_count +
                                     "         POINT 1 X,Y ? \n" + kDepthPrompts))
      << r.screen;
  // One point: the layers are depth steps at the start point only.
  EXPECT_EQ(typed.contents(kOutputPath),
            session_file({"G01 X0.000 Y 0.000 F10", "M3", "G01 Z 0 F10", "G01 Z-.125 F1",
                          "G01 Z .1 F10", "M5", "(END OF FEATURE # 1 )"}));
}

// At the console the approach is written before the segments are asked: when the disk fails
// under it, the run stops there and no segment is asked.
TEST(PathInMemory, WriteFailingUnderTheApproachStopsBeforeTheSegments) {
  MemoryHost host;
  host.fail(Op::write, EIO, "PART1.TXT", 1);
  SessionResult r = run_feature(host, kPathTool, kTyped);
  expect_report(r, "Device I/O error");
  EXPECT_EQ(host.contents(kOutputPath), crlf({"(PART1.TXT)", kMemoryDateLine}));
  EXPECT_TRUE(contains(r.screen, "         POINT 1 X,Y ? \n\nDevice I/O error")) << r.screen;
  EXPECT_FALSE(contains(r.screen, "END POINT OF PREVIOUS SEGMENT")) << r.screen;
}

}  // namespace
}  // namespace wux_test
