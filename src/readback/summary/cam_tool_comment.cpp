#include "readback/summary/cam_tool_comment.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "readback/readback_text.h"
#include "readback/summary/toolpath_summary.h"

namespace wux::readback {

namespace {

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view skip_blanks(std::string_view text) {
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  return text;
}

// Whether text starts with word, in any letter case; when it does, text is moved past it.
bool take_word(std::string_view& text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) !=
        std::tolower(static_cast<unsigned char>(word[i])))
      return false;
  }
  text.remove_prefix(word.size());
  return true;
}

// A plain decimal at the start of text ("6.35", ".25", "0."), which is moved past it.
std::optional<double> take_decimal(std::string_view& text) {
  auto [end, digit] = decimal_run(text);
  if (!digit) return std::nullopt;
  double value = 0;
  auto [stop, fault] = std::from_chars(text.data(), text.data() + end, value);
  if (fault != std::errc() || stop != text.data() + end) return std::nullopt;
  text.remove_prefix(end);
  return value;
}

// A size as a decimal or a fraction ("1/4", "3.0"), which text is moved past.
std::optional<double> take_size(std::string_view& text) {
  std::optional<double> value = take_decimal(text);
  if (!value) return std::nullopt;
  if (!text.empty() && text.front() == '/') {
    std::string_view rest = text.substr(1);
    std::optional<double> below = take_decimal(rest);
    if (!below || *below == 0) return std::nullopt;
    text = rest;
    *value /= *below;
  }
  return value;
}

// The units written after a size: in, inch, ", mm; none for the file's own.
ToolUnits take_units(std::string_view& text) {
  std::string_view rest = skip_blanks(text);
  auto word_ends = [](std::string_view after) {
    return after.empty() || !std::isalpha(static_cast<unsigned char>(after.front()));
  };
  if (!rest.empty() && rest.front() == '"') {
    text = rest.substr(1);
    return ToolUnits::inch;
  }
  for (std::string_view word : {"inches", "inch", "in", "mm"}) {
    std::string_view after = rest;
    if (take_word(after, word) && word_ends(after)) {
      text = after;
      return word == "mm" ? ToolUnits::millimetres : ToolUnits::inch;
    }
  }
  return ToolUnits::file;
}

std::optional<CamTool> tool_of(double diameter, ToolUnits units, std::string_view named) {
  if (!std::isfinite(diameter) || diameter <= 0) return std::nullopt;
  std::string words;
  for (char c : named) {
    if (!(blank(c) && !words.empty() && words.back() == ' ')) words += blank(c) ? ' ' : c;
  }
  while (!words.empty() && words.back() == ' ') words.pop_back();
  return CamTool{diameter, units, words};
}

}  // namespace

double CamTool::in_file_units(bool millimetres) const {
  if (units == ToolUnits::inch && millimetres) return diameter * kMillimetresPerInch;
  if (units == ToolUnits::millimetres && !millimetres) return diameter / kMillimetresPerInch;
  return diameter;
}

std::optional<CamTool> cam_tool_comment(std::string_view comment) {
  std::string_view text = skip_blanks(comment);
  const std::string_view start = text;
  // "T1  D=6.35 CR=0. - ZMIN=-3 - flat end mill": D in the file's units.
  if (!text.empty() && (text.front() == 'T' || text.front() == 't')) {
    std::string_view rest = text.substr(1);
    std::size_t digits = 0;
    while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits]))) ++digits;
    if (digits > 0) {
      rest = skip_blanks(rest.substr(digits));
      // CamBam's "T0 : 3.175", also in the file's units.
      if (take_word(rest, "D=") || take_word(rest, ":")) {
        rest = skip_blanks(rest);
        if (std::optional<double> d = take_decimal(rest))
          return tool_of(*d, ToolUnits::file, start.substr(0, start.size() - rest.size()));
      }
    }
  }
  // "Tool: 1/4 in Carbide End Mill", "Tool: 3.0mm", "Bit diameter: 1/8\"".
  for (std::string_view key : {"tool:", "bit diameter:"}) {
    std::string_view rest = text;
    if (!take_word(rest, key)) continue;
    rest = skip_blanks(rest);
    std::optional<double> size = take_size(rest);
    if (!size) return std::nullopt;
    ToolUnits units = take_units(rest);
    return tool_of(*size, units, start.substr(0, start.size() - rest.size()));
  }
  // PyCAM's settings: "tool_radius = 0.79375", in the file's units.
  {
    std::string_view rest = text;
    if (take_word(rest, "tool_radius")) {
      rest = skip_blanks(rest);
      if (!rest.empty() && rest.front() == '=') {
        rest = skip_blanks(rest.substr(1));
        if (std::optional<double> r = take_decimal(rest))
          return tool_of(2 * *r, ToolUnits::file, start.substr(0, start.size() - rest.size()));
      }
    }
  }
  return std::nullopt;
}

}  // namespace wux::readback
