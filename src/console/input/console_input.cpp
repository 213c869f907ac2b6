#include "console/input/console_input.h"

#include <optional>

#include "error_table/error_stop.h"
#include "numbers/number_item.h"

namespace wux {

namespace {

bool skipped_between(char c) {
  return c == ' ' || c == '\t' || c == '\n';
}

std::size_t skip_blanks(std::string_view line, std::size_t pos) {
  while (pos < line.size() && skipped_between(line[pos])) ++pos;
  return pos;
}

void show_prompt(Screen& screen, std::string_view prompt, PromptMark mark) {
  // Written at the cursor as it stands: the prompt is not moved to a fresh line when it does not
  // fit, the screen simply wraps it.
  screen.write_chars(prompt);
  if (mark == PromptMark::question) screen.write_chars("? ");
}

// After an item: blanks skipped, then a comma if another item is to come (taken), or else the
// end of the line.
bool item_closed(std::string_view line, std::size_t& pos, bool last) {
  pos = skip_blanks(line, pos);
  if (last) return pos == line.size();
  if (pos < line.size() && line[pos] == ',') {
    ++pos;
    return true;
  }
  return false;
}

// The answer to a bad line: the error's text when a value could not be converted, then
// "Redo from start" on a line of its own.
void redo_from_start(Screen& screen, std::optional<Error> error) {
  if (error) {
    screen.write_line_end();
    screen.write_chars(error_text(*error));
  }
  screen.write_line_end();
  screen.write_chars("Redo from start");
  screen.write_line_end();
}

struct TextItem {
  std::string text;
  std::size_t end;
};

// A quoted text runs to the next quote (or the end of the line), commas included; an unquoted
// one to the first comma, without its trailing blanks.
TextItem read_text_item(std::string_view line, std::size_t pos) {
  pos = skip_blanks(line, pos);
  if (pos < line.size() && line[pos] == '"') {
    std::size_t close = line.find('"', pos + 1);
    if (close == std::string_view::npos) return {std::string(line.substr(pos + 1)), line.size()};
    return {std::string(line.substr(pos + 1, close - pos - 1)), close + 1};
  }
  std::size_t comma = line.find(',', pos);
  if (comma == std::string_view::npos) comma = line.size();
  std::string_view text = line.substr(pos, comma - pos);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return {std::string(text), comma};
}

// The characters of a file item: it runs to a blank, a comma, a carriage return or the end of
// the file. Read straight from the file, never gathered, so that an item as long as the file
// costs no memory.
class FileItemChars final : public NumberChars {
 public:
  explicit FileItemChars(TextFile& file) : file_(file) {}
  int peek() override {
    int c = file_.peek();
    return c == ' ' || c == ',' || c == '\r' ? -1 : c;
  }
  void next() override { file_.get(); }

 private:
  TextFile& file_;
};

// Reads the next item of a file as a number; whatever follows the number in the item is passed
// over, then the separator after the item is taken: a comma or a carriage return (with the line
// feed after it), also after blanks; blanks followed by anything else are the separator alone.
NumberItem next_file_number(TextFile& file) {
  while (file.peek() == ' ') file.get();
  if (file.peek() < 0) stop_with_error(Error::input_past_end);
  FileItemChars chars(file);
  NumberItem item = read_number_item(chars);
  while (chars.peek() >= 0) chars.next();
  if (file.peek() == ' ') {
    while (file.peek() == ' ') file.get();
    if (file.peek() != ',' && file.peek() != '\r') return item;
  }
  int ender = file.get();
  if (ender == '\r' && file.peek() == '\n') file.get();
  return item;
}

}  // namespace

std::vector<float> ask_numbers(Console& console, std::string_view prompt, int count,
                               PromptMark mark) {
  Screen& screen = console.screen();
  for (;;) {
    show_prompt(screen, prompt, mark);
    std::string line = console.read_line();
    std::vector<float> values;
    std::optional<Error> error;
    bool good = true;
    std::size_t pos = 0;
    for (int i = 0; i < count && good; ++i) {
      NumberItem item = read_number_item(line, pos);
      if (item.status != NumberStatus::good) {
        error = item.status == NumberStatus::overflow ? Error::overflow : Error::type_mismatch;
        good = false;
        break;
      }
      values.push_back(item.value);
      pos = item.end;
      good = item_closed(line, pos, i + 1 == count);
    }
    if (good) return values;
    redo_from_start(screen, error);
  }
}

std::string ask_text(Console& console, std::string_view prompt, PromptMark mark) {
  Screen& screen = console.screen();
  for (;;) {
    show_prompt(screen, prompt, mark);
    std::string line = console.read_line();
    TextItem item = read_text_item(line, 0);
    if (item_closed(line, item.end, true)) return item.text;
    redo_from_start(screen, std::nullopt);
  }
}

std::vector<float> read_numbers(TextFile& file, int count) {
  std::vector<float> values;
  for (int i = 0; i < count; ++i) {
    // Text after the number is ignored here, and so is a type mark the number does not meet.
    NumberItem item = next_file_number(file);
    if (item.status == NumberStatus::overflow) stop_with_error(Error::overflow);
    values.push_back(item.value);
  }
  return values;
}

}  // namespace wux
