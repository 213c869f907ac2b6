#include "readback/readback_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace wux::readback {

std::string decimal_text(double value, int places) {
  if (!std::isfinite(value)) return "?";
  char text[64];
  int length = std::snprintf(text, sizeof text, "%.*f", places, value);
  if (length <= 0 || length >= static_cast<int>(sizeof text)) return "?";
  if (std::strchr(text, '.')) {
    while (length > 0 && text[length - 1] == '0') --length;
    if (length > 0 && text[length - 1] == '.') --length;
  }
  text[length] = '\0';
  if (std::strcmp(text, "-0") == 0) return "0";
  return std::string(text, static_cast<std::size_t>(length));
}

std::string duration_text(double seconds) {
  if (!std::isfinite(seconds) || seconds < 0) return "?";
  long long whole = std::llround(seconds);
  char text[64];
  if (whole >= 3600) {
    std::snprintf(text, sizeof text, "%lld h %02lld min", whole / 3600, (whole % 3600 + 30) / 60);
  } else if (whole >= 60) {
    std::snprintf(text, sizeof text, "%lld min %02lld s", whole / 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld s", whole);
  }
  return text;
}

}  // namespace wux::readback
