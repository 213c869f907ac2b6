#include "console/screen/screen.h"

#include <unistd.h>

#include <cerrno>

#include "console/base/break_signal.h"
#include "console/screen/terminal_protocol.h"

namespace wux {

namespace {

void write_stdout(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // the screen has gone; the G-code file is what matters
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

Screen::Sink stdout_sink() { return write_stdout; }

Screen::Screen(Sink sink, bool is_terminal) : sink_(std::move(sink)), is_terminal_(is_terminal) {}

void Screen::write_chars(std::string_view chars) {
  for (char c : chars) {
    if (column_ >= width()) write_line_end();
    pending_ += c;
    row_ += c;
    ++column_;
  }
}

void Screen::write_line_end() {
  pending_ += terminal::kLineEnd;
  column_ = 0;
  row_.clear();
  // A long job shows its progress as it goes instead of all at its end, and what waits to be
  // shown stays small.
  if (pending_.size() >= kFlushAt) flush();
  // A screen that scrolls for long without a block or a read still answers Ctrl-C.
  check_break();
}

void Screen::bell() {
  if (is_terminal_) pending_ += terminal::kBell;
}

void Screen::clear() {
  if (is_terminal_) pending_ += terminal::kClearScreen;
  column_ = 0;
  row_.clear();
}

void Screen::write_control(std::string_view bytes) { pending_ += bytes; }

void Screen::set_column(int column) {
  column_ = column;
  row_.resize(static_cast<std::size_t>(column < 0 ? 0 : column), ' ');
}

void Screen::flush() {
  if (pending_.empty()) return;
  std::string out;
  out.swap(pending_);
  sink_(out);
}

}  // namespace wux
