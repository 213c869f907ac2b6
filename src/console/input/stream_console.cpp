#include <string>

#include "console/input/console.h"
#include "console/base/error_stop.h"

namespace wux {

namespace {
constexpr std::size_t kMaxLine = 255;
}

StreamConsole::StreamConsole(std::istream& in, Screen screen)
    : Console(std::move(screen)), in_(in) {}

std::string StreamConsole::read_typed_line() {
  screen().flush();
  std::string line;
  if (!std::getline(in_, line)) stop_with_error(Error::input_past_end);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.size() > kMaxLine) line.resize(kMaxLine);
  screen().write_line_end();
  return line;
}

}  // namespace wux
