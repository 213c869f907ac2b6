// The console's number and text items, one typed line at a time: a line is either taken, with no
// "Redo from start", or refused with exactly one; an accepted simple decimal ("-12.5", " 007 ")
// is the nearest float of its first 18 significant digits; a plain text without quotes or commas
// comes back without its surrounding blanks.
// Input: one byte choosing the prompt (one number, two numbers, a text), then the typed line.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <sstream>

#include "error_table/error_stop.h"
#include "console/input/console_input.h"
#include "fuzz_support.h"

namespace {

using namespace wux_fuzz;

std::size_t occurrences(const std::string& haystack, const std::string& needle) {
  std::size_t count = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
    ++count;
  return count;
}

bool blank(char c) { return c == ' ' || c == '\t'; }

// A simple decimal: blanks, an optional sign, digits with at most one point, blanks. Its value
// from the first 18 significant digits, the later ones counting for the magnitude only; false if
// the text is not one, or if its value lies where the range ends (overflow there is the
// implementation's to decide).
struct Expected {
  bool overflow = false;
  float value = 0;
};
bool simple_decimal(const std::string& text, Expected& out) {
  std::size_t i = 0;
  while (i < text.size() && blank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::string digits;
  int point_shift = 0;  // digits after the point
  bool point = false, any = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      any = true;
      if (point) ++point_shift;
      digits += c;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  while (i < text.size() && blank(text[i])) ++i;
  if (i != text.size() || !any) return false;
  std::size_t lead = digits.find_first_not_of('0');
  if (lead == std::string::npos) {
    out.value = 0;  // a zero mantissa is +0, whatever its sign
    return true;
  }
  digits = digits.substr(lead);
  const long magnitude = static_cast<long>(digits.size()) - point_shift;  // value = 0.digits * 10^magnitude
  const std::string kept = digits.substr(0, 18);
  const std::string literal = std::string(negative ? "-" : "") + "0." + kept + "e" + std::to_string(magnitude);
  const double wide = std::strtod(literal.c_str(), nullptr);
  if (std::fabs(wide) > FLT_MAX) {
    // Beyond the largest float: an overflow, unless it would still round to that float.
    out.overflow = std::isinf(std::strtof(literal.c_str(), nullptr));
    return out.overflow;
  }
  if (wide != 0 && std::fabs(wide) < FLT_TRUE_MIN) return false;  // 0 or the tiniest value
  out.value = std::strtof(literal.c_str(), nullptr);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int kind = data[0] % 3;
  std::string line(reinterpret_cast<const char*>(data + 1), size - 1);
  line = line.substr(0, line.find('\n'));
  // What the console hands on: one CR before the LF dropped, at most 255 characters.
  std::string typed = line.substr(0, 255);
  if (line.size() <= 255 && !typed.empty() && typed.back() == '\r') typed.pop_back();

  std::istringstream in(line + "\n");
  std::string shown;
  wux::StreamConsole console(in, wux::Screen([&shown](std::string_view s) { shown += s; }, false));
  bool taken = false;
  std::vector<float> numbers;
  std::string text;
  try {
    if (kind == 2) {
      text = wux::ask_text(console, "T", wux::PromptMark::question);
    } else {
      numbers = wux::ask_numbers(console, "N", kind + 1, wux::PromptMark::question);
    }
    taken = true;
  } catch (const wux::ErrorStop& stop) {
    // A refused line is asked again, and the input has no second line.
    check(stop.error() == wux::Error::input_past_end, "the console stops only at the input's end",
          std::string(wux::error_text(stop.error())));
  }
  console.screen().flush();
  const std::size_t redo = occurrences(shown, "Redo from start");
  check(redo == (taken ? 0u : 1u), "one \"Redo from start\" per refused line", shown);
  if (!taken) {
    check(shown.ends_with("? "), "asked again after a refusal", shown);
  }

  if (kind == 2) {
    if (taken) check(text.size() <= 255, "a text of at most 255 characters");
    const bool plain = typed.find_first_of("\",\t") == std::string::npos;
    if (plain) {
      std::string want = typed.substr(std::min(typed.find_first_not_of(' '), typed.size()));
      while (!want.empty() && want.back() == ' ') want.pop_back();
      check(taken && text == want, "a plain text comes back trimmed", "\"" + typed + "\" gave \"" + text + "\"");
    }
    return 0;
  }

  // Each item a simple decimal: the values are known.
  std::vector<std::string> items;
  if (kind == 0) {
    items.push_back(typed);
  } else {
    std::size_t comma = typed.find(',');
    if (comma == std::string::npos || typed.find(',', comma + 1) != std::string::npos) return 0;
    items.push_back(typed.substr(0, comma));
    items.push_back(typed.substr(comma + 1));
  }
  std::vector<Expected> expected(items.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!simple_decimal(items[i], expected[i])) return 0;
    // An empty item is 0 and fine; the overflow of an earlier item is found first.
    if (expected[i].overflow) {
      check(!taken && shown.find("Overflow") != std::string::npos, "an overflow is refused", typed);
      return 0;
    }
  }
  check(taken, "a line of simple decimals is taken", "\"" + typed + "\": " + shown);
  for (std::size_t i = 0; i < items.size(); ++i) {
    check(std::memcmp(&numbers[i], &expected[i].value, 4) == 0, "the nearest float of 18 digits",
          "\"" + items[i] + "\" gave " + float_text(numbers[i]) + ", expected " + float_text(expected[i].value));
  }
  return 0;
}
