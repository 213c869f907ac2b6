// A run of the program at a pseudo-terminal: keys typed with their terminal's byte sequences, the
// output read as it comes, the terminal's mode, and what the process waits in. Every wait has a
// time limit.
#pragma once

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

#include "support/run_harness.h"
#include "support/vt_screen.h"

namespace wux_test {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int kWaitMs = 10000;

inline std::string mode_text(const termios& t) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "iflag %#x oflag %#x cflag %#x lflag %#x", t.c_iflag, t.c_oflag,
                t.c_cflag, t.c_lflag);
  return buf;
}

inline bool same_mode(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// One run of wux at a pseudo-terminal. Like a shell, a session leader starts it in a
// foreground process group of its own (so that a stop signal really stops it) and passes its
// exit status on.
// Where the program's standard output goes: the terminal itself, the file ".screen" in its
// directory, or a pipe into `cat`, which writes it on to the terminal (as `wux | tee log` does).
enum class ScreenTo { terminal, file, cat };

class PtyRun {
 public:
  // screen says where standard output goes; with ignore_stop, the program starts with the stop
  // signal ignored (as under some job runners); args are the program's arguments.
  explicit PtyRun(const RunDir& dir, ScreenTo screen = ScreenTo::terminal,
                  bool ignore_stop = false, const std::vector<std::string>& args = {}) {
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
    if (shell_ == 0) run_shell(dir, screen, ignore_stop, args, gate[0], report[1]);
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
    return poll_until([&] { return raw_now() == raw; }, 5, timeout_ms);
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
    return poll_until(
        [&] {
          long call = call_now();
          for (long c : calls) {
            if (call == c) return true;
          }
          return false;
        },
        2, timeout_ms);
  }

  bool stopped() const { return state() == 'T' || state() == 't'; }

  bool wait_stopped(bool want, int timeout_ms = kWaitMs) {
    return poll_until([&] { return stopped() == want; }, 5, timeout_ms);
  }

  VtScreen screen() const {
    VtScreen vt;
    vt.feed(output_);
    return vt;
  }

 private:
  // Checks done (a state of the process, not of its output) every step_ms while reading on what
  // the program writes, until it holds or timeout_ms has passed.
  template <class Done>
  bool poll_until(Done done, int step_ms, int timeout_ms) {
    const auto deadline = Clock::now() + milliseconds(timeout_ms);
    while (!done()) {
      if (Clock::now() >= deadline) return false;
      pump(Clock::now() + milliseconds(step_ms));
    }
    return true;
  }

  [[noreturn]] static void run_shell(const RunDir& dir, ScreenTo screen, bool ignore_stop,
                                     const std::vector<std::string>& args, int gate, int report) {
    char go;
    if (::read(gate, &go, 1) != 1) ::_exit(125);
    int pipe_to_cat[2] = {-1, -1};
    if (screen == ScreenTo::cat && ::pipe(pipe_to_cat) != 0) ::_exit(125);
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
      if (screen == ScreenTo::file) {
        int out = ::open(".screen", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || ::dup2(out, STDOUT_FILENO) < 0) ::_exit(125);
        ::close(out);
      }
      if (screen == ScreenTo::cat) {
        if (::dup2(pipe_to_cat[1], STDOUT_FILENO) < 0) ::_exit(125);
        ::close(pipe_to_cat[0]);
        ::close(pipe_to_cat[1]);
      }
      if (ignore_stop) ::signal(SIGTSTP, SIG_IGN);
      exec_wux(args);
    }
    ::setpgid(child, child);
    // The other end of the pipeline, in the same job: cat from the pipe to the terminal.
    pid_t cat = -1;
    if (screen == ScreenTo::cat) {
      cat = ::fork();
      if (cat == 0) {
        ::setpgid(0, child);
        if (::dup2(pipe_to_cat[0], STDIN_FILENO) < 0) ::_exit(125);
        ::close(pipe_to_cat[0]);
        ::close(pipe_to_cat[1]);
        ::execlp("cat", "cat", static_cast<char*>(nullptr));
        ::_exit(126);
      }
      ::setpgid(cat, child);
      ::close(pipe_to_cat[0]);
      ::close(pipe_to_cat[1]);
    }
    if (::write(report, &child, sizeof child) != sizeof child) ::_exit(125);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Everything the program wrote is on the terminal before the job is over.
    while (cat > 0 && ::waitpid(cat, nullptr, 0) < 0 && errno == EINTR) {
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

inline const char* const kNamePrompt = "         INPUT OUTPUT FILENAME? ";
inline const char* const kChoicePrompt = "         CHOOSE 0-9? ";

// The row of the display that begins with prompt (the last one, if several do).
inline std::string shown_row(const VtScreen& vt, const std::string& prompt) {
  for (int r = vt.row_count() - 1; r >= 0; --r) {
    if (vt.row(r).rfind(prompt, 0) == 0) return vt.row(r);
  }
  return "";
}

inline void expect_mode_restored(const PtyRun& run) {
  EXPECT_TRUE(same_mode(run.mode_now(), run.mode_before()))
      << "now " << mode_text(run.mode_now()) << ", before " << mode_text(run.mode_before());
}

// A session typed with editing keys in nearly every answer: the home position set through the
// parameter menu, with a line asked again, a horizontal line from (1, 1) to X 3 in two passes
// (.1 to .2 deep), the end move to the home position, and choice 0.
inline void type_edited_session(PtyRun& run) {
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
}

// The lines that session enters, as they stand after the edits.
inline const std::string kEditedSessionAnswers = answers(
    {"PART1", "9", "6", "3 4", "1.5,-2.25", "9", "7", "1", "2", "1,1", "3", ".1", ".2", "0"});

}  // namespace wux_test
