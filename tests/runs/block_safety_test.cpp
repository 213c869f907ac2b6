// An error stop while a block is being built leaves nothing of that block in the output file:
// the file holds whole blocks only, every one finished before the stop.
#include <gtest/gtest.h>

#include "support/expected_gcode.h"
#include "support/run_harness.h"

namespace wux_test {
namespace {

TEST(BlockSafety, OverflowInsideABlockDropsTheWholeBlock) {
  RunDir dir;
  dir.write_parameters(
      parameter_line({" .25 ", " 10 ", " .05 ", " 5 ", " 1E+38 ", " 0 ", " 0 ", " 0 "}));
  // The entry block's second line needs 1E+38 / 2 + 3.4E+38, beyond the single-precision range;
  // its first line, "G01 Z .1 F10", must not reach the file on its own.
  RunResult r = dir.run(answers({"PART1", "1", "0,3.4E38", "1E38", "3E38", "0", ".1"}),
                        limit_endless_run);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(contains(r.screen, "\nOverflow in module WUXV2    at address ")) << r.screen;
  std::string file = dir.read("PART1.TXT");
  EXPECT_EQ(line_count(file), 2u + 9u) << file;
  EXPECT_TRUE(file.ends_with("(MILL DIAMETER  .25 )\r\n")) << file;
}

TEST(BlockSafety, ARunWhoseScreenHasGoneStillFinishesItsFile) {
  RunDir dir;
  dir.write_parameters();
  // Standard output is a pipe that nobody reads any more.
  RunResult r = dir.run(answers({"PART1", "8", "1.5,2", "0"}), [] {
    int ends[2];
    if (::pipe(ends) != 0) ::_exit(125);
    ::dup2(ends[1], 1);
    ::close(ends[0]);
    ::close(ends[1]);
  });
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(line_count(dir.read("PART1.TXT")), 2u + 8u + 3u);
}

}  // namespace
}  // namespace wux_test
