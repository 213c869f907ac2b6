#include "console/terminal/line_editor.h"

#include <string>

#include "error_table/error_stop.h"
#include "console/screen/terminal_protocol.h"

namespace wux {

namespace {

using namespace terminal;

bool is_word_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

}  // namespace

LineEditor::LineEditor(Screen& screen)
    : screen_(screen),
      drawing_(screen.is_terminal()),
      prompt_row_(screen.row_text()),
      start_column_(screen.column()) {
  const int width = screen_.width();
  if (start_column_ >= width) {
    // The prompt filled its screen line: the terminal holds the wrap back in the last column.
    start_column_ = width;
    column_ = width - 1;
    wrap_pending_ = true;
  } else {
    column_ = start_column_ < 0 ? 0 : start_column_;
    start_column_ = column_;
  }
  prompt_row_.resize(static_cast<std::size_t>(start_column_), ' ');
  place_cursor();
}

LineEditor::Cell LineEditor::cell_of(std::size_t index) const {
  const int width = screen_.width();
  const int position = start_column_ + static_cast<int>(index);
  return {position / width, position % width};
}

// Every move starts from a settled cursor: a held-back wrap is ended with a carriage return
// first, since terminals differ in what a cursor move does to it. Moving down is done with line
// feeds, which scroll the screen when the line grows past its last row; the terminal's output
// processing puts a carriage return before each, so the cursor is in column 0 after them.
void LineEditor::move_to(Cell cell) {
  if (!drawing_) return;
  std::string moves;
  if (wrap_pending_) {
    moves += kToColumnZero;
    column_ = 0;
    wrap_pending_ = false;
  }
  if (cell.row > row_) {
    moves.append(static_cast<std::size_t>(cell.row - row_), kDownOneRow);
    column_ = 0;
  } else if (cell.row < row_) {
    moves += cursor_move(row_ - cell.row, kCursorUp);
  }
  row_ = cell.row;
  if (cell.column != column_) {
    if (cell.column == 0) {
      moves += kToColumnZero;
    } else if (cell.column > column_) {
      moves += cursor_move(cell.column - column_, kCursorRight);
    } else {
      moves += cursor_move(column_ - cell.column, kCursorLeft);
    }
    column_ = cell.column;
  }
  if (!moves.empty()) screen_.write_control(moves);
}

// Characters of the line go out as they are, past the Screen's own wrapping: the editor places
// every one of them itself.
void LineEditor::put(std::size_t index, char c) {
  if (!drawing_) return;
  move_to_index(index);
  screen_.write_control(std::string_view(&c, 1));
  if (column_ == screen_.width() - 1) {
    wrap_pending_ = true;
  } else {
    ++column_;
  }
}

void LineEditor::show_from(std::size_t index, std::size_t old_length) {
  for (std::size_t i = index; i < text_.size(); ++i) put(i, text_[i]);
  for (std::size_t i = text_.size(); i < old_length; ++i) put(i, ' ');
}

void LineEditor::place_cursor() {
  if (!drawing_) return;
  move_to_index(cursor_);
  screen_.set_column(column_);
}

// Enter and Ctrl-C end the line; a key that moves the cursor ends insert mode; the others edit.
bool LineEditor::press(const Key& key) {
  if (key.kind == KeyKind::enter) {
    end_line();
    return true;
  }
  if (key.kind == KeyKind::break_key) break_line();
  if (!move_cursor(key.kind)) edit(key);
  place_cursor();
  return false;
}

void LineEditor::end_line() {
  insert_ = false;
  if (!drawing_) {
    screen_.write_chars(text_);
    screen_.write_line_end();
  } else if (!cursor_to_end()) {
    screen_.write_line_end();
  }
}

void LineEditor::break_line() {
  if (drawing_) {
    cursor_to_end();
  } else {
    screen_.write_chars(text_);
  }
  throw ErrorStop::break_key();
}

bool LineEditor::move_cursor(KeyKind kind) {
  switch (kind) {
    case KeyKind::left:
      insert_ = false;
      if (cursor_ > 0) --cursor_;
      return true;
    case KeyKind::right:
      insert_ = false;
      if (cursor_ < text_.size()) {
        ++cursor_;
      } else {
        enter_character(' ');
      }
      return true;
    case KeyKind::home:
      insert_ = false;
      cursor_ = 0;
      return true;
    case KeyKind::end:
      insert_ = false;
      cursor_ = text_.size();
      return true;
    case KeyKind::word_left:
      insert_ = false;
      cursor_ = previous_word();
      return true;
    case KeyKind::word_right:
      insert_ = false;
      cursor_ = next_word();
      return true;
    default:
      return false;
  }
}

void LineEditor::edit(const Key& key) {
  switch (key.kind) {
    case KeyKind::character:
      enter_character(key.ch);
      break;
    case KeyKind::tab: {
      const std::size_t blanks = kTabWidth - cursor_ % kTabWidth;
      for (std::size_t i = 0; i < blanks; ++i) {
        if (!enter_character(' ')) break;
      }
      break;
    }
    case KeyKind::backspace:
      if (cursor_ > 0) {
        --cursor_;
        delete_at(cursor_);
      } else if (!text_.empty()) {
        delete_at(0);
      }
      break;
    case KeyKind::del:
      if (cursor_ < text_.size()) delete_at(cursor_);
      break;
    case KeyKind::erase_to_end:
      insert_ = false;
      erase_from(cursor_);
      break;
    case KeyKind::erase_line:
      insert_ = false;
      cursor_ = 0;
      erase_from(0);
      break;
    case KeyKind::insert:
      insert_ = !insert_;
      break;
    case KeyKind::refused:
      screen_.bell();
      break;
    default:  // ignored
      break;
  }
}

// A typed character (or a blank of Tab or Right): overwrites the one under the cursor, or in
// insert mode and at the end of the line makes the line longer, as far as 255 characters.
bool LineEditor::enter_character(char c) {
  const std::size_t old_length = text_.size();
  if (insert_ || cursor_ == old_length) {
    if (old_length >= kMaxLength) {
      screen_.bell();
      return false;
    }
    text_.insert(cursor_, 1, c);
    show_from(cursor_, old_length);
  } else {
    text_[cursor_] = c;
    put(cursor_, c);
  }
  ++cursor_;
  return true;
}

void LineEditor::delete_at(std::size_t index) {
  const std::size_t old_length = text_.size();
  text_.erase(index, 1);
  show_from(index, old_length);
}

void LineEditor::erase_from(std::size_t index) {
  const std::size_t old_length = text_.size();
  text_.resize(index);
  show_from(index, old_length);
}

// Without a word before (or after) the cursor it stays where it is.
std::size_t LineEditor::previous_word() const {
  std::size_t i = cursor_;
  while (i > 0 && !is_word_char(text_[i - 1])) --i;
  if (i == 0) return cursor_;
  while (i > 0 && is_word_char(text_[i - 1])) --i;
  return i;
}

std::size_t LineEditor::next_word() const {
  std::size_t i = cursor_;
  while (i < text_.size() && is_word_char(text_[i])) ++i;
  while (i < text_.size() && !is_word_char(text_[i])) ++i;
  return i < text_.size() ? i : cursor_;
}

bool LineEditor::cursor_to_end() {
  cursor_ = text_.size();
  place_cursor();
  return column_ == 0 && row_ > 0;
}

void LineEditor::park() {
  if (!drawing_) return;
  move_to_index(text_.size());
  if (column_ != 0 || row_ == 0) {
    screen_.write_control(kLineEnd);
    ++row_;
    column_ = 0;
  }
  screen_.set_column(0);
}

void LineEditor::redraw() {
  if (!drawing_) return;
  screen_.write_control(kToColumnZero + std::string(kEraseBelow) + prompt_row_);
  row_ = 0;
  const int width = screen_.width();
  if (start_column_ >= width) {
    column_ = width - 1;
    wrap_pending_ = true;
  } else {
    column_ = start_column_;
    wrap_pending_ = false;
  }
  show_from(0, text_.size());
  place_cursor();
}

}  // namespace wux
