// Starts a run of WUX on this process's console and turns the way it ended into the exit
// status: 0 after the normal end, 1 after an error report, 130 after Break.
#include "console/error_report.h"
#include "run/program.h"

int main() {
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
