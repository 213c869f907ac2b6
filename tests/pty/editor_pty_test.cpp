// The program at a real pseudo-terminal: keys typed with their terminal's byte sequences, what
// the screen then shows, Break, the key wait after an error report, and the terminal's mode
// after every way the run can end. Every wait has a time limit.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/pty_run.h"
#include "support/vt_screen.h"
#include "support/run_harness.h"

namespace wux_test {
namespace {

// The output name answered, then keys typed at the main menu's prompt and seen echoed.
void type_at_the_menu(PtyRun& run, const std::string& keys) {
  run.answer(kNamePrompt, "PART1\r");
  run.answer(kChoicePrompt, keys);
  ASSERT_TRUE(run.wait_for(keys));
}

struct TypedName {
  const char* what;
  // Typed one after another: each burst but the last is typed in full once the line before
  // it is shown as in lines, so that a lone Esc is not taken with what follows it.
  std::vector<std::string> bursts;
  std::vector<std::string> lines;
  int bells;
};

TEST(EditorPty, KeysOfEveryFormEditTheOutputName) {
  const TypedName cases[] = {
      {"CSI keys", {"PRT\x1b[H\x1b[C\x1b[2~A\x1b[F1\r"}, {}, 0},
      {"SS3 keys and Backspace", {"PRTX\x7f\x1bOH\x1bOC\x1b[2~A\x1bOF1\r"}, {}, 0},
      {"control keys", {"P RT\x0b\x06\x08\x12" "A\x0e" "1\r"}, {}, 0},
      {"word keys and Del", {"PXART 1\x1b[1;5D\x1b[1;5D\x1b[C\x1b[3~\x1b[1;5C\x08\r"}, {}, 0},
      {"Home, End and Ctrl-End", {"XPART9\x1b[1~\x1b[3~\x1b[4~\x1b[D\x1b[1;5F" "1\r"}, {}, 0},
      {"a lone Esc", {"JUNK", "\x1b", "PART1\r"}, {"JUNK", ""}, 0},
      {"refused keys", {"PA\x1b[A\x1a\x1b[15~RT\x14" "1\r"}, {}, 3},
  };
  for (const TypedName& c : cases) {
    SCOPED_TRACE(c.what);
    RunDir dir;
    dir.write_parameters();
    PtyRun run(dir);
    run.answer(kNamePrompt, c.bursts.front());
    for (std::size_t i = 1; i < c.bursts.size(); ++i) {
      std::string line = kNamePrompt + c.lines[i - 1];
      while (line.back() == ' ') line.pop_back();
      ASSERT_TRUE(run.wait_shown([&](const VtScreen& vt) {
        return vt.row(vt.cursor_row()) == line;
      })) << "not shown: \"" << line << "\"";
      run.type(c.bursts[i]);
    }
    run.answer(kChoicePrompt, "0\r");
    EXPECT_EQ(run.finish(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir / "PART1.TXT"));
    VtScreen vt = run.screen();
    EXPECT_EQ(shown_row(vt, kNamePrompt), std::string(kNamePrompt) + "PART1");
    EXPECT_EQ(shown_row(vt, "         5  LINES"), "         5  LINES WRITTEN TO PART1.TXT");
    EXPECT_EQ(vt.bells(), c.bells);
    EXPECT_EQ(vt.unsettled_moves(), 0);
    EXPECT_TRUE(vt.unknown().empty());
    expect_mode_restored(run);
  }
}

TEST(EditorPty, LongLineWrapsAndIsEditedAcrossTheBreak) {
  RunDir dir;
  dir.write_parameters();
  PtyRun run(dir);
  run.answer(kNamePrompt, "PART1\r");
  // 21 + 67 characters: the "1" stands in column 79, the rest goes on the next screen line.
  // The edit starts there and inserts in front of the "1", which moves over the break.
  const std::string typed = std::string(58, ' ') + "1" + std::string(6, ' ') + "2X";
  run.answer(kChoicePrompt,
             typed + "\x1b[D\x1b[3~\x7f" "0\x1b[1;5D\x1b[1;5D\x1b[2~" "2\r");
  run.answer(kChoicePrompt, "0\r");  // 210 is no choice: the menu came again
  EXPECT_EQ(run.finish(), 0);
  expect_mode_restored(run);
  VtScreen vt = run.screen();
  const std::string first_row = kChoicePrompt + std::string(58, ' ') + "2";
  int at = -1;
  for (int r = 0; r < vt.row_count(); ++r) {
    if (vt.row(r) == first_row) at = r;
  }
  ASSERT_GE(at, 0) << vt.all_rows();
  EXPECT_EQ(vt.row(at + 1), "1      0");
  EXPECT_EQ(vt.row(at + 2), "");
  EXPECT_EQ(vt.unsettled_moves(), 0);
}

TEST(EditorPty, CtrlCBreaksTheRun) {
  RunDir dir;
  dir.write_parameters();
  PtyRun run(dir);
  run.answer(kNamePrompt, "PART1\r");
  // Keys typed behind Ctrl-C are dropped; the key wait of the report follows.
  run.answer(kChoicePrompt, "12\x1b[D\x03" "5\r");
  ASSERT_TRUE(run.wait_for("Hit any key to return to system"));
  run.press_when_waiting("k");
  EXPECT_EQ(run.finish(), 130);
  VtScreen vt = run.screen();
  const std::string broken = std::string(kChoicePrompt) + "12*Break*";
  EXPECT_EQ(vt.rows(vt.last_text_row() - 1, vt.last_text_row()),
            broken + "\nHit any key to return to system");
  expect_mode_restored(run);
  // The files were closed: the header is there, the closing lines are not.
  EXPECT_EQ(dir.read("PART1.TXT").find("M30"), std::string::npos);
  EXPECT_EQ(dir.read("PART1.TXT").rfind("(PART1.TXT)\r\n", 0), 0u);
}

TEST(EditorPty, CtrlCDuringALongJobBreaksBetweenBlocks) {
  RunDir dir;
  // A vertical increment of .0001: tens of thousands of passes.
  dir.write_parameters(
      parameter_line({" .25 ", " 10 ", " .0001 ", " 5 ", " .125 ", " 0 ", " 0 ", " 0 "}));
  PtyRun run(dir);
  run.answer(kNamePrompt, "PART1\r");
  run.answer(kChoicePrompt, "2\r");
  run.answer("ENTER X,Y AT START ? ", "1,2\r");
  run.answer("ENTER X AT FINISH ? ", "4\r");
  run.answer("ENTER START DEPTH ? ", "0\r");
  run.answer("ENTER FINISH DEPTH ? ", "10\r");
  for (int pass = 0; pass < 200; ++pass) ASSERT_TRUE(run.wait_for("INC DEPTH")) << pass;
  // Between lines the terminal has its own mode: Ctrl-C is the interrupt signal.
  ASSERT_FALSE(run.raw_now());
  run.type("\x03");
  ASSERT_TRUE(run.wait_for("*Break*")) << run.output().substr(run.output().size() - 300);
  ASSERT_TRUE(run.wait_for("Hit any key to return to system"));
  run.press_when_waiting("k");
  EXPECT_EQ(run.finish(), 130);
  expect_mode_restored(run);
  const std::string file = dir.read("PART1.TXT");
  EXPECT_TRUE(file.ends_with("\r\n"));
  EXPECT_FALSE(file.ends_with("(FULL DEPTH INCREMENT)\r\n"));
  EXPECT_EQ(file.find("(END OF FEATURE"), std::string::npos);
}

TEST(EditorPty, SigintFromOutsideAtAPromptIsTheBreakKey) {
  RunDir dir;
  dir.write_parameters();
  PtyRun run(dir);
  type_at_the_menu(run, "12");
  ::kill(run.pid(), SIGINT);
  ASSERT_TRUE(run.wait_for("Hit any key to return to system"));
  run.press_when_waiting("k");
  EXPECT_EQ(run.finish(), 130);
  VtScreen vt = run.screen();
  EXPECT_EQ(vt.rows(vt.last_text_row() - 1, vt.last_text_row()),
            std::string(kChoicePrompt) + "12*Break*\nHit any key to return to system");
  expect_mode_restored(run);
}

TEST(EditorPty, BreakWithTheScreenRedirectedDropsTheKeysTypedAhead) {
  RunDir dir;
  dir.write_parameters();
  PtyRun run(dir, ScreenTo::file);
  ASSERT_TRUE(run.wait_raw(true));
  run.type("AB\x1b[D\x03" "5\r");
  EXPECT_EQ(run.finish(), 130);
  EXPECT_EQ(run.unread_input(), "");
  expect_mode_restored(run);
  // No key wait, and the file gets the typed text, no cursor moves.
  std::string screen = dir.read(".screen");
  EXPECT_EQ(screen.substr(screen.rfind('\n') + 1), std::string(kNamePrompt) + "AB*Break*");
}

TEST(EditorPty, SignalsThatEndTheRunAtAPromptRestoreTheTerminal) {
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) {
    SCOPED_TRACE(strsignal(sig));
    RunDir dir;
    dir.write_parameters();
    PtyRun run(dir);
    type_at_the_menu(run, "12");
    ::kill(run.pid(), sig);
    EXPECT_EQ(run.finish(), 128 + sig);
    expect_mode_restored(run);
  }
}

TEST(EditorPty, ACrashAtAPromptDoesNotLeaveTheTerminalRaw) {
  for (int sig : {SIGSEGV, SIGABRT}) {
    SCOPED_TRACE(strsignal(sig));
    RunDir dir;
    dir.write_parameters();
    PtyRun run(dir);
    run.answer(kNamePrompt, "PA");
    ASSERT_TRUE(run.wait_for("PA"));
    ::kill(run.pid(), sig);
    // The crash is handled as it would have been (a sanitizer may report it first).
    EXPECT_NE(run.finish(), 0);
    expect_mode_restored(run);
  }
}

TEST(EditorPty, StopAndContinueAtAPrompt) {
  // SIGTSTP is taken by the program, which gives the terminal its mode back before it stops;
  // under SIGSTOP it cannot, and the shell puts its own mode back meanwhile.
  for (int sig : {SIGTSTP, SIGSTOP}) {
    SCOPED_TRACE(strsignal(sig));
    RunDir dir;
    dir.write_parameters();
    PtyRun run(dir);
    run.answer(kNamePrompt, "PART1\r");
    run.answer(kChoicePrompt, "99\x1b[D");
    ASSERT_TRUE(run.wait_for("99"));
    ::kill(run.pid(), sig);
    ASSERT_TRUE(run.wait_stopped(true));
    if (sig == SIGTSTP) {
      expect_mode_restored(run);
    } else {
      run.set_mode(run.mode_before());
    }

    // Going on, the run is raw again and shows the prompt and the line once more.
    ::kill(run.pid(), SIGCONT);
    ASSERT_TRUE(run.wait_stopped(false));
    ASSERT_TRUE(run.wait_for(std::string(kChoicePrompt) + "99"));
    ASSERT_TRUE(run.wait_raw(true));
    // The cursor is still on the second 9: Backspace deletes the first, 0 overwrites the other.
    run.type("\x7f" "0\r");
    EXPECT_EQ(run.finish(), 0);
    VtScreen vt = run.screen();
    EXPECT_EQ(shown_row(vt, kChoicePrompt), std::string(kChoicePrompt) + "0");
    EXPECT_EQ(vt.unsettled_moves(), 0);
    expect_mode_restored(run);
  }
}

TEST(EditorPty, AnIgnoredStopSignalStaysIgnoredAtAPrompt) {
  RunDir dir;
  dir.write_parameters();
  PtyRun run(dir, ScreenTo::terminal, true);
  run.answer(kNamePrompt, "PART1\r");
  run.answer(kChoicePrompt, "99");
  ASSERT_TRUE(run.wait_for("99"));
  ::kill(run.pid(), SIGTSTP);
  EXPECT_FALSE(run.wait_stopped(true, 500));
  run.type("\x7f\x7f" "0\r");
  EXPECT_EQ(run.finish(), 0);
  expect_mode_restored(run);
}

TEST(EditorPty, ErrorReportAwaitsOneKeyTypedAfterThePause) {
  RunDir dir;  // no parameter file
  PtyRun run(dir);
  run.answer(kNamePrompt, "PART1\r");
  ASSERT_TRUE(run.wait_for("Hit any key to return to system"));
  // A key typed during the pause is dropped.
  if (!run.wait_for_call({SYS_nanosleep, SYS_clock_nanosleep}, 2000)) {
    GTEST_SKIP() << "the pause was over before a key could be typed into it";
  }
  run.type("x");
  if (!run.pausing()) {
    // A test held up on a loaded machine may have typed it only after the pause.
    GTEST_SKIP() << "the key could not be typed while the pause lasted";
  }
  ASSERT_TRUE(run.wait_for_call({SYS_ppoll})) << "the key typed ahead ended the wait";
  std::this_thread::sleep_for(milliseconds(200));
  ASSERT_EQ(run.call_now(), SYS_ppoll) << "the key typed ahead ended the wait";
  // One key, though several bytes: nothing of it is left over.
  run.type("\x1b[A");
  EXPECT_EQ(run.finish(), 1);
  EXPECT_EQ(run.unread_input(), "");
  const std::string& out = run.output();
  EXPECT_EQ(out.substr(out.rfind("Hit any key")), "Hit any key to return to system\r\n");
  VtScreen vt = run.screen();
  const std::string report = shown_row(vt, "File not found");
  EXPECT_EQ(report.substr(0, 45), "File not found in module WUXV2    at address ");
  EXPECT_EQ(report.size(), 54u) << report;
  expect_mode_restored(run);
}

TEST(EditorPty, TypedAndRedirectedAnswersGiveTheSameFiles) {
  // The home position set through the parameter menu, with a line that is asked again, a
  // horizontal line cut in two passes, and the end move to the home position.
  RunDir redirected;
  redirected.write_parameters();
  RunResult piped =
      redirected.run(kEditedSessionAnswers);
  ASSERT_EQ(piped.exit_status, 0) << piped.screen;

  RunDir typed;
  typed.write_parameters();
  PtyRun run(typed);
  type_edited_session(run);
  EXPECT_EQ(run.finish(), 0);
  expect_mode_restored(run);

  // The files are the same but for the date line, which a run across midnight would change.
  auto without_date = [](std::string file) {
    std::size_t first = file.find("\r\n") + 2;
    return file.erase(first, file.find("\r\n", first) + 2 - first);
  };
  const std::string from_pipe = without_date(redirected.read("PART1.TXT"));
  const std::string from_keys = without_date(typed.read("PART1.TXT"));
  EXPECT_EQ(from_keys, from_pipe);
  EXPECT_EQ(from_keys.rfind("(PART1.TXT)\r\n(THIS IS FEATURE #  1 )\r\n", 0), 0u) << from_keys;
  EXPECT_NE(from_keys.find("(FINISHING AT X,Y = 3.000,1.000)\r\n"), std::string::npos)
      << from_keys;
  EXPECT_NE(from_keys.find("(NEW DEPTH =-.2  )\r\n"), std::string::npos) << from_keys;
  EXPECT_NE(from_keys.find("M5\r\nG00 X 1.5  Y -2.25 \r\nM30\r\n"), std::string::npos)
      << from_keys;
  EXPECT_EQ(typed.read("WUXPARAM.PAR"), redirected.read("WUXPARAM.PAR"));
  EXPECT_EQ(shown_row(run.screen(), "HOME POSITION X,Y ? "), "HOME POSITION X,Y ? 1.5,-2.25");
}

}  // namespace
}  // namespace wux_test
