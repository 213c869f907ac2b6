// The line editor: one typed line of at most 255 characters with its cursor and insert mode,
// edited key by key and kept drawn on the screen, across screen-line breaks too. It knows
// nothing of the real terminal: keys come in decoded, bytes go out through the Screen.
#pragma once

#include <cstddef>
#include <string>

#include "console/terminal/key_decoder.h"
#include "console/screen/screen.h"

namespace wux {

class LineEditor {
 public:
  static constexpr std::size_t kMaxLength = 255;
  static constexpr std::size_t kTabWidth = 8;

  // Starts an empty line at the screen's current column, in overwrite mode. The editor draws
  // only when the screen is a terminal; otherwise the finished line is written once, as text.
  explicit LineEditor(Screen& screen);

  // Handles one key; true once Enter has ended the line, with the cursor at the start of the
  // next screen line. Ctrl-C puts the cursor at the end of the text and stops with Break.
  bool press(const Key& key);

  const std::string& text() const { return text_; }
  std::size_t cursor() const { return cursor_; }
  bool insert_mode() const { return insert_; }

  // Before the process stops: the cursor goes to the start of the screen line below the text.
  void park();
  // After it goes on: the prompt and the line are shown again from the start of the cursor's
  // screen line, and the cursor goes back to its place in the line.
  void redraw();

 private:
  struct Cell {
    int row;  // counted from the screen line the typed line starts on
    int column;
  };

  Cell cell_of(std::size_t index) const;
  void move_to(Cell cell);
  void move_to_index(std::size_t index) { move_to(cell_of(index)); }
  void put(std::size_t index, char c);
  // Shows the text from index on, blanking what is left of a line that was old_length long.
  void show_from(std::size_t index, std::size_t old_length);
  void place_cursor();

  // Enter: the line is finished, the cursor at the start of the screen line below it.
  void end_line();
  // Ctrl-C: the cursor to the end of the text, then the Break stop.
  [[noreturn]] void break_line();
  // The keys that move the cursor, each ending insert mode; false for any other key.
  bool move_cursor(KeyKind kind);
  // The keys that change the text or the insert mode, the bell for a refused key.
  void edit(const Key& key);

  bool enter_character(char c);
  void delete_at(std::size_t index);
  void erase_from(std::size_t index);
  std::size_t previous_word() const;
  std::size_t next_word() const;
  // Cursor to the end of the text; true if that is the start of a screen line below the first.
  bool cursor_to_end();

  Screen& screen_;
  bool drawing_;
  std::string prompt_row_;  // what stands on the screen line in front of the typed line
  int start_column_;
  std::string text_;
  std::size_t cursor_ = 0;
  bool insert_ = false;

  // Where the terminal's cursor stands. After a character in the last column it stays there with
  // the wrap held back until the next character (wrap_pending_).
  int row_ = 0;
  int column_ = 0;
  bool wrap_pending_ = false;
};

}  // namespace wux
