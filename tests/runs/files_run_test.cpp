// Whole runs that meet the file rules: the error report and its exit status, bad and missing
// names, a full disk, an existing output file, names matched without case, and a killed run.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cctype>
#include <ctime>
#include <set>

#include "support/run_harness.h"

namespace wux_test {
namespace {

const std::string kClosingLines = crlf({"M5", "G00 X0 Y0", "M30"});

// The screen ends with the report of this error, and nothing follows it.
void expect_report(const std::string& screen, const std::string& error) {
  std::size_t at = screen.rfind("\n" + error + " in ");
  ASSERT_NE(at, std::string::npos) << screen;
  // The location: four upper-case hex digits, a colon, four more.
  const std::string form = "\n" + error + " in module WUXV2    at address ####:####\n";
  std::string report = screen.substr(at);
  bool fits = report.size() == form.size();
  for (std::size_t i = 0; fits && i < form.size(); ++i) {
    fits = form[i] == '#' ? std::isxdigit(static_cast<unsigned char>(report[i])) &&
                                !std::islower(static_cast<unsigned char>(report[i]))
                          : report[i] == form[i];
  }
  EXPECT_TRUE(fits) << report;
}

std::set<std::string> entries(const RunDir& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.path())) names.insert(e.path().filename());
  return names;
}

TEST(FilesRun, MissingParameterFileLeavesTheHeaderAndReports) {
  RunDir dir;
  RunResult r = dir.run(answers({"PART1", "0"}));
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(dir.read("PART1.TXT"), header("PART1.TXT"));
  expect_report(r.screen, "File not found");
  // The line end of the prompt's answer, then the report's own.
  EXPECT_NE(r.screen.find("? \n\nFile not found in "), std::string::npos) << r.screen;
}

TEST(FilesRun, BadAndMissingNamesStopBeforeAnyFileIsMade) {
  struct Case {
    std::string typed;
    std::string error;
  };
  const Case cases[] = {
      {"LONGNAME1", "Bad file name"},
      {"PART1.NC", "Bad file name"},
      {"", "Bad file name"},
      {"C:\\NOSUCH\\PART1", "Path not found"},
      {"OUTDIR", "Path/File access error"},  // OUTDIR.TXT is a directory
  };
  for (const Case& c : cases) {
    RunDir dir;
    dir.write_parameters();
    fs::create_directory(dir / "OUTDIR.TXT");
    RunResult r = dir.run(answers({c.typed, "0"}));
    EXPECT_EQ(r.exit_status, 1) << c.typed;
    expect_report(r.screen, c.error);
    EXPECT_EQ(entries(dir), (std::set<std::string>{"OUTDIR.TXT", "WUXPARAM.PAR"})) << c.typed;
    EXPECT_EQ(r.screen.find("LINES WRITTEN"), std::string::npos) << c.typed;
  }
}

TEST(FilesRun, FullDiskKeepsEveryFinishedBlockWhole) {
  RunDir dir;
  dir.write_parameters();
  // Room for the header (27 bytes) and "M5" (4), not for the end move and "M30" (16).
  PipedRun run(dir, [] {
    rlimit limit{40, 40};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  ASSERT_TRUE(run.type(answers({"PART1", "0"})));
  RunResult r = run.finish();
  EXPECT_EQ(r.exit_status, 1);
  expect_report(r.screen, "Disk full");
  EXPECT_EQ(dir.read("PART1.TXT"), header("PART1.TXT") + "M5\r\n");
}

TEST(FilesRun, ExistingOutputFileIsEmptiedAtTheStart) {
  RunDir dir;
  dir.write_parameters();
  dir.write("PART1.TXT", std::string(2000, 'x') + "\x1a");
  RunResult r = dir.run(answers({"PART1", "0"}));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(dir.read("PART1.TXT"), header("PART1.TXT") + kClosingLines);
}

TEST(FilesRun, LowerCaseFileOnDiskIsReusedInEitherCase) {
  for (std::string typed : {"PART1", "part1", "Part1"}) {
    RunDir dir;
    dir.write_parameters();
    dir.write("part1.txt", "old\r\n");
    RunResult r = dir.run(answers({typed, "0"}));
    EXPECT_EQ(r.exit_status, 0) << typed;
    EXPECT_EQ(entries(dir), (std::set<std::string>{"WUXPARAM.PAR", "part1.txt"})) << typed;
    EXPECT_EQ(dir.read("part1.txt"), header(typed + ".TXT") + kClosingLines) << typed;
  }
}

TEST(FilesRun, NewFileTakesTheUpperCaseName) {
  RunDir dir;
  dir.write_parameters();
  fs::create_directory(dir / "jobs");
  RunResult r = dir.run(answers({"jobs/part2", "0"}));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(dir.read("jobs/PART2.TXT"), header("jobs/part2.TXT") + kClosingLines);
}

TEST(FilesRun, KilledAtTheMainMenuLeavesTheFinishedBlock) {
  RunDir dir;
  dir.write_parameters();
  PipedRun run(dir);
  ASSERT_TRUE(run.type(answers({"PART1"})));
  ASSERT_TRUE(run.wait_for("CHOOSE 0-9? ")) << run.screen();
  run.send_signal(SIGKILL);
  RunResult r = run.finish();
  EXPECT_EQ(r.exit_status, 128 + SIGKILL);
  EXPECT_EQ(dir.read("PART1.TXT"), header("PART1.TXT"));
}

}  // namespace
}  // namespace wux_test
