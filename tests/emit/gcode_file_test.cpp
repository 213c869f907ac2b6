// The G-code output file in memory: created under the checked name with the typed name and the
// host's date in its header, replacing what was there; a line count that agrees with the file
// after every kind of feature; and the faults of creating, closing and reopening it.
#include <gtest/gtest.h>

#include "support/feature_session.h"

namespace wux_test {
namespace {

using Op = MemoryHost::Op;

TEST(GcodeFileInMemory, HeaderNamesTheFileAsTypedAndTheHostsDate) {
  struct Case {
    std::string typed;
    wux::CalendarDay day;
    std::string path;        // on the host
    std::string date_line;
  };
  const Case cases[] = {
      {"part1", {1999, 12, 31}, "/work/PART1.TXT", "(12-31-1999)"},
      {"Job", {2000, 1, 1}, "/work/JOB.TXT", "(01-01-2000)"},
      {"/work/a", {1991, 3, 7}, "/work/A.TXT", "(03-07-1991)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    MemoryHost host;
    host.put(kParameterPath, kExampleParameters);
    host.put(c.path, "(OLD FILE)\r\nG01 X 9.000 Y 9.000 F5.000\r\n");  // replaced, not extended
    host.set_today(c.day);
    SessionResult r = run_in_memory(host, answers({c.typed, "0"}));
    ASSERT_EQ(r.exit_status, 0) << r.screen;
    EXPECT_EQ(host.contents(c.path),
              crlf({"(" + c.typed + ".TXT)", c.date_line, "M5", "G00 X0 Y0", "M30"}));
    EXPECT_TRUE(contains(r.screen, "\n         5  LINES WRITTEN TO " + c.typed + ".TXT\n"))
        << r.screen;
  }
}

// Every kind of feature in one session, the path read from a data file, the parameter menu and a
// path left at its submenu among them: the summary counts the lines of the file, which are whole
// CR LF lines, and the features that end through the depth steps end with their own numbers.
TEST(GcodeFileInMemory, CountAgreesWithTheFileAfterEveryKindOfFeature) {
  MemoryHost host;
  host.put("/work/PATH1.TXT", crlf({"3, 0, -0.25, 0.125", "1, 0, 0, 0, 0", "1, 0, 2, 0, 0",
                                    "2, 0, 0, 0, -1"}));
  SessionResult r = run_feature(
      host, kExampleParameters,
      {"1", "2,1", "0", ".5", "0", ".05",         // 1: circular pocket
       "2", "1,2", "4", "0", ".05",               // 2: horizontal line
       "3", "1,2", ".5", "0", ".05",              // 3: vertical line
       "4", "0,0", "1,1", "0", ".05",             // 4: point to point
       "5", "1,1", "0,1", "1,2", "0", ".05",      // 5: arc
       "6", "2", "PATH1",                         // 6: path from the data file
       "7", "0,0", "2,1", "0", ".25",             // 7: rectangular pocket
       "8", "1.5,2",                              // 8: drill point
       "9", "0",                                  //    parameter menu, no number used
       "6", "3",                                  // 9: path left at its submenu
       "8", "0,0"});                              // 10: drill point
  ASSERT_EQ(r.exit_status, 0) << r.screen;
  const std::string file = host.contents(kOutputPath);
  EXPECT_TRUE(contains(r.screen, summary_line(line_count(file)))) << r.screen;
  EXPECT_EQ(occurrences(file, "\n"), line_count(file));
  EXPECT_EQ(occurrences(file, "\r"), line_count(file));
  EXPECT_TRUE(file.ends_with("M5\r\nG00 X0 Y0\r\nM30\r\n"));
  for (int n = 1; n <= 7; ++n)
    EXPECT_EQ(occurrences(file, "(END OF FEATURE # " + std::to_string(n) + " )\r\n"), 1u) << n;
  EXPECT_EQ(occurrences(file, "(END OF FEATURE #"), 7u);
  EXPECT_EQ(host.open_descriptors(), 0);
}

// The header is a block like any other: when the disk takes only part of it, the part is cut
// off again, and the file is left empty.
TEST(GcodeFileInMemory, HeaderThatDoesNotFitLeavesAnEmptyFile) {
  MemoryHost host;
  host.set_file_size_limit(10);
  SessionResult r = run_feature(host, kExampleParameters, {});
  expect_report(r, "Disk full");
  EXPECT_TRUE(host.exists(kOutputPath));
  EXPECT_EQ(host.contents(kOutputPath), "");
  EXPECT_EQ(host.open_descriptors(), 0);
}

// The output file gives way to the path data file and is opened again for the path's first
// block. When its close or that new open fails, the run stops there, and the file keeps the
// drill point cut before.
TEST(GcodeFileInMemory, OutputFileThatCannotBeClosedOrReopenedKeepsItsBlocks) {
  struct Fault {
    Op op;
    int err;
    int skip;  // the output file's earlier calls of op
    std::string error;
  };
  const Fault faults[] = {
      // Closed once for the parameter file at the start; the next close is for the data file.
      {Op::close, EIO, 1, "Device I/O error"},
      // Opened at the start and again for the drill's first block; then after the data file.
      {Op::open, EMFILE, 2, "Too many files"},
  };
  const std::string drill = crlf({"G01 Z .1 F10", "M5", "G01 X1.000 Y 1.000 F10", "M3",
                                  "G01 Z 0 F10", "G01 Z-.050 F1", "G01 Z .1 F10", "M5"});
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.error);
    MemoryHost host;
    host.put("/work/PATH1.TXT", crlf({"1,0,-.1,.1", "1,0,0,0,0"}));
    host.fail(f.op, f.err, "PART1.TXT", f.skip);
    SessionResult r =
        run_feature(host, kExampleParameters, {"8", "1,1", "6", "2", "PATH1", "8", "2,2"});
    expect_report(r, f.error);
    EXPECT_EQ(host.contents(kOutputPath), crlf({"(PART1.TXT)", kMemoryDateLine}) + drill);
    EXPECT_EQ(host.open_descriptors(), 0);
  }
}

// At the end the file is flushed before the count is shown; a close that fails after it is
// still reported, and the run ends as failed.
TEST(GcodeFileInMemory, CloseFailingAtTheEndIsReportedAfterTheCount) {
  MemoryHost host;
  host.fail(Op::close, EIO, "PART1.TXT", 1);
  host.put(kParameterPath, kExampleParameters);
  SessionResult r = run_in_memory(host, answers({"PART1", "0"}));
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(contains(r.screen, summary_line(5) +
                                     "\nDevice I/O error in module WUXV2    at address "))
      << r.screen;
  EXPECT_EQ(host.calls(Op::sync, "PART1.TXT"), 1);
  EXPECT_EQ(host.contents(kOutputPath), crlf({"(PART1.TXT)", kMemoryDateLine, "M5", "G00 X0 Y0",
                                              "M30"}));
}

}  // namespace
}  // namespace wux_test
