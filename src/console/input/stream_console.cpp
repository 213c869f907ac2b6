#include <string>

#include "console/base/break_signal.h"
#include "error_table/error_stop.h"
#include "console/input/console.h"

namespace wux {

namespace {
constexpr std::size_t kMaxLine = 255;
}

StreamConsole::StreamConsole(std::istream& in, Screen screen)
    : Console(std::move(screen)), in_(in) {}

// The line is cut while it is read: however long it is, no more than its first 255 characters
// are kept. The stream's buffer is read directly, so that a Break raised by the one of standard
// input reaches the run instead of being taken for the end of the input.
std::string StreamConsole::read_typed_line() {
  screen().flush();
  check_break();
  using Traits = std::streambuf::traits_type;
  std::streambuf& in = *in_.rdbuf();
  std::string line;
  Traits::int_type c = in.sbumpc();
  if (Traits::eq_int_type(c, Traits::eof())) stop_with_error(Error::input_past_end);
  std::size_t length = 0;
  for (; !Traits::eq_int_type(c, Traits::eof()) && c != '\n'; c = in.sbumpc()) {
    if (length++ < kMaxLine) line += Traits::to_char_type(c);
  }
  // One CR before the LF is dropped; a line cut at 255 characters has lost it anyway.
  if (length <= kMaxLine && !line.empty() && line.back() == '\r') line.pop_back();
  screen().write_line_end();
  return line;
}

}  // namespace wux
