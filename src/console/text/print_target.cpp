#include "console/text/print_target.h"

#include <string>

#include "numbers/number_text.h"

namespace wux {

namespace {

constexpr int kZoneWidth = 14;
constexpr std::string_view kZoneBlanks = "              ";  // kZoneWidth blanks

// A target with a width is the screen; a file (width 0) is never broken or checked.
bool is_screen(const PrintTarget& target) { return target.width() > 0; }

void write_separator(PrintTarget& target, Separator separator) {
  switch (separator) {
    case Separator::join:
      break;
    case Separator::end_line:
      target.write_line_end();
      break;
    case Separator::next_zone: {
      const int blanks = kZoneWidth - target.column() % kZoneWidth;
      // On the screen a zone that leaves no room for a full zone after it ends the line.
      if (is_screen(target) && target.width() - target.column() < blanks + kZoneWidth) {
        target.write_line_end();
      } else {
        target.write_chars(kZoneBlanks.substr(0, blanks));
      }
      break;
    }
  }
}

// Text and number items that do not fit in the rest of a started screen line begin a new one.
void write_fitted(PrintTarget& target, std::string_view item) {
  if (is_screen(target) && target.column() != 0 &&
      static_cast<int>(item.size()) > target.width() - target.column()) {
    target.write_line_end();
  }
  target.write_chars(item);
}

}  // namespace

void print_text(PrintTarget& target, std::string_view text, Separator separator) {
  write_fitted(target, text);
  write_separator(target, separator);
}

void print_number(PrintTarget& target, float value, Separator separator) {
  char text[kPlainNumberCapacity];
  write_fitted(target, std::string_view(text, write_plain_number(value, text)));
  write_separator(target, separator);
}

void print_picture(PrintTarget& target, std::string_view picture, float value,
                   Separator separator) {
  // The pictures in use are a few characters long; only a far longer one needs the heap.
  constexpr std::size_t kShortPicture = 40;
  if (picture.size() <= kShortPicture) {
    char text[picture_number_capacity(kShortPicture)];
    target.write_chars(std::string_view(text, write_picture_number(value, picture, text)));
  } else {
    target.write_chars(picture_number(value, picture));
  }
  write_separator(target, separator);
}

}  // namespace wux
