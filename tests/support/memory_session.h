// Whole sessions in one process: typed lines through a StreamConsole, files and the date through
// a MemoryHost, the screen captured; run_session gives the exit status as the program would.
#pragma once

#include <sstream>
#include <string>

#include "console/input/console.h"
#include "session/program.h"
#include "support/expected_gcode.h"
#include "support/memory_host.h"

namespace wux_test {

struct SessionResult {
  int exit_status = -1;  // 0, 1 or 130, as the program's
  std::string screen;    // every byte shown
};

inline SessionResult run_in_memory(MemoryHost& host, const std::string& input) {
  std::istringstream in(input);
  SessionResult result;
  wux::StreamConsole console(in, wux::Screen([&](std::string_view s) { result.screen += s; },
                                             false));
  result.exit_status = wux::run_session(console, host);
  return result;
}

// The memory host's date line, as a run on its day (31 December 1999 unless set) writes it.
inline const std::string kMemoryDateLine = "(12-31-1999)";

// An expected file under tests/expected as a run on the memory host's day writes it.
inline std::string expected_on_memory_date(const std::string& name) {
  std::string file = expected_file(name);
  std::size_t at = file.find(kDatePlaceholder);
  return file.replace(at, kDatePlaceholder.size(), kMemoryDateLine);
}

}  // namespace wux_test
