// Whole runs that meet files which are no regular files, and a full disk while the parameter
// menu rewrites WUXPARAM.PAR: a report at once, status 1, and the old settings kept.
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "support/run_harness.h"

namespace wux_test {
namespace {

const std::string kAccessError = "\nPath/File access error in module WUXV2    at address ";

// A run that must end by itself, and quickly; a run that hangs is killed by the CPU limit or,
// reading a FIFO that no one writes, by the alarm.
RunResult quick_run(const RunDir& dir, const std::string& typed) {
  auto start = std::chrono::steady_clock::now();
  RunResult r = dir.run(typed, [] {
    rlimit cpu{5, 5};
    ::setrlimit(RLIMIT_CPU, &cpu);
    ::alarm(10);
  });
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  return r;
}

TEST(FileSafety, EndlessDeviceAsDataOrParameterFileIsRefusedAtOnce) {
  {
    SCOPED_TRACE("path data file");
    RunDir dir;
    dir.write_parameters();
    fs::create_symlink("/dev/zero", dir / "PATH1.TXT");
    RunResult r = quick_run(dir, answers({"PART1", "6", "2", "PATH1", "0"}));
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(contains(r.screen, kAccessError)) << r.screen;
    EXPECT_EQ(dir.read("PART1.TXT"), header("PART1.TXT"));
  }
  {
    SCOPED_TRACE("parameter file");
    RunDir dir;
    fs::create_symlink("/dev/zero", dir / "WUXPARAM.PAR");
    RunResult r = quick_run(dir, answers({"PART1", "0"}));
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(contains(r.screen, kAccessError)) << r.screen;
  }
}

TEST(FileSafety, FifoIsRefusedWithoutWaiting) {
  // As the data file nobody writes into it; as the output file nobody reads from it.
  struct Case {
    std::string fifo;
    std::string typed;
  };
  const Case cases[] = {
      {"PATH1.TXT", answers({"PART1", "6", "2", "PATH1", "0"})},
      {"PART2.TXT", answers({"PART2", "0"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fifo);
    RunDir dir;
    dir.write_parameters();
    ASSERT_EQ(::mkfifo((dir / c.fifo).c_str(), 0644), 0);
    RunResult r = quick_run(dir, c.typed);
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(contains(r.screen, kAccessError)) << r.screen;
  }
}

TEST(FileSafety, FullDiskDuringTheParameterRewriteKeepsTheOldFile) {
  RunDir dir;
  // The old settings in a layout of their own, so that a rewrite of any kind would show.
  const std::string old_file = ".25,10,.05,5,.125,0,0,0\r\n";
  dir.write_parameters(old_file);
  // Room for the output file (header 27 bytes, closing lines 20), not for the 112 bytes of the
  // rewritten parameter line.
  // The screen comes through a pipe, which the limit does not reach.
  PipedRun run(dir, [] {
    rlimit limit{80, 80};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  ASSERT_TRUE(run.type(answers({"PART1", "9", "3", "0.1", "0"})));
  RunResult r = run.finish();
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(contains(r.screen, "\nDisk full in module WUXV2    at address ")) << r.screen;
  EXPECT_EQ(dir.read("WUXPARAM.PAR"), old_file);
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path())) names.insert(e.path().filename());
  EXPECT_EQ(names, (std::set<std::string>{"PART1.TXT", "WUXPARAM.PAR"}));
}

TEST(FileSafety, ParameterRewriteThroughALinkKeepsTheLink) {
  RunDir dir;
  fs::create_directory(dir / "shared");
  dir.write("shared/TOOL.PAR", kExampleParameters);
  fs::create_symlink("shared/TOOL.PAR", dir / "WUXPARAM.PAR");
  RunResult r = dir.run(answers({"PART1", "9", "3", "0.1", "0"}));
  EXPECT_EQ(r.exit_status, 0) << r.screen;
  EXPECT_TRUE(fs::is_symlink(dir / "WUXPARAM.PAR"));
  EXPECT_EQ(dir.read("shared/TOOL.PAR"),
            parameter_line({" .25 ", " 10 ", " .1 ", " 5 ", " .125 ", " 0 ", " 0 ", " 0 "}));
  EXPECT_FALSE(fs::exists(dir / "shared/TOOL.PAR.new"));
}

}  // namespace
}  // namespace wux_test
