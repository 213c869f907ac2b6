#include "console/process/process_console.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <istream>
#include <streambuf>

#include "console/base/break_signal.h"
#include "console/terminal/terminal_console.h"

namespace wux {

namespace {

// Redirected standard input, a buffer's worth at a time. A wait for more input (a pipe whose
// writer is slow) ends with Break when SIGINT comes; a failed read ends the input.
class StdinBuffer : public std::streambuf {
 protected:
  int_type underflow() override {
    sigset_t interrupt, before;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    for (;;) {
      // SIGINT is held back between the look at its flag and the wait, so that it cannot slip
      // in between and leave the wait without an end.
      sigprocmask(SIG_BLOCK, &interrupt, &before);
      try {
        check_break();
      } catch (...) {
        sigprocmask(SIG_SETMASK, &before, nullptr);
        throw;
      }
      struct pollfd input {STDIN_FILENO, POLLIN, 0};
      int ready = ::ppoll(&input, 1, nullptr, &before);
      sigprocmask(SIG_SETMASK, &before, nullptr);
      if (ready < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        return traits_type::eof();
      }
      ssize_t n = ::read(STDIN_FILENO, buffer_, sizeof buffer_);
      if (n > 0) {
        setg(buffer_, buffer_, buffer_ + n);
        return traits_type::to_int_type(buffer_[0]);
      }
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      return traits_type::eof();
    }
  }

 private:
  char buffer_[4096];
};

struct StdinStream {
  StdinBuffer buffer;
  std::istream in{&buffer};
};

// The console of a run whose standard input is a file or a pipe.
class RedirectedConsole : private StdinStream, public StreamConsole {
 public:
  RedirectedConsole() : StreamConsole(in, Screen(stdout_sink(), ::isatty(STDOUT_FILENO) == 1)) {}
};

}  // namespace

std::unique_ptr<Console> make_process_console() {
  catch_break_signal();
  if (::isatty(STDIN_FILENO)) return make_terminal_console();
  return std::make_unique<RedirectedConsole>();
}

}  // namespace wux
