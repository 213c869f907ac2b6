// The console: the screen with its column, and a source of typed lines and keys. The raw
// terminal (with WUX's line editor) and redirected standard input are its two implementations;
// a test drives a whole run through a StreamConsole with scripted lines. Every line entered
// passes through read_line, which also keeps it in the answer record when there is one.
#pragma once

#include <istream>
#include <memory>
#include <string>

#include "console/screen/screen.h"

namespace wux {

class AnswerRecord;

class Console {
 public:
  explicit Console(Screen screen) : screen_(std::move(screen)) {}
  virtual ~Console() = default;
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Screen& screen() { return screen_; }

  // The next typed line, after the prompt has been shown. Afterwards the cursor stands at the
  // start of the next screen line. The end of the input stops the run ("Input past end of
  // file"); Ctrl-C at a terminal stops it with Break. The line is in the answer record before
  // it is handed back.
  std::string read_line();

  // From now on every line entered is added to record, which outlives the run.
  void keep_answers_in(AnswerRecord& record) { record_ = &record; }

  // True when both standard input and standard output are terminals: only then does the error
  // report wait for a key.
  virtual bool interactive() const = 0;
  // The key wait after an error report: a short pause, typed-ahead keys discarded, one key read
  // without echo.
  virtual void await_key() = 0;

 protected:
  // The implementation's own reading of one line, as read_line describes it.
  virtual std::string read_typed_line() = 0;

 private:
  Screen screen_;
  AnswerRecord* record_ = nullptr;
};

// Lines come from a stream, one per line, LF-ended with one CR before the LF dropped, cut at 255
// characters while they are read (the rest of a longer line is passed over, never kept) and not
// echoed; after each the line end is shown, as after Enter. The stream's buffer is read
// directly: a Break that the buffer raises while it waits for input reaches the run.
class StreamConsole : public Console {
 public:
  StreamConsole(std::istream& in, Screen screen);
  bool interactive() const override { return false; }
  void await_key() override {}

 protected:
  std::string read_typed_line() override;

 private:
  std::istream& in_;
};

}  // namespace wux
