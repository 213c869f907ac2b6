/*
 * Takes the day from the host in one call, so midnight cannot split it; header_date forms the
 * text.
 */
#include "console/files/date_text.h"

#include "wux_formats/comment_words.h"

namespace wux {

std::string date_text(Host& host) {
  CalendarDay today = host.today();
  return date_text(today.year, today.month, today.day);
}

std::string date_text(int year, int month, int day) { return header_date(year, month, day); }

}  // namespace wux
