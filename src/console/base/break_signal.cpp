#include "console/base/break_signal.h"

#include <signal.h>

#include "error_table/error_stop.h"

namespace wux {

namespace {
// Written by the handler, read and cleared by the run: the one thing a handler may safely do.
volatile sig_atomic_t g_break_asked = 0;
bool g_checking = true;

extern "C" void on_break_signal(int) { g_break_asked = 1; }
}  // namespace

void catch_break_signal() {
  struct sigaction current {};
  if (sigaction(SIGINT, nullptr, &current) != 0 || current.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = on_break_signal;
  // Slow calls go on after the flag is set; the waits for input look at it themselves.
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

bool take_break_signal() {
  if (!g_break_asked) return false;
  g_break_asked = 0;
  return true;
}

void check_break() {
  if (g_checking && take_break_signal()) {
    g_checking = false;
    throw ErrorStop::break_key();
  }
}

void stop_checking_break() { g_checking = false; }

}  // namespace wux
