#include "console/terminal_console.h"

#include <unistd.h>

#include <iostream>

namespace wux {

Screen::Sink stdout_sink();

// Until the line editor lands the terminal is read like redirected input.
std::unique_ptr<Console> make_terminal_console() {
  return std::make_unique<StreamConsole>(std::cin, Screen(stdout_sink(), ::isatty(STDOUT_FILENO)));
}

}  // namespace wux
