#include "console/files/date_text.h"

#include <cstdio>
#include <ctime>

namespace wux {

std::string date_text() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!::localtime_r(&now, &local)) return date_text(1980, 1, 1);
  return date_text(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::string date_text(int year, int month, int day) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", month, day, year);
  return buf;
}

}  // namespace wux
