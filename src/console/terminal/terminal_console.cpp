#include "console/terminal/terminal_console.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <exception>
#include <functional>

#include "console/base/break_signal.h"
#include "error_table/error_stop.h"
#include "console/terminal/key_decoder.h"
#include "console/terminal/line_editor.h"
#include "console/screen/terminal_protocol.h"

namespace wux {

namespace {

// The terminal's own mode, put back on every way out of raw mode. The signal handlers read
// these, so they are plain globals.
struct termios g_saved_mode;
volatile sig_atomic_t g_raw = 0;
volatile sig_atomic_t g_stop_asked = 0;
volatile sig_atomic_t g_continued = 0;

// Signals that end the process: the mode comes back, then the signal does what it would have.
// SIGINT is Break, taken for the whole run (break_signal.h); while a line is read it counts as
// the Break key.
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGQUIT};
// Crashes: the mode comes back, then the handler that was there before takes over.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction g_before[NSIG];

void restore_from_handler() {
  if (!g_raw) return;
  // A process in the background may still put the mode back.
  sigset_t ttou;
  sigemptyset(&ttou);
  sigaddset(&ttou, SIGTTOU);
  sigprocmask(SIG_BLOCK, &ttou, nullptr);
  tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_mode);
  g_raw = 0;
}

extern "C" void on_end_signal(int sig) {
  restore_from_handler();
  signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(sig);
}

extern "C" void on_crash_signal(int sig, siginfo_t* info, void*) {
  restore_from_handler();
  sigaction(sig, &g_before[sig], nullptr);
  // A fault comes again when the handler returns and then meets the handler from before; a
  // signal that was sent is sent again.
  if (info == nullptr || info->si_code <= 0 || sig == SIGABRT) raise(sig);
}

extern "C" void on_stop_signal(int) { g_stop_asked = 1; }
extern "C" void on_continue_signal(int) { g_continued = 1; }

// The crash handlers run on a stack of their own, so that even a stack overflow puts the
// terminal's mode back. One is set up only where the process has none yet.
void ensure_signal_stack() {
  static bool done = false;
  if (done) return;
  done = true;
  stack_t current {};
  if (sigaltstack(nullptr, &current) != 0 || !(current.ss_flags & SS_DISABLE)) return;
  static char area[64 * 1024];
  stack_t own {};
  own.ss_sp = area;
  own.ss_size = sizeof area;
  sigaltstack(&own, nullptr);
}

// Installs handler for sig; the action it replaces is kept in g_before when keep_before is set.
void set_handler(int sig, void (*handler)(int), int flags, bool keep_before = true) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, keep_before ? &g_before[sig] : nullptr);
}

// Standard input in raw mode, with the handlers that put its mode back, for as long as one line
// or one key is read. The screen's line end is CR LF meanwhile (when it is a terminal too).
class RawTerminal {
 public:
  explicit RawTerminal(Screen& screen) : screen_(screen), exceptions_(std::uncaught_exceptions()) {
    if (tcgetattr(STDIN_FILENO, &g_saved_mode) != 0) return;
    active_ = true;
    for (int sig : kEndSignals) {
      struct sigaction current {};
      sigaction(sig, nullptr, &current);
      // A signal the process was told to ignore (nohup) stays ignored.
      if (current.sa_handler == SIG_IGN) {
        g_before[sig] = current;
        continue;
      }
      set_handler(sig, on_end_signal, 0);
    }
    ensure_signal_stack();
    for (int sig : kCrashSignals) {
      struct sigaction action {};
      action.sa_sigaction = on_crash_signal;
      action.sa_flags = SA_SIGINFO | SA_ONSTACK;
      sigemptyset(&action.sa_mask);
      sigaction(sig, &action, &g_before[sig]);
    }
    // A stop is taken while waiting for a key, where the line can be put away and shown again.
    // A continue is taken there too: a flag set between its check and the wait would be seen
    // only after the next key.
    g_stop_asked = 0;
    g_continued = 0;
    // A stop the process was told to ignore stays ignored.
    struct sigaction stop_now {};
    sigaction(SIGTSTP, nullptr, &stop_now);
    if (stop_now.sa_handler == SIG_IGN)
      g_before[SIGTSTP] = stop_now;
    else
      set_handler(SIGTSTP, on_stop_signal, 0);
    set_handler(SIGCONT, on_continue_signal, SA_RESTART);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigaddset(&stop, SIGCONT);
    sigprocmask(SIG_BLOCK, &stop, &mask_before_);
    enter_raw();
  }

  ~RawTerminal() {
    if (!active_) return;
    screen_.flush();
    // Leaving by Break (or another stop): keys typed ahead are not left for the shell.
    if (std::uncaught_exceptions() > exceptions_) tcflush(STDIN_FILENO, TCIFLUSH);
    leave_raw();
    sigaction(SIGCONT, &g_before[SIGCONT], nullptr);
    sigaction(SIGTSTP, &g_before[SIGTSTP], nullptr);
    for (int sig : kCrashSignals) sigaction(sig, &g_before[sig], nullptr);
    for (int sig : kEndSignals) sigaction(sig, &g_before[sig], nullptr);
    bool stop_asked = g_stop_asked;
    sigprocmask(SIG_SETMASK, &mask_before_, nullptr);
    if (stop_asked) raise(SIGTSTP);
  }

  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;

  // The mask to wait under: the stop signal let through.
  const sigset_t& wait_mask() const { return mask_before_; }

  // The process stops as it was asked to, in the terminal's own mode, and comes back raw.
  void stop_here() {
    screen_.flush();
    leave_raw();
    signal(SIGTSTP, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGTSTP);
    sigaddset(&stop, SIGCONT);  // its flag is set before the stop is over, and then cleared
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(SIGTSTP);
    sigprocmask(SIG_BLOCK, &stop, nullptr);
    set_handler(SIGTSTP, on_stop_signal, 0, false);
    enter_raw();
  }

  // No canonical input, no echo, no signal keys: Enter arrives as CR, and Ctrl-C, Ctrl-S and
  // Ctrl-Z reach the editor as keys. The output keeps its processing, a line feed going out as
  // CR LF and a carriage return as itself: whatever else writes to the terminal meanwhile (a
  // `tee` that standard output goes through) shows its lines as they are. Done again after every
  // stop, since whoever had the terminal meanwhile may have changed its mode.
  void enter_raw() {
    struct termios raw = g_saved_mode;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP | BRKINT | PARMRK);
    raw.c_oflag |= static_cast<tcflag_t>(OPOST | ONLCR);
    raw.c_oflag &= ~static_cast<tcflag_t>(OCRNL | ONOCR | ONLRET);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    g_raw = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  }

 private:
  void leave_raw() {
    tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_mode);
    g_raw = 0;
  }

  Screen& screen_;
  int exceptions_;
  bool active_ = false;
  sigset_t mask_before_{};
};

// The bytes of standard input, read one at a time; stops and continues of the process are
// handled between them.
class TerminalBytes : public ByteSource {
 public:
  // What SIGINT from outside turns into while a line or a key is awaited: Ctrl-C, the Break key.
  static constexpr int kBreakByte = terminal::kCtrlC;

  TerminalBytes(RawTerminal& raw, std::function<void()> before_stop,
                std::function<void()> after_continue)
      : raw_(raw),
        before_stop_(std::move(before_stop)),
        after_continue_(std::move(after_continue)) {}

  int next_byte(int timeout_ms) override {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
      if (take_break_signal()) return kBreakByte;
      if (g_stop_asked) {
        g_stop_asked = 0;
        before_stop_();
        raw_.stop_here();
        g_continued = 0;
        after_continue_();
        continue;
      }
      if (g_continued) {
        g_continued = 0;
        raw_.enter_raw();
        after_continue_();
        continue;
      }
      struct timespec wait {};
      if (timeout_ms >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - Clock::now());
        if (left.count() < 0) left = std::chrono::nanoseconds(0);
        wait.tv_sec = static_cast<time_t>(left.count() / 1000000000);
        wait.tv_nsec = static_cast<long>(left.count() % 1000000000);
      }
      struct pollfd input {STDIN_FILENO, POLLIN, 0};
      int ready = ppoll(&input, 1, timeout_ms >= 0 ? &wait : nullptr, &raw_.wait_mask());
      if (ready < 0) {
        if (errno == EINTR) continue;
        return kEnd;
      }
      if (ready == 0) return kTimeout;
      unsigned char byte = 0;
      ssize_t n = read(STDIN_FILENO, &byte, 1);
      if (n == 1) return byte;
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      return kEnd;
    }
  }

 private:
  RawTerminal& raw_;
  std::function<void()> before_stop_;
  std::function<void()> after_continue_;
};

class TerminalConsole : public Console {
 public:
  TerminalConsole()
      : Console(Screen(stdout_sink(), isatty(STDOUT_FILENO) == 1)),
        interactive_(isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1) {}

 protected:
  std::string read_typed_line() override {
    Screen& shown = screen();
    shown.flush();
    check_break();
    RawTerminal raw(shown);
    LineEditor editor(shown);
    TerminalBytes bytes(
        raw,
        [&] {
          editor.park();
          shown.flush();
        },
        [&] {
          editor.redraw();
          shown.flush();
        });
    KeyDecoder keys(bytes);
    for (;;) {
      shown.flush();
      std::optional<Key> key = keys.next_key();
      if (!key) stop_with_error(Error::input_past_end);
      if (editor.press(*key)) break;
    }
    shown.flush();
    return editor.text();
  }

 public:
  bool interactive() const override { return interactive_; }

  void await_key() override {
    if (!interactive_) return;
    screen().flush();
    RawTerminal raw(screen());
    struct timespec pause {0, 500000000};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
    tcflush(STDIN_FILENO, TCIFLUSH);
    TerminalBytes bytes(raw, [] {}, [] {});
    KeyDecoder keys(bytes);
    keys.next_key();
  }

 private:
  bool interactive_;
};

}  // namespace

std::unique_ptr<Console> make_terminal_console() { return std::make_unique<TerminalConsole>(); }

}  // namespace wux
