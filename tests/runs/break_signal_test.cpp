// Ctrl-C that comes as SIGINT while the program works (a long job, the screen scrolling) or
// waits for redirected input: the run ends as Break does, "*Break*" and status 130, between
// blocks, so that the output file holds whole blocks only.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <vector>

#include "support/expected_gcode.h"
#include "support/run_harness.h"

namespace wux_test {
namespace {

// A vertical increment of .0001: a horizontal line 10 deep takes tens of thousands of passes,
// some seconds of work.
const std::string kFineSteps =
    parameter_line({" .25 ", " 10 ", " .0001 ", " 5 ", " .125 ", " 0 ", " 0 ", " 0 "});

void limit_cpu() {
  struct rlimit cpu {30, 30};
  ::setrlimit(RLIMIT_CPU, &cpu);
}

// The lines of a CR LF file; false if its last line is not ended.
bool split_lines(const std::string& file, std::vector<std::string>& lines) {
  std::size_t from = 0;
  for (std::size_t at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", from)) {
    lines.push_back(file.substr(from, at - from));
    from = at + 2;
  }
  return from == file.size();
}

TEST(BreakSignal, SigintDuringALongJobBreaksBetweenBlocks) {
  RunDir dir;
  dir.write_parameters(kFineSteps);
  PipedRun run(dir, limit_cpu);
  ASSERT_TRUE(run.type(answers({"PART1", "2", "1,2", "4", "0", "10", "0"})));
  for (int pass = 0; pass < 300; ++pass) ASSERT_TRUE(run.wait_for("INC DEPTH")) << pass;
  run.send_signal(SIGINT);
  RunResult r = run.finish();
  EXPECT_EQ(r.exit_status, 130);
  ASSERT_TRUE(r.screen.ends_with("*Break*")) << r.screen.substr(r.screen.size() - 200);
  EXPECT_FALSE(contains(r.screen, "LINES WRITTEN"));

  // The job was cut short, and only between blocks: every line is whole, and the two comment
  // lines of each depth step stand together (they are one block).
  std::vector<std::string> lines;
  ASSERT_TRUE(split_lines(dir.read("PART1.TXT"), lines));
  EXPECT_GT(lines.size(), 300u * 4);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "(END OF FEATURE # 1 )"), 0);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != "(FULL DEPTH INCREMENT)") continue;
    ASSERT_LT(i + 1, lines.size()) << "the file ends inside a block";
    EXPECT_TRUE(lines[i + 1].starts_with("(NEW DEPTH IS")) << i << ": " << lines[i + 1];
  }
}

TEST(BreakSignal, SigintWhileWaitingForRedirectedInputBreaksAtThePrompt) {
  RunDir dir;
  dir.write_parameters();
  PipedRun run(dir);
  ASSERT_TRUE(run.type(answers({"PART1"})));
  ASSERT_TRUE(run.wait_for("CHOOSE 0-9? "));
  run.send_signal(SIGINT);
  // The input stays open: the wait itself must end.
  EXPECT_TRUE(run.wait_for("*Break*")) << run.screen();
  RunResult r = run.finish();
  EXPECT_EQ(r.exit_status, 130);
  EXPECT_TRUE(r.screen.ends_with("         CHOOSE 0-9? *Break*")) << r.screen;
  EXPECT_EQ(dir.read("PART1.TXT"), header("PART1.TXT"));
}

TEST(BreakSignal, IgnoredSigintStaysIgnored) {
  RunDir dir;
  dir.write_parameters();
  PipedRun run(dir, [] { ::signal(SIGINT, SIG_IGN); });
  ASSERT_TRUE(run.type(answers({"PART1"})));
  ASSERT_TRUE(run.wait_for("CHOOSE 0-9? "));
  run.send_signal(SIGINT);
  ASSERT_TRUE(run.type(answers({"0"})));
  RunResult r = run.finish();
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(contains(r.screen, "LINES WRITTEN TO PART1.TXT")) << r.screen;
}

}  // namespace
}  // namespace wux_test
