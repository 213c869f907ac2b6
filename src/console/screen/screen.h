// The screen: WUX's own 80-column model of the console display. It keeps the column, wraps a
// character that would fall beyond column 79, and sends the bytes on to standard output (or to
// a test's capture). The bell and the clearing sequence go out only to a real terminal.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "console/text/print_target.h"

namespace wux {

class Screen : public PrintTarget {
 public:
  using Sink = std::function<void(std::string_view)>;

  // sink receives every byte shown; is_terminal says whether standard output is a terminal.
  Screen(Sink sink, bool is_terminal);

  int width() const override { return 80; }
  void write_chars(std::string_view chars) override;
  void write_line_end() override;

  bool is_terminal() const { return is_terminal_; }

  // The bell: BEL, only on a terminal.
  void bell();
  // Blanks the screen and homes the cursor (only a terminal gets the sequence); column 0.
  void clear();
  // Control bytes that move the terminal's cursor without being text (the line editor's
  // redrawing); the caller keeps the column right with set_column.
  void write_control(std::string_view bytes);
  // The row's text is cut or padded with blanks to the new column: what the editor drew there is
  // not kept.
  void set_column(int column);

  // The characters written on the current screen row so far (the prompt in front of a typed
  // line, shown again when the line is redrawn).
  const std::string& row_text() const { return row_; }

  // Sends what is held back to the sink; done before every read, at the end of the run, and at
  // a line end once enough is held back.
  void flush();

 private:
  // Held-back bytes go out at the next line end once there are this many.
  static constexpr std::size_t kFlushAt = 4096;

  Sink sink_;
  bool is_terminal_;
  std::string pending_;
  std::string row_;
};

// The sink of this process's screen: standard output, written whole; a screen that has gone
// away is passed over, since the G-code file is what matters.
Screen::Sink stdout_sink();

}  // namespace wux
