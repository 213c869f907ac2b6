// Starts a run of WUX on this process's console and host; the way it ended is the exit status:
// 0 after the normal end, 1 after an error report, 130 after Break.
#include <csignal>

#include "run/program.h"

int main() {
  // A screen that has gone away (standard output a pipe whose reader ended) does not end the
  // run: the G-code file is what matters, and it is finished from the answers still to come.
  std::signal(SIGPIPE, SIG_IGN);
  std::unique_ptr<wux::Console> console = wux::make_process_console();
  return wux::run_session(*console, wux::posix_host());
}
