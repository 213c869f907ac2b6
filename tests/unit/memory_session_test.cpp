// Whole sessions in one process on the in-memory host: the G-code file byte for byte, the one
// write per block, the output file reopened for append after another file was used, and faults
// that the disk would never give on cue.
#include <gtest/gtest.h>

#include "support/expected_gcode.h"
#include "support/memory_session.h"

namespace wux_test {
namespace {

const std::string kOutput = "/work/PART1.TXT";
const std::string kParameters = "/work/WUXPARAM.PAR";
// Tool 0.25, vertical increment 0.125, feed 5, radial increment 0.5.
const std::string kHalfStep =
    parameter_line({" .25 ", " 10 ", " .125 ", " 5 ", " .5 ", " 0 ", " 0 ", " 0 "});

TEST(MemorySession, RectangularPocketGivesTheExpectedFileAndCount) {
  MemoryHost host;
  host.put(kParameters, kHalfStep);
  SessionResult r = run_in_memory(host, answers({"PART1", "7", "0,0", "2,1", "0", ".25", "0"}));
  EXPECT_EQ(r.exit_status, 0) << r.screen;
  std::string expected = expected_on_memory_date("rect_worked.TXT");
  EXPECT_EQ(host.contents(kOutput), expected);
  EXPECT_TRUE(contains(r.screen, "\n         " + std::to_string(line_count(expected)) +
                                     "  LINES WRITTEN TO PART1.TXT\n"))
      << r.screen;
  EXPECT_EQ(host.open_descriptors(), 0);
  EXPECT_EQ(host.contents(kParameters), kHalfStep);
}

// The work per block is one write: a pocket many times larger costs the same number of every
// other host call (opens, listings, positions, cuts), and each block's write is whole lines.
TEST(MemorySession, EachBlockIsOneWriteOfWholeLinesAndNothingElse) {
  auto session = [](const std::string& corner, MemoryHost& host) {
    host.put(kParameters, kHalfStep);
    return run_in_memory(host, answers({"PART1", "7", "0,0", corner, "0", ".25", "0"}));
  };
  MemoryHost small, large;
  ASSERT_EQ(session("2,1", small).exit_status, 0);
  ASSERT_EQ(session("40,30", large).exit_status, 0);
  ASSERT_GT(large.write_sizes().size(), 5 * small.write_sizes().size());
  using Op = MemoryHost::Op;
  for (Op op : {Op::open, Op::read, Op::truncate, Op::info, Op::sync, Op::close, Op::list,
                Op::rename, Op::remove, Op::cwd}) {
    EXPECT_EQ(large.calls(op), small.calls(op)) << static_cast<int>(op);
  }
  // Nothing was carried over from one block to the next: the writes add up to the file, and each
  // ends a line.
  const std::string file = large.contents(kOutput);
  long long at = 0;
  for (long long size : large.write_sizes()) {
    at += size;
    ASSERT_EQ(file.substr(static_cast<std::size_t>(at) - 2, 2), "\r\n");
  }
  EXPECT_EQ(at, static_cast<long long>(file.size()));
}

// The parameter menu uses its file while the output file is closed; the next block reopens the
// output file for append and goes on at its end.
TEST(MemorySession, OutputFileGoesOnAfterTheParameterMenu) {
  MemoryHost straight, with_menu;
  straight.put(kParameters, kExampleParameters);
  with_menu.put(kParameters, kExampleParameters);
  ASSERT_EQ(run_in_memory(straight, answers({"PART1", "8", "1.5,2", "8", "3,4", "0"})).exit_status,
            0);
  SessionResult r =
      run_in_memory(with_menu, answers({"PART1", "8", "1.5,2", "9", "2", "12", "8", "3,4", "0"}));
  ASSERT_EQ(r.exit_status, 0) << r.screen;
  EXPECT_EQ(with_menu.contents(kOutput), straight.contents(kOutput));
  EXPECT_EQ(with_menu.contents(kParameters),
            parameter_line({" .25 ", " 12 ", " .05 ", " 5 ", " .125 ", " 0 ", " 0 ", " 0 "}));
  EXPECT_EQ(with_menu.paths(), (std::vector<std::string>{kOutput, kParameters}));
  EXPECT_EQ(with_menu.open_descriptors(), 0);
}

// A write that fails, whole or part-way, stops the run; the file keeps every block finished
// before it and nothing of the failing one.
TEST(MemorySession, FailedWriteLeavesTheFinishedBlocksOnly) {
  const std::string typed = answers({"PART1", "8", "1.5,2", "0"});
  MemoryHost full_run;
  full_run.put(kParameters, kExampleParameters);
  ASSERT_EQ(run_in_memory(full_run, typed).exit_status, 0);
  const std::string whole = full_run.contents(kOutput);
  const std::vector<long long>& blocks = full_run.write_sizes();
  ASSERT_GE(blocks.size(), 4u);

  for (std::size_t failing = 1; failing < blocks.size(); ++failing) {
    SCOPED_TRACE("block " + std::to_string(failing));
    long long before = 0;
    for (std::size_t i = 0; i < failing; ++i) before += blocks[i];
    // The disk refuses the block outright, or takes half of it before it is full.
    MemoryHost refused, half;
    refused.put(kParameters, kExampleParameters);
    refused.fail(MemoryHost::Op::write, EIO, "PART1.TXT", static_cast<int>(failing));
    half.put(kParameters, kExampleParameters);
    half.set_file_size_limit(before + blocks[failing] / 2);
    SessionResult r1 = run_in_memory(refused, typed);
    SessionResult r2 = run_in_memory(half, typed);
    EXPECT_EQ(r1.exit_status, 1);
    EXPECT_TRUE(contains(r1.screen, "\nDevice I/O error in module WUXV2    at address "))
        << r1.screen;
    EXPECT_EQ(r2.exit_status, 1);
    EXPECT_TRUE(contains(r2.screen, "\nDisk full in module WUXV2    at address ")) << r2.screen;
    EXPECT_EQ(refused.contents(kOutput), whole.substr(0, static_cast<std::size_t>(before)));
    EXPECT_EQ(half.contents(kOutput), whole.substr(0, static_cast<std::size_t>(before)));
    EXPECT_EQ(refused.open_descriptors(), 0);
    EXPECT_EQ(half.open_descriptors(), 0);
  }
}

// A file is read in pieces as far as its numbers go, never whole: eight numbers followed by
// megabytes of anything cost one read.
TEST(MemorySession, ParameterFileIsReadOnlyAsFarAsItsNumbers) {
  MemoryHost host;
  host.put(kParameters, kExampleParameters + std::string(8 << 20, 'x'));
  SessionResult r = run_in_memory(host, answers({"PART1", "0"}));
  EXPECT_EQ(r.exit_status, 0) << r.screen;
  EXPECT_EQ(host.calls(MemoryHost::Op::read, "WUXPARAM.PAR"), 1);
}

}  // namespace
}  // namespace wux_test
