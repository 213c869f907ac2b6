// wux --record FILE with redirected input: the record holds every line read, as read, and
// replays the same job; it is complete after an error report; it is never the G-code file; and
// a record that cannot be created stops WUX before the run starts.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/command_run.h"
#include "support/expected_gcode.h"

namespace wux_test {
namespace {

TEST(AnswerRecord, ARecordThatCannotBeCreatedStopsBeforeTheRun) {
  struct Case {
    const char* what;
    std::string name;
    std::string reason;
  };
  const Case cases[] = {
      {"a directory that is missing", "NOSUCH/answers", "No such file or directory"},
      {"an empty name", "", "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunDir dir;
    dir.write_parameters();
    CommandResult result = run_command(dir, {"--record", c.name}, answers({"PART1", "0"}));
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.out, "") << "the run started";
    EXPECT_EQ(result.err, "wux: cannot create record file '" + c.name + "': " + c.reason + "\n");
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"WUXPARAM.PAR"}));
  }
}

TEST(AnswerRecord, ANameThatIsThereAlreadyIsRefusedAndLeftAsItWas) {
  // Whatever the name is: the parameter file, a path data file, a directory, a FIFO (refused at
  // once, never waited on), a link to a file elsewhere, or a link that leads nowhere.
  for (const char* name : {"WUXPARAM.PAR", "path1.txt", ".", "fifo", "link", "dangling"}) {
    SCOPED_TRACE(name);
    RunDir dir;
    dir.write_parameters();
    dir.write("path1.txt", "3\r\n");
    dir.write("target", "kept\n");
    ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("target", (dir / "link").c_str()), 0);
    ASSERT_EQ(::symlink("nowhere", (dir / "dangling").c_str()), 0);
    CommandResult result = run_command(dir, {"--record", name}, answers({"PART1", "0"}));
    EXPECT_EQ(result.exit_status, 2);
    EXPECT_EQ(result.out, "") << "the run started";
    EXPECT_EQ(result.err, std::string("wux: ") + name + " exists; remove it or name another\n");
    EXPECT_EQ(dir.read("WUXPARAM.PAR"), kExampleParameters);
    EXPECT_EQ(dir.read("path1.txt"), "3\r\n");
    EXPECT_EQ(dir.read("target"), "kept\n");
    EXPECT_EQ(names_in(dir), (std::vector<std::string>{"WUXPARAM.PAR", "dangling", "fifo",
                                                       "link", "path1.txt", "target"}));
  }
}

TEST(AnswerRecord, TheRecordOfARedirectedRunReplaysTheSameJob) {
  // The home position set through the parameter menu with a line asked again, a number that is
  // no choice, ending with a carriage return of its own, a horizontal line in two passes, and the
  // end move to the home position.
  const std::string input = answers({"PART1", "9", "6", "3 4", "1.5,-2.25", "9", "7", "1",
                                     "10\r\r", "2", "1,1", "3", ".1", ".2", "0"});
  RunDir recorded;
  recorded.write_parameters();
  CommandResult first = run_command(recorded, {"--record", "job.answers"}, input);
  ASSERT_EQ(first.exit_status, 0) << first.out;
  EXPECT_EQ(first.err, "");
  // Every line as it was read, the bad one too: input read back gives the same lines.
  EXPECT_EQ(recorded.read("job.answers"), input);

  RunDir replayed;
  replayed.write_parameters();
  CommandResult second = run_command(replayed, {}, recorded.read("job.answers"));
  ASSERT_EQ(second.exit_status, 0) << second.out;
  EXPECT_EQ(with_date_placeholder(replayed.read("PART1.TXT")),
            with_date_placeholder(recorded.read("PART1.TXT")));
  EXPECT_EQ(replayed.read("WUXPARAM.PAR"), recorded.read("WUXPARAM.PAR"));
  // Neither run echoes: the screens are the same too, and the record changed nothing of it.
  EXPECT_EQ(second.out, first.out);
  EXPECT_EQ(run_command(replayed, {}, input).out, first.out);
}

TEST(AnswerRecord, TheRecordIsCompleteAfterAnErrorReport) {
  struct Case {
    const char* what;
    bool parameters;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"no parameter file", false, {"PART1", "0"}},
      {"input past its end", true, {"PART1", "2", "1,1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RunDir dir;
    if (c.parameters) dir.write_parameters();
    std::string input;
    for (const std::string& line : c.lines) input += line + "\n";
    CommandResult result = run_command(dir, {"--record", "answers"}, input);
    EXPECT_EQ(result.exit_status, 1);
    const std::string wanted = c.parameters ? input : "PART1\n";
    EXPECT_EQ(dir.read("answers"), wanted);
  }
}

TEST(AnswerRecord, ARecordThatCannotGrowStopsTheRunWithWholeLinesKept) {
  // The file-size limit lets the G-code file's header and the first answers through, not the
  // long one: the run stops at that prompt, and the record keeps none of the line it could not
  // take whole. The screen goes through a pipe, which the limit does not reach.
  RunDir dir;
  dir.write_parameters();
  PipedRun run(
      dir,
      [] {
        struct rlimit size {100, 100};
        ::setrlimit(RLIMIT_FSIZE, &size);
      },
      {"--record", "answers"});
  run.type(answers({"PART1", "10", std::string(200, ' ') + "10", "0"}));
  RunResult result = run.finish();
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_TRUE(contains(result.screen, "\nDisk full in module WUXV2    at address "))
      << result.screen;
  EXPECT_EQ(dir.read("answers"), "PART1\n10\n");
}

TEST(AnswerRecord, TheRecordIsNeverTheGcodeFile) {
  // The output name maps onto the record's file: the run stops before the file is created, and
  // the record keeps the name that was typed.
  for (const char* name : {"PART1.TXT", "part1.txt"}) {
    SCOPED_TRACE(name);
    RunDir dir;
    dir.write_parameters();
    CommandResult result = run_command(dir, {"--record", name}, answers({"PART1", "0"}));
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_TRUE(contains(result.out, "\nPath/File access error in module WUXV2    at address "))
        << result.out;
    EXPECT_EQ(dir.read(name), "PART1\n");
    std::vector<std::string> names{name, "WUXPARAM.PAR"};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names_in(dir), names);
  }
}

}  // namespace
}  // namespace wux_test
