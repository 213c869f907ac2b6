/*
 * Chooses the console by standard input alone: a terminal gets the terminal console, anything else
 * is read as a stream from std::cin. The stream console's screen writes straight to standard
 * output and is told separately whether that is a terminal.
 */
#include <unistd.h>

#include <iostream>

#include "console/input/console.h"
#include "console/terminal/terminal_console.h"

namespace wux {

namespace {
void write_stdout(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // the screen has gone; the G-code file is what matters
    }
    // A short write leaves a remainder: 10 of 25 bytes taken means 15 go round again.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}
}  // namespace

Screen::Sink stdout_sink() { return write_stdout; }

std::unique_ptr<Console> make_process_console() {
  if (::isatty(STDIN_FILENO)) return make_terminal_console();
  return std::make_unique<StreamConsole>(std::cin,
                                         Screen(write_stdout, ::isatty(STDOUT_FILENO) == 1));
}

}  // namespace wux
