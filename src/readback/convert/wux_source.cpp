#include "readback/convert/wux_source.h"

#include <cstddef>

#include "wux_formats/comment_words.h"

namespace wux::readback {

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }
bool letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The first line of text, its CR LF or LF left out, and where the next one starts.
std::string_view first_line(std::string_view text, std::size_t& next) {
  std::size_t end = text.find('\n');
  next = end == std::string_view::npos ? text.size() : end + 1;
  std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

bool bracketed(std::string_view line) {
  return line.size() >= 3 && line.front() == '(' && line.back() == ')' &&
         line.find_first_of("()", 1) == line.size() - 1;
}

// Writes the number "digits" (its sign left out, a point somewhere or none) times ten to
// exponent as a plain decimal: the point moved, zeros put in where it passes beyond the digits.
void write_scaled(std::string& out, std::string_view digits, int exponent) {
  std::string whole;  // all the digits, the point left out
  int point = -1;     // digits before the point
  for (char c : digits) {
    if (c == '.') {
      point = static_cast<int>(whole.size());
    } else {
      whole += c;
    }
  }
  if (point < 0) point = static_cast<int>(whole.size());
  point += exponent;
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += whole;
    return;
  }
  if (point >= static_cast<int>(whole.size())) {
    out += whole;
    out.append(static_cast<std::size_t>(point) - whole.size(), '0');
    return;
  }
  out.append(whole, 0, static_cast<std::size_t>(point));
  out += '.';
  out.append(whole, static_cast<std::size_t>(point));
}

}  // namespace

bool is_wux_file(std::string_view text) {
  std::size_t next = 0;
  std::string_view name = first_line(text, next);
  std::size_t after = 0;
  std::string_view date = first_line(text.substr(next), after);
  return bracketed(name) && bracketed(date) &&
         wux_header(name.substr(1, name.size() - 2), date.substr(1, date.size() - 2));
}

namespace {

// The line with each word's number as WUX meant it.
void rewrite_line(std::string_view text, std::string& out) {
  bool in_comment = false;
  bool after_letter = false;  // only blanks stand between here and a word's letter
  for (std::size_t i = 0; i < text.size();) {
    char c = text[i];
    if (in_comment) {
      out += c;
      ++i;
      in_comment = c != ')' && c != '\n';
      continue;
    }
    if (c == '(') {
      in_comment = true;
      after_letter = false;
      out += c;
      ++i;
      continue;
    }
    if (letter(c)) {
      after_letter = true;
      out += c;
      ++i;
      continue;
    }
    if (c == ' ' || c == '\t') {
      out += c;
      ++i;
      continue;
    }
    if (!after_letter || (c != '%' && c != '-' && c != '+' && c != '.' && !digit(c))) {
      after_letter = false;
      out += c;
      ++i;
      continue;
    }
    // A word's number: its mark, sign, digits and point, and an exponent E+dd or E-dd.
    after_letter = false;
    if (c == '%') ++i;
    std::size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    std::size_t digits_at = i;
    while (i < text.size() && (digit(text[i]) || text[i] == '.')) ++i;
    std::string_view digits = text.substr(digits_at, i - digits_at);
    bool exponent = !digits.empty() && digits != "." && i + 3 < text.size() &&
                    (text[i] == 'E' || text[i] == 'e') &&
                    (text[i + 1] == '+' || text[i + 1] == '-') && digit(text[i + 2]) &&
                    digit(text[i + 3]) && (i + 4 >= text.size() || !digit(text[i + 4]));
    if (!exponent) {
      out.append(text, start, i - start);
      continue;
    }
    out.append(text, start, digits_at - start);
    int power = (text[i + 2] - '0') * 10 + (text[i + 3] - '0');
    write_scaled(out, digits, text[i + 1] == '-' ? -power : power);
    i += 4;
  }
}

}  // namespace

std::string wux_numbers_read(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 64);
  // Only a line that holds a mark or an E can change; the others, most of a job, are copied as
  // they stand.
  std::size_t copied = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    char c = text[at];
    if (c != '%' && c != 'E' && c != 'e') continue;
    std::size_t start = text.rfind('\n', at);
    start = start == std::string_view::npos ? 0 : start + 1;
    std::size_t end = text.find('\n', at);
    end = end == std::string_view::npos ? text.size() : end + 1;
    out.append(text, copied, start - copied);
    rewrite_line(text.substr(start, end - start), out);
    copied = end;
    at = end - 1;
  }
  out.append(text, copied, std::string_view::npos);
  return out;
}

}  // namespace wux::readback
