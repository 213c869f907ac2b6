/*
 * Turns numbers, times and text into readable text or JSON, and recognises plain decimals in
 * input. The functions share no state and can be called in any order. A number that cannot be
 * shown becomes "?" in readable text and null in JSON. plain_decimal rests on decimal_run, and
 * json_string on utf8_length, which decides whether bytes are copied or replaced.
 */
#include "readback/readback_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace wux::readback {

DecimalRun decimal_run(std::string_view text) {
  DecimalRun run;
  bool point = false;
  for (; run.length < text.size(); ++run.length) {
    char c = text[run.length];
    if (c >= '0' && c <= '9') {
      run.digit = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  return run;
}

bool plain_decimal(std::string_view s) {
  std::size_t at = 0;
  if (at < s.size() && (s[at] == '+' || s[at] == '-')) ++at;
  DecimalRun run = decimal_run(s.substr(at));
  // The run must reach the end of the text: "1e5" fails because the run stops after one character,
  // "." because it holds no digit.
  return run.digit && at + run.length == s.size();
}

std::string decimal_text(double value, int places) {
  if (!std::isfinite(value)) return "?";
  char text[64];
  int length = std::snprintf(text, sizeof text, "%.*f", places, value);
  // snprintf returns the length the whole text needs, so a value too long for the buffer, such as
  // 1e70, gives "?" and not a cut number.
  if (length <= 0 || length >= static_cast<int>(sizeof text)) return "?";
  // Without a point the zeros count: at 0 places "100" must not shrink to "1".
  if (std::strchr(text, '.')) {
    while (length > 0 && text[length - 1] == '0') --length;
    if (length > 0 && text[length - 1] == '.') --length;
  }
  text[length] = '\0';
  // -0.00001 at 4 places prints as "-0.0000", which the trimming leaves as "-0".
  if (std::strcmp(text, "-0") == 0) return "0";
  return std::string(text, static_cast<std::size_t>(length));
}

std::string duration_text(double seconds) {
  // Past this, a time is a fault of the file rather than a job to wait for.
  constexpr double kMostHours = 10000;
  if (std::isnan(seconds)) return "?";
  if (seconds > kMostHours * 3600) return "more than 10000 h";
  // Rounded once, to the unit the text shows: seconds under the hour, minutes from it on.
  long long whole = std::llround(seconds);
  if (whole < 0) return "?";
  char text[64];
  if (whole >= 3600) {
    // Taken from seconds, not from whole, which is already rounded: 3629.6 s is 60 minutes, while
    // 3630 would give 61.
    long long minutes = std::llround(seconds / 60);
    std::snprintf(text, sizeof text, "%lld h %02lld min", minutes / 60, minutes % 60);
  } else if (whole >= 60) {
    std::snprintf(text, sizeof text, "%lld min %02lld s", whole / 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%lld s", whole);
  }
  return text;
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of bytes, 0 when there is none.
std::size_t utf8_length(std::string_view bytes) {
  auto at = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  auto follows = [&](std::size_t i, unsigned char low = 0x80, unsigned char high = 0xBF) {
    return i < bytes.size() && at(i) >= low && at(i) <= high;
  };
  unsigned char lead = at(0);
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return follows(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    // The narrower second byte shuts out overlong forms after E0 and surrogates after ED.
    unsigned char low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    return follows(1, low, high) && follows(2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    unsigned char low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    return follows(1, low, high) && follows(2) && follows(3) ? 4 : 0;
  }
  return 0;
}

}  // namespace

std::string json_string(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += text[i++];
    } else if (byte < 0x20 || byte == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
      ++i;
    } else if (std::size_t length = utf8_length(text.substr(i))) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out += "\\ufffd";
      // Only one byte is passed over, so a valid sequence starting at the next one is still found.
      ++i;
    }
  }
  return out + "\"";
}

std::string json_number(double value) {
  if (!std::isfinite(value)) return "null";
  // Catches negative zero too, which to_chars would write as "-0".
  if (value == 0) return "0";
  char text[32];
  auto [end, ec] = std::to_chars(text, text + sizeof text, value);
  if (ec != std::errc()) return "null";
  return std::string(text, end);
}

}  // namespace wux::readback
