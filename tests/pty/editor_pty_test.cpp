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

#include "support/vt_screen.h"
#include "support/run_harness.h"

namespace wux_test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kWaitMs = 10000;

std::string mode_text(const termios& t) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "iflag %#x oflag %#x cflag %#x lflag %#x", t.c_iflag, t.c_oflag,
                t.c_cflag, t.c_lflag);
  return buf;
}

bool same_mode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// One run of wux at a pseudo-terminal. Like a shell, a session leader starts it in a
// foreground process group of its own (so that a stop signal really stops it) and passes its
// exit status on.
class PtyRun {
 public:
  // With screen_to_file, standard output goes to the file ".screen" in dir instead; with
  // ignore_stop, the program starts with the stop signal ignored (as under some job runners).
  explicit PtyRun(const RunDir& dir, bool screen_to_file = false, bool ignore_stop = false) {
    int gate[2];
    int report[2];
    if (::pipe2(gate, O_CLOEXEC) != 0 || ::pipe2(report, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    struct winsize size {};
    size.ws_row = 24;
    size.ws_col = 80;
    shell_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (shell_ < 0) throw std::runtime_error("forkpty failed");
    if (shell_ == 0) run_shell(dir, screen_to_file, ignore_stop, gate[0], report[1]);
    ::close(gate[0]);
    ::close(report[1]);
    ::tcgetattr(master_, &before_);
    // The test's own hold on the terminal, to look at what is left in its input afterwards.
    slave_ = ::open(::ptsname(master_), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (::write(gate[1], "g", 1) != 1) throw std::runtime_error("gate failed");
    ::close(gate[1]);
    struct pollfd p {report[0], POLLIN, 0};
    if (::poll(&p, 1, kWaitMs) != 1 || ::read(report[0], &pid_, sizeof pid_) != sizeof pid_) {
      throw std::runtime_error("no process started");
    }
    ::close(report[0]);
  }

  ~PtyRun() {
    if (!ended_) {
      ::kill(pid_, SIGKILL);
      ::kill(shell_, SIGKILL);
      int status;
      ::waitpid(shell_, &status, 0);
    }
    ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }

  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  pid_t pid() const { return pid_; }
  const std::string& output() const { return output_; }
  const termios& mode_before() const { return before_; }
  termios mode_now() const {
    termios t{};
    ::tcgetattr(master_, &t);
    return t;
  }
  // Typed keys that no one has read, once the run is over.
  std::string unread_input() {
    termios raw = before_;
    cfmakeraw(&raw);
    ::tcsetattr(slave_, TCSANOW, &raw);  // makes a started line readable as it is
    std::string left;
    char buf[256];
    ssize_t n;
    while ((n = ::read(slave_, buf, sizeof buf)) > 0) left.append(buf, static_cast<std::size_t>(n));
    ::tcsetattr(slave_, TCSANOW, &before_);
    return left;
  }

  void set_mode(const termios& mode) { ::tcsetattr(master_, TCSANOW, &mode); }
  bool raw_now() const { return (mode_now().c_lflag & ICANON) == 0; }

  void type(std::string_view bytes) {
    while (!bytes.empty()) {
      ssize_t n = ::write(master_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      ASSERT_GT(n, 0) << "write to the terminal failed";
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  // Reads on until the output holds text behind what earlier waits found.
  bool wait_for(std::string_view text, int timeout_ms = kWaitMs) {
    const auto deadline = Clock::now() + milliseconds(timeout_ms);
    for (;;) {
      std::size_t at = output_.find(text, searched_);
      if (at != std::string::npos) {
        searched_ = at + text.size();
        return true;
      }
      if (Clock::now() >= deadline || !pump(deadline)) return false;
    }
  }

  // Reads on until the display shows what ok looks for.
  bool wait_shown(const std::function<bool(const VtScreen&)>& ok, int timeout_ms = kWaitMs) {
    const auto deadline = Clock::now() + milliseconds(timeout_ms);
    while (!ok(screen())) {
      if (Clock::now() >= deadline || !pump(deadline)) return false;
    }
    return true;
  }

  // Waits until the terminal is (or is no longer) in raw mode.
  bool wait_raw(bool raw, int timeout_ms = kWaitMs) {
    const auto deadline = Clock::now() + milliseconds(timeout_ms);
    while (raw_now() != raw) {
      if (Clock::now() >= deadline) return false;
      pump(Clock::now() + milliseconds(5));
    }
    return true;
  }

  // Waits for the prompt and for the program to read the line in raw mode, then types.
  void answer(std::string_view prompt, std::string_view keys) {
    ASSERT_TRUE(wait_for(prompt)) << "no prompt \"" << prompt << "\" in:\n" << output_;
    ASSERT_TRUE(wait_raw(true)) << "not reading at \"" << prompt << "\"";
    type(keys);
  }

  // The key wait after a report drops what is typed during its pause: a key is typed once the
  // program waits in ppoll for it.
  // Where /proc does not show the system call, the pause is waited out.
  void press_when_waiting(std::string_view key) {
    if (calls_shown()) {
      ASSERT_TRUE(wait_for_call({SYS_ppoll})) << "no key wait";
    } else {
      std::this_thread::sleep_for(milliseconds(1500));
    }
    type(key);
  }

  // The exit status (128 + the signal if one ended it), the output read to its end.
  int finish(int timeout_ms = kWaitMs) {
    const auto deadline = Clock::now() + milliseconds(timeout_ms);
    int status = 0;
    for (;;) {
      pid_t done = ::waitpid(shell_, &status, WNOHANG);
      if (done == shell_) break;
      if (Clock::now() >= deadline) {
        ADD_FAILURE() << "the run did not end; output:\n" << output_;
        return -1;
      }
      pump(Clock::now() + milliseconds(10));
    }
    ended_ = true;
    while (pump(Clock::now() + milliseconds(50))) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The process's state letter from /proc ('T' stopped, 'Z' ended), 0 once it is gone.
  char state() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string line;
    std::getline(stat, line);
    std::size_t paren = line.rfind(')');
    return paren != std::string::npos && paren + 2 < line.size() ? line[paren + 2] : 0;
  }
  // The system call the process waits in, -1 if it waits in none.
  long call_now() const {
    std::ifstream calls("/proc/" + std::to_string(pid_) + "/syscall");
    long number = -1;
    calls >> number;
    return calls ? number : -1;
  }
  bool calls_shown() const {
    std::ifstream calls("/proc/" + std::to_string(pid_) + "/syscall");
    std::string word;
    return static_cast<bool>(calls >> word);
  }
  bool pausing() const {
    long call = call_now();
    return call == SYS_nanosleep || call == SYS_clock_nanosleep;
  }
  bool wait_for_call(std::initializer_list<long> calls, int timeout_ms = kWaitMs) {
    const auto deadline = Clock::now() + milliseconds(timeout_ms);
    for (;;) {
      long call = call_now();
      for (long c : calls) {
        if (call == c) return true;
      }
      if (Clock::now() >= deadline) return false;
      pump(Clock::now() + milliseconds(2));
    }
  }

  bool stopped() const { return state() == 'T' || state() == 't'; }

  bool wait_stopped(bool want, int timeout_ms = kWaitMs) {
    const auto deadline = Clock::now() + milliseconds(timeout_ms);
    while (stopped() != want) {
      if (Clock::now() >= deadline) return false;
      pump(Clock::now() + milliseconds(5));
    }
    return true;
  }

  VtScreen screen() const {
    VtScreen vt;
    vt.feed(output_);
    return vt;
  }

 private:
  [[noreturn]] static void run_shell(const RunDir& dir, bool screen_to_file, bool ignore_stop,
                                     int gate, int report) {
    char go;
    if (::read(gate, &go, 1) != 1) ::_exit(125);
    pid_t child = ::fork();
    if (child == 0) {
      ::setpgid(0, 0);
      sigset_t ttou;
      sigemptyset(&ttou);
      sigaddset(&ttou, SIGTTOU);
      ::sigprocmask(SIG_BLOCK, &ttou, nullptr);
      ::tcsetpgrp(STDIN_FILENO, ::getpid());
      ::sigprocmask(SIG_UNBLOCK, &ttou, nullptr);
      struct rlimit no_core {0, 0};
      ::setrlimit(RLIMIT_CORE, &no_core);
      if (::chdir(dir.path().c_str()) != 0) ::_exit(125);
      if (screen_to_file) {
        int out = ::open(".screen", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0) ::_exit(125);
        ::close(out);
      }
      if (ignore_stop) ::signal(SIGTSTP, SIG_IGN);
      ::execl(WUX_BINARY, "wux", static_cast<char*>(nullptr));
      ::_exit(126);
    }
    ::setpgid(child, child);
    if (::write(report, &child, sizeof child) != sizeof child) ::_exit(125);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ::_exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }

  // Reads what is there, waiting until deadline for something; false once nothing more can come.
  bool pump(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now()).count();
    struct pollfd p {master_, POLLIN, 0};
    int ready = ::poll(&p, 1, left < 0 ? 0 : static_cast<int>(left));
    if (ready <= 0) return ready == 0 && !ended_;
    char buf[4096];
    ssize_t n = ::read(master_, buf, sizeof buf);
    if (n <= 0) return false;  // EIO: the terminal's other side is closed
    output_.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  int master_ = -1;
  int slave_ = -1;
  pid_t shell_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  termios before_{};
  std::string output_;
  std::size_t searched_ = 0;
};

const char* const kNamePrompt = "         INPUT OUTPUT FILENAME? ";
const char* const kChoicePrompt = "         CHOOSE 0-9? ";

// The row of the display that begins with prompt (the last one, if several do).
std::string shown_row(const VtScreen& vt, const std::string& prompt) {
  for (int r = vt.row_count() - 1; r >= 0; --r) {
    if (vt.row(r).rfind(prompt, 0) == 0) return vt.row(r);
  }
  return "";
}

void expect_mode_restored(const PtyRun& run) {
  EXPECT_TRUE(same_mode(run.mode_now(), run.mode_before()))
      << "now " << mode_text(run.mode_now()) << ", before " << mode_text(run.mode_before());
}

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
  PtyRun run(dir, true);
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
  PtyRun run(dir, false, true);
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
      redirected.run(answers({"PART1", "9", "6", "3 4", "1.5,-2.25", "9", "7", "1", "2", "1,1",
                              "3", ".1", ".2", "0"}));
  ASSERT_EQ(piped.exit_status, 0) << piped.screen;

  RunDir typed;
  typed.write_parameters();
  PtyRun run(typed);
  run.answer(kNamePrompt, "PRT\x1b[H\x1b[C\x1b[2~A\x1b[F1\r");
  run.answer(kChoicePrompt, "8\x7f" "9\r");
  run.answer("         ENTER 0-7? ", "6\r");
  run.answer("HOME POSITION X,Y ? ", "3 4\r");
  ASSERT_TRUE(run.wait_for("Redo from start"));
  run.answer("HOME POSITION X,Y ? ", "1.5,-225\x1b[D\x1b[D\x12.\r");
  run.answer(kChoicePrompt, "9\r");
  run.answer("         ENTER 0-7? ", "\t\x15" "7\r");
  run.answer("\r\n? ", "x\x08" "1\r");
  run.answer(kChoicePrompt, "2\r");
  run.answer("         ENTER X,Y AT START ? ", "11\x1b[D\x12,\r");
  run.answer("         ENTER X AT FINISH ? ", "\t3\x0b\x1b[1;5F" "3\r");
  run.answer("        ENTER START DEPTH ? ", ".2\x1b[D\x1b[3~" "1\r");
  run.answer("        ENTER FINISH DEPTH ? ", "2\x1b[H\x1b[2~.\r");
  run.answer(kChoicePrompt, "0\r");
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
