/*
 * Formats a calendar day with zero-padded fields: month 3, day 5, year 987 gives "03-05-0987".
 */
#include "console/files/date_text.h"

#include <cstdio>

namespace wux {

std::string date_text(Host& host) {
  CalendarDay today = host.today();
  return date_text(today.year, today.month, today.day);
}

std::string date_text(int year, int month, int day) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", month, day, year);
  return buf;
}

}  // namespace wux
