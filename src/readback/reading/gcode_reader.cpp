#include "readback/reading/gcode_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include "readback/readback_text.h"

namespace wux::readback {

namespace {

constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t kBufferSize = 1 << 16;
// No machine travels, feeds or waits this far: a larger number is a fault in the file.
constexpr double kLargestNumber = 1e9;

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The words a three-axis mill's controller knows.
bool known_letter(char letter) {
  constexpr std::string_view known = "FGIJKMNPRSTXYZ";
  return known.find(letter) != std::string_view::npos;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// The value of a well-formed number; short ones exactly rounded without the library's parser.
double number_value(const std::string& s) {
  std::size_t at = 0;
  bool negative = false;
  if (s[at] == '+' || s[at] == '-') negative = s[at++] == '-';
  std::uint64_t mantissa = 0;
  int digits = 0;
  int decimals = 0;
  bool point = false;
  for (; at < s.size(); ++at) {
    if (s[at] == '.') {
      point = true;
      continue;
    }
    if (mantissa == 0 && s[at] == '0' && !point) continue;
    if (++digits > 15) return std::strtod(s.c_str(), nullptr);
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(s[at] - '0');
    if (point) ++decimals;
  }
  static constexpr std::array<double, 16> powers = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,
                                                    1e6, 1e7, 1e8,  1e9,  1e10, 1e11,
                                                    1e12, 1e13, 1e14, 1e15};
  double value = static_cast<double>(mantissa) / powers[static_cast<std::size_t>(decimals)];
  return negative ? -value : value;
}

std::string character_name(char c) {
  auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x21 && byte < 0x7F) return std::string("'") + c + "'";
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", byte);
  return hex;
}

// A G or M code in tenths (G91.1 is 911); -1 when the number is not one of that form.
int code_tenths(double value) {
  double tenths = value * 10;
  if (value < 0 || value > 1000) return -1;
  double whole = std::round(tenths);
  return std::fabs(tenths - whole) < 1e-6 ? static_cast<int>(whole) : -1;
}

// The modal group of a G code the controller knows; -1 for an unknown code.
enum GGroup { g_motion, g_dwell, g_plane, g_units, g_distance, g_cutter, g_length, g_coords, g_feed };
int g_group(int tenths) {
  switch (tenths) {
    case 0: case 10: case 20: case 30: case 800: return g_motion;
    case 40: return g_dwell;
    case 170: return g_plane;
    case 200: case 210: return g_units;
    case 900: case 910: return g_distance;
    case 400: return g_cutter;
    case 490: return g_length;
    case 540: return g_coords;
    case 940: return g_feed;
    default: return -1;
  }
}

enum MGroup { m_stop, m_spindle, m_tool, m_coolant };
int m_group(int tenths) {
  switch (tenths) {
    case 0: case 10: case 20: case 300: return m_stop;
    case 30: case 40: case 50: return m_spindle;
    case 60: return m_tool;
    case 70: case 80: case 90: return m_coolant;
    default: return -1;
  }
}

}  // namespace

GcodeReader::GcodeReader(std::istream& in) : in_(in), buffer_(kBufferSize) {
  text_.reserve(kLongestLine + 1);
  state_.position = {kUnknown, kUnknown, kUnknown};
}

// Fills text_ with the next line, its line end dropped; false at the end of the input.
bool GcodeReader::next_raw_line() {
  text_.clear();
  text_length_ = 0;
  nul_seen_ = false;
  last_ = 0;
  bool any = false;
  for (;;) {
    if (buffer_at_ == buffer_end_) {
      if (input_done_) return any;
      in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
      buffer_end_ = static_cast<std::size_t>(in_.gcount());
      buffer_at_ = 0;
      if (buffer_end_ == 0) {
        input_done_ = true;
        return any;
      }
    }
    any = true;
    const char* start = buffer_.data() + buffer_at_;
    std::size_t available = buffer_end_ - buffer_at_;
    const void* lf = std::memchr(start, '\n', available);
    std::size_t take = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) : available;
    // A NUL ends the line where it stands: the file is not text, and nothing after it is read.
    if (const void* nul = std::memchr(start, '\0', take)) {
      nul_seen_ = true;
      take = static_cast<std::size_t>(static_cast<const char*>(nul) - start);
      lf = nullptr;
    }
    if (text_.size() <= kLongestLine) {
      text_.append(start, std::min(take, kLongestLine + 1 - text_.size()));
    }
    if (take > 0) last_ = start[take - 1];
    text_length_ += take;
    buffer_at_ += take;
    if (nul_seen_) return true;
    if (lf) {
      ++buffer_at_;
      if (text_length_ > 0 && last_ == '\r') {
        --text_length_;
        if (text_.size() > text_length_) text_.pop_back();
      }
      return true;
    }
  }
}

bool GcodeReader::next() {
  if (stopped_ || !next_raw_line()) return false;
  ++number_;
  interpret();
  return true;
}

struct GcodeReader::Word {
  char letter;
  double value;
  std::string text;  // the letter and the number as written, blanks removed ("G01", "F12")
};

struct GcodeReader::LineWords {
  const Word* by_letter[26] = {};  // every word but G and M, by its letter
  const Word* g_codes[9] = {};     // the G code of each modal group
  const Word* m_codes[4] = {};     // the M code of each modal group
  const Word* given(char letter) const { return by_letter[letter - 'A']; }
};

bool GcodeReader::refuse(Rule rule, std::string text, std::vector<FindingFigure> figures) {
  line_.findings.push_back({number_, rule, std::move(text), std::move(figures)});
  line_.refused = true;
  line_.move.reset();
  return false;
}

void GcodeReader::warn(Rule rule, std::string text) {
  line_.findings.push_back({number_, rule, std::move(text), {}});
}

void GcodeReader::interpret() {
  line_ = ReadLine{};
  line_.number = number_;
  if (!line_readable()) return;
  std::string_view text = trimmed(text_);
  if (text == "%") return;  // the tape marker that opens or closes a program
  if (state_.ended) {
    line_.after_end = !text.empty();
    return;
  }
  std::vector<Word> words;
  if (!read_words(text, words)) return;
  line_.has_command = !words.empty();
  if (words.empty()) return;
  LineWords sorted;
  ModalState next = state_;
  if (!sort_words(words, sorted) || !next_modes(sorted, next) || !next_move(sorted, next)) return;
  state_ = next;
}

// The line as bytes: text, and not longer than a controller reads.
bool GcodeReader::line_readable() {
  if (nul_seen_) {
    stopped_ = true;
    return refuse(Rule::binary_data,
                  "binary data (a NUL byte): this is not a G-code text file; reading stops here");
  }
  if (text_length_ > kLongestLine) {
    return refuse(Rule::line_too_long,
                  "line too long: " + std::to_string(text_length_) + " characters (at most " +
                      std::to_string(kLongestLine) + " are read)",
                  {{"length", static_cast<double>(text_length_)}});
  }
  return true;
}

// The words and comments of the line, each word's number read.
bool GcodeReader::read_words(std::string_view text, std::vector<Word>& words) {
  for (std::size_t i = 0; i < text.size();) {
    char c = text[i];
    if (is_blank(c)) {
      ++i;
    } else if (c == '(') {
      std::size_t close = text.find(')', i + 1);
      if (close == std::string_view::npos)
        return refuse(Rule::comment_not_closed, "comment not closed: no ')'");
      line_.comments.emplace_back(trimmed(text.substr(i + 1, close - i - 1)));
      i = close + 1;
    } else if (c == ';') {
      line_.comments.emplace_back(trimmed(text.substr(i + 1)));
      break;
    } else if (is_letter(c)) {
      char letter = upper(c);
      std::size_t end = i + 1;
      while (end < text.size() && !is_letter(text[end]) && text[end] != '(' && text[end] != ';')
        ++end;
      std::string_view raw = trimmed(text.substr(i + 1, end - i - 1));
      std::string compact;
      for (char r : raw)
        if (!is_blank(r)) compact += r;
      std::string shown(1, letter);  // built in two steps: g++ 12 at -O3 warns falsely (-Wrestrict)
      shown += raw;
      if (!known_letter(letter)) {
        bool exponent = letter == 'E' && i > 0 && (is_digit(text[i - 1]) || text[i - 1] == '.');
        if (exponent)
          return refuse(Rule::exponent_number,
                        "a number in exponent form cannot be read (E" + compact + ")");
        return refuse(Rule::unknown_word, "unknown word \"" + shown + "\"");
      }
      if (compact.empty())
        return refuse(Rule::word_without_number, std::string(1, letter) + " has no number");
      if (!plain_decimal(compact)) {
        return refuse(Rule::unreadable_number,
                      "cannot read the number \"" + std::string(raw) + "\" after " + letter);
      }
      double value = number_value(compact);
      if (!(std::fabs(value) < kLargestNumber)) {
        return refuse(Rule::number_out_of_range,
                      "number out of range: " + std::string(1, letter) + compact);
      }
      if (compact.size() != raw.size()) {
        warn(Rule::blank_in_number,
             "blank inside a number: \"" + shown + "\" is read as " + letter + compact);
      }
      words.push_back({letter, value, std::string(1, letter) + compact});
      i = end;
    } else {
      return refuse(Rule::unexpected_character, "unexpected character " + character_name(c));
    }
  }
  return true;
}

// Every word checked against the others: one code of each modal group, one word of each letter.
bool GcodeReader::sort_words(const std::vector<Word>& words, LineWords& sorted) {
  for (std::size_t w = 0; w < words.size(); ++w) {
    const Word& word = words[w];
    if (word.letter == 'G') {
      int group = g_group(code_tenths(word.value));
      if (group < 0) return refuse(Rule::unknown_g_code, "unknown G code " + word.text);
      if (const Word* first = sorted.g_codes[group]) {
        if (group == g_motion) {
          return refuse(Rule::two_motion_codes,
                        "two motion codes on one line: " + first->text + " and " + word.text);
        }
        return refuse(Rule::two_codes_one_group, "two codes of one modal group on one line: " +
                                                     first->text + " and " + word.text);
      }
      sorted.g_codes[group] = &word;
    } else if (word.letter == 'M') {
      int group = m_group(code_tenths(word.value));
      if (group < 0) return refuse(Rule::unknown_m_code, "unknown M code " + word.text);
      if (const Word* first = sorted.m_codes[group]) {
        return refuse(Rule::two_codes_one_group, "two codes of one modal group on one line: " +
                                                     first->text + " and " + word.text);
      }
      sorted.m_codes[group] = &word;
    } else {
      const Word*& slot = sorted.by_letter[word.letter - 'A'];
      if (slot)
        return refuse(Rule::repeated_word,
                      std::string("two ") + word.letter + " words on one line");
      if (word.letter == 'N' && w != 0) {
        return refuse(Rule::line_number_not_first,
                      "line number " + word.text + " must begin the line");
      }
      slot = &word;
    }
  }
  return true;
}

// The modes the line sets: units, distance mode, feed, spindle, pause and motion code.
bool GcodeReader::next_modes(const LineWords& sorted, ModalState& next) {
  if (const Word* units = sorted.g_codes[g_units])
    next.millimetres = code_tenths(units->value) == 210;
  if (const Word* distance = sorted.g_codes[g_distance])
    next.incremental = code_tenths(distance->value) == 910;
  if (const Word* f = sorted.given('F')) {
    if (f->value < 0) return refuse(Rule::negative_feed, "negative feed rate " + f->text);
    next.feed = f->value;
  }
  if (const Word* spindle = sorted.m_codes[m_spindle])
    next.spindle_on = code_tenths(spindle->value) != 50;
  if (sorted.g_codes[g_dwell]) {
    const Word* p = sorted.given('P');
    if (!p) return refuse(Rule::dwell_without_pause, "G04 needs P, the pause in seconds");
    if (p->value < 0) return refuse(Rule::negative_pause, "negative pause " + p->text);
    line_.dwell_seconds = p->value;
  }
  if (const Word* motion = sorted.g_codes[g_motion]) {
    switch (code_tenths(motion->value)) {
      case 0:
        next.motion = Motion::rapid;
        break;
      case 10:
        next.motion = Motion::line;
        break;
      case 20:
        next.motion = Motion::clockwise;
        break;
      case 30:
        next.motion = Motion::counter_clockwise;
        break;
      default:
        next.motion.reset();
        break;
    }
  }
  return true;
}

// The move the line makes in the modes worked out, and the program end.
bool GcodeReader::next_move(const LineWords& sorted, ModalState& next) {
  auto given = [&](char letter) { return sorted.given(letter); };
  bool axes = given('X') || given('Y') || given('Z');
  bool arc = next.motion == Motion::clockwise || next.motion == Motion::counter_clockwise;
  bool centre_words = given('I') || given('J') || given('R');
  if (centre_words && (!arc || !axes)) {
    return refuse(Rule::centre_without_arc,
                  "I, J and R are read only with the end point of an arc (G02, G03)");
  }
  if (axes) {
    if (!next.motion) {
      return refuse(Rule::axes_without_motion,
                    "X, Y or Z with no motion code in effect (G00 or G01 first)");
    }
    Move move;
    move.motion = *next.motion;
    move.from = state_.position;
    move.to = state_.position;
    auto place = [&](char letter, double& axis) {
      if (const Word* w = given(letter)) axis = next.incremental ? axis + w->value : w->value;
    };
    place('X', move.to.x);
    place('Y', move.to.y);
    place('Z', move.to.z);
    if (arc) {
      if (!given('X') && !given('Y'))
        return refuse(Rule::arc_without_end, "arc with no end point in X or Y");
      const Word* r = given('R');
      if (r && (given('I') || given('J')))
        return refuse(Rule::arc_with_r_and_ij, "arc with both R and I, J");
      if (r) {
        double dx = move.to.x - move.from.x;
        double dy = move.to.y - move.from.y;
        double chord = std::hypot(dx, dy);
        if (chord == 0)
          return refuse(Rule::r_arc_closed, "an arc given by R cannot end where it starts");
        double half = chord / 2;
        double radius = std::fabs(r->value);
        if (radius < half * (1 - 1e-12)) {
          return refuse(Rule::radius_too_small,
                        "radius " + r->text + " too small for the end point");
        }
        double offset = std::sqrt(std::max(0.0, radius * radius - half * half));
        double side = (move.motion == Motion::clockwise ? 1 : -1) * (r->value > 0 ? 1 : -1);
        move.centre_x = move.from.x + dx / 2 + side * offset * dy / chord;
        move.centre_y = move.from.y + dy / 2 - side * offset * dx / chord;
      } else if (given('I') || given('J')) {
        move.centre_x = move.from.x + (given('I') ? given('I')->value : 0);
        move.centre_y = move.from.y + (given('J') ? given('J')->value : 0);
      } else {
        return refuse(Rule::arc_without_centre, "arc with no centre (I and J)");
      }
    }
    move.feed = next.feed;
    move.spindle_on = next.spindle_on;
    next.position = move.to;
    line_.move = move;
  }
  if (const Word* stop = sorted.m_codes[m_stop]) {
    int code = code_tenths(stop->value);
    if (code == 20 || code == 300) {
      line_.ends_program = true;
      next.ended = true;
      next.spindle_on = false;
    }
  }
  return true;
}

}  // namespace wux::readback
