// The built program's command line: --help, --version, and what a wrong command line gets
// (one usage line on standard error, status 2, nothing of the run started).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/command_run.h"

namespace wux_test {
namespace {

// The lines of a text, each without its line feed.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Text after the last line feed is dropped: "a\nb" gives only "a", and an empty text gives no
  // lines. The condition sets `end` before the body and the step use it.
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

TEST(CommandLineRun, HelpShowsEveryFormTheFilesAndTheStatuses) {
  RunDir dir;
  dir.write_parameters();
  // The answers would carry an ordinary run through to its end, so a program that ignored the
  // option would leave PART1.TXT behind for the directory check below.
  CommandResult help = run_command(dir, {"--help"}, answers({"PART1", "0"}));
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(help.out.rfind("Usage: wux [--record FILE] [--controller grbl|linuxcnc]\n", 0), 0u) << help.out;
  for (const char* part :
       {"wux check [--format=text|json] [--tool D] [--rapid RATE]\n                 [--no-stock] "
        "FILE...\n",
        "wux view FILE [-o OUT.svg] [--tool D] [--rapid RATE] [--no-stock]\n",
        "wux --help | --version\n", "  --record FILE  ", "WUXPARAM.PAR", "NAME.TXT", "NAME.txt",
        "Exit status:\n", "\n  0    ", "\n  1    ", "\n  2    ", "\n  130  ", "man wux"}) {
    EXPECT_TRUE(contains(help.out, part)) << part;
  }
  for (const std::string& line : lines_of(help.out)) EXPECT_LE(line.size(), 79u) << line;
  // Nothing of the run: no output file, no screen.
  EXPECT_EQ(names_in(dir), std::vector<std::string>{"WUXPARAM.PAR"});
}

TEST(CommandLineRun, VersionNamesTheVersionOfTheBanner) {
  RunDir dir;
  dir.write_parameters();
  CommandResult version = run_command(dir, {"--version"});
  EXPECT_EQ(version.exit_status, 0);
  EXPECT_EQ(version.out, "wux 2.4\n");
  EXPECT_EQ(version.err, "");
  // An ordinary run in the same directory supplies the banner; the version stands as a literal in
  // both expectations, so a new number must be entered in both.
  CommandResult run = run_command(dir, {}, answers({"PART1", "0"}));
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_TRUE(contains(run.out, "         WUX V 2.4 \n")) << run.out;
}

TEST(CommandLineRun, AWrongCommandLineGetsOneUsageLine) {
  // "--record" lacks its file name, and a valid "--help" after "--bogus" or "--" does not rescue
  // the line.
  const std::vector<std::vector<std::string>> wrong = {
      {"--bogus"}, {"-x"}, {"PART1"}, {"--record"}, {"--", "--help"}, {"--bogus", "--help"},
      {"--record", "R", "check"},
  };
  for (const auto& args : wrong) {
    SCOPED_TRACE(args.front());
    // A fresh directory for each case keeps a file left by one from failing the next.
    RunDir dir;
    dir.write_parameters();
    CommandResult result = run_command(dir, args, answers({"PART1", "0"}));
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.out, "");
    // Must stop the case on failure, since back() on an empty string is undefined. With the next
    // check it proves a single line feed, at the very end: "a\nb" passes here but fails there.
    ASSERT_EQ(lines_of(result.err).size(), 1u) << result.err;
    EXPECT_EQ(result.err.back(), '\n');
    EXPECT_EQ(result.err.rfind("wux: ", 0), 0u) << result.err;
    EXPECT_TRUE(contains(result.err, "; usage: wux [--record FILE] [--controller NAME] | wux check|view|convert ... | wux --help | wux --version\n"))
        << result.err;
    // Also shows that the record file "R" was not created.
    EXPECT_EQ(names_in(dir), std::vector<std::string>{"WUXPARAM.PAR"});
  }
}

}  // namespace
}  // namespace wux_test
