// wux --record FILE at a real pseudo-terminal: the record holds the lines as they stood when
// Enter was pressed, after every edit, and run as redirected input it gives the same G-code file
// byte for byte; after Break it holds every answer given before it.
#include <gtest/gtest.h>

#include <string>

#include "support/expected_gcode.h"
#include "support/pty_run.h"

namespace wux_test {
namespace {

TEST(RecordPty, ATypedSessionRecordedReplaysToTheSameFile) {
  RunDir typed;
  typed.write_parameters();
  PtyRun run(typed, ScreenTo::terminal, false, {"--record", "job.answers"});
  type_edited_session(run);
  EXPECT_EQ(run.finish(), 0);
  expect_mode_restored(run);

  const std::string record = typed.read("job.answers");
  EXPECT_EQ(record, kEditedSessionAnswers);

  RunDir replayed;
  replayed.write_parameters();
  RunResult again = replayed.run(record);
  ASSERT_EQ(again.exit_status, 0) << again.screen;
  const std::string file = replayed.read("PART1.TXT");
  EXPECT_EQ(with_date_placeholder(file), with_date_placeholder(typed.read("PART1.TXT")));
  EXPECT_TRUE(contains(file, "M5\r\nG00 X 1.5  Y -2.25 \r\nM30\r\n")) << file;
  EXPECT_EQ(replayed.read("WUXPARAM.PAR"), typed.read("WUXPARAM.PAR"));
}

TEST(RecordPty, AfterBreakTheRecordHoldsEveryAnswerGivenBeforeIt) {
  RunDir dir;
  dir.write_parameters();
  PtyRun run(dir, ScreenTo::terminal, false, {"--record=answers"});
  run.answer(kNamePrompt, "PART1\r");
  run.answer(kChoicePrompt, "2\r");
  run.answer("         ENTER X,Y AT START ? ", "1,1\r");
  // The line being typed when Break comes is no answer.
  run.answer("         ENTER X AT FINISH ? ", "3\x1b[D\x03");
  ASSERT_TRUE(run.wait_for("Hit any key to return to system"));
  run.press_when_waiting("k");
  EXPECT_EQ(run.finish(), 130);
  expect_mode_restored(run);
  EXPECT_EQ(dir.read("answers"), answers({"PART1", "2", "1,1"}));
}

}  // namespace
}  // namespace wux_test
