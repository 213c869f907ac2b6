// Starts a run of WUX on this process's console and turns the way it ended into the exit
// status: 0 after the normal end, 1 after an error report, 130 after Break. With "check" or
// "view" as its first word it reads a G-code file back instead and returns that command's status.
#include <csignal>
#include <cstring>
#include <iostream>

#include "console/errors/error_report.h"
#include "readback/readback_commands.h"
#include "run/program.h"

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "check") == 0)
    return wux::readback::check_command(argc - 1, argv + 1, std::cout, std::cerr);
  if (argc > 1 && std::strcmp(argv[1], "view") == 0)
    return wux::readback::view_command(argc - 1, argv + 1, std::cout, std::cerr);
  // A screen that has gone away (standard output a pipe whose reader ended) does not end the
  // run: the G-code file is what matters, and it is finished from the answers still to come.
  std::signal(SIGPIPE, SIG_IGN);
  std::unique_ptr<wux::Console> console = wux::make_process_console();
  wux::RunState state(*console);
  int status = 0;
  try {
    wux::run_program(state);
  } catch (const wux::ErrorStop& stop) {
    status = wux::report_stop(*console, state.files, stop);
  }
  console->screen().flush();
  return status;
}
