// The line writer: a PrintTarget (the screen or one open file) with its current column, and the
// print items (text, number, picture) each followed by a separator (join, next_zone, end_line).
// The screen's 80-column rules (line-fit check, zones, wrapping) live here.
#pragma once

#include <string_view>

namespace wux {

enum class Separator { join, next_zone, end_line };

class PrintTarget {
 public:
  virtual ~PrintTarget() = default;

  // The current column, counted from 0.
  int column() const { return column_; }
  // The width in columns: 80 for the screen, 0 for a file (no width).
  virtual int width() const = 0;

  // Writes characters as they are. The screen wraps a character that would fall beyond its last
  // column onto the next line; a file never breaks a line. Both keep their column.
  virtual void write_chars(std::string_view chars) = 0;
  // Writes the line end: CR LF in a file, the cursor to column 0 of the next line on the screen.
  virtual void write_line_end() = 0;

 protected:
  int column_ = 0;
};

void print_text(PrintTarget& target, std::string_view text, Separator separator);
void print_number(PrintTarget& target, float value, Separator separator);
void print_picture(PrintTarget& target, std::string_view picture, float value,
                   Separator separator);

}  // namespace wux
