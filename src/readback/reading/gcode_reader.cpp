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

// The code's own name for messages: "G01", "M30".
std::string code_name(char letter, int tenths) {
  char text[16];
  if (tenths % 10 == 0) {
    std::snprintf(text, sizeof text, "%c%02d", letter, tenths / 10);
  } else {
    std::snprintf(text, sizeof text, "%c%d.%d", letter, tenths / 10, tenths % 10);
  }
  return text;
}

bool whole(double value) { return value == std::floor(value); }

// The two coordinates of a point in an arc's plane, in the order that makes G03 turn
// counter-clockwise, and the axis across it.
double& first_of(Plane plane, Position& p) {
  return plane == Plane::xy ? p.x : plane == Plane::zx ? p.z : p.y;
}
double& second_of(Plane plane, Position& p) {
  return plane == Plane::xy ? p.y : plane == Plane::zx ? p.x : p.z;
}

}  // namespace

GcodeReader::GcodeReader(std::istream& in, const ControllerProfile& profile)
    : in_(in), buffer_(kBufferSize), profile_(profile) {
  text_.reserve(kLongestLineOfAny + 1);
  state_.position = {kUnknown, kUnknown, kUnknown};
  state_.millimetres = profile.millimetres_at_start;
}

// Fills text_ with the next line, its line end dropped; false at the end of the input.
bool GcodeReader::next_raw_line() {
  text_.clear();
  text_length_ = 0;
  cr_ended_ = false;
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
    if (text_.size() <= kLongestLineOfAny) {
      text_.append(start, std::min(take, kLongestLineOfAny + 1 - text_.size()));
    }
    if (take > 0) last_ = start[take - 1];
    text_length_ += take;
    buffer_at_ += take;
    if (nul_seen_) return true;
    if (lf) {
      ++buffer_at_;
      if (text_length_ > 0 && last_ == '\r') {
        --text_length_;
        cr_ended_ = true;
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
  const Word* by_letter[26] = {};       // every word but G and M, by its letter
  const GCode* g_codes[kGGroups] = {};  // the G code of each modal group
  const Word* g_words[kGGroups] = {};   // and the word that gave it
  const MCode* m_codes[kMGroups] = {};  // the M code of each modal group
  const Word* m_words[kMGroups] = {};
  const Word* given(char letter) const { return by_letter[letter - 'A']; }
  const GCode* g(GGroup group) const { return g_codes[static_cast<int>(group)]; }
  const MCode* m(MGroup group) const { return m_codes[static_cast<int>(group)]; }
  bool has(GAction action) const {
    for (const GCode* code : g_codes)
      if (code && code->action == action) return true;
    return false;
  }
  bool axes() const {
    for (char letter : {'X', 'Y', 'Z', 'A', 'B', 'C'})
      if (given(letter)) return true;
    return false;
  }
};

bool GcodeReader::refuse(Rule rule, std::string text, std::vector<FindingFigure> figures) {
  line_.findings.push_back({number_, rule, std::move(text), std::move(figures), {}});
  line_.refused = true;
  line_.move.reset();
  line_.second_move.reset();
  return false;
}

void GcodeReader::warn(Rule rule, std::string text) {
  line_.findings.push_back({number_, rule, std::move(text), {}, {}});
}

void GcodeReader::interpret() {
  line_ = ReadLine{};
  line_.number = number_;
  if (!line_readable()) return;
  std::string_view text = trimmed(text_);
  if (state_.ended) {
    line_.after_end = !text.empty();
    return;
  }
  if (text == "%") {
    // The tape marker: on the first line it opens the program, and the next one ends it.
    if (!profile_.percent_ends) return;
    if (number_ == 1) {
      state_.percent_opened = true;
      return;
    }
    if (state_.percent_opened) {
      line_.ends_program = true;
      state_.ended = true;
      state_.spindle_on = false;
      return;
    }
  }
  std::vector<Word> words;
  if (!read_words(text, words)) return;
  line_.has_command = !words.empty();
  if (words.empty()) return;
  LineWords sorted;
  ModalState next = state_;
  if (!sort_words(words, sorted) || !next_modes(sorted, next) || !words_used(sorted, next) ||
      !next_move(sorted, next))
    return;
  state_ = next;
}

// The line as bytes: text, and not longer than the controller reads.
bool GcodeReader::line_readable() {
  if (nul_seen_) {
    stopped_ = true;
    return refuse(Rule::binary_data,
                  "binary data (a NUL byte): this is not a G-code text file; reading stops here");
  }
  std::size_t counted = text_length_ + (cr_ended_ ? 1 : 0);
  if (counted > profile_.longest_line) {
    return refuse(Rule::line_too_long,
                  "line too long: " + std::to_string(counted) + " characters" +
                      (cr_ended_ ? ", its CR counted" : "") + " (at most " +
                      std::to_string(profile_.longest_line) + " are read)",
                  {{"length", static_cast<double>(counted)}});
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
      if (!knows_letter(profile_, letter)) {
        bool exponent = letter == 'E' && i > 0 && (is_digit(text[i - 1]) || text[i - 1] == '.');
        if (exponent)
          return refuse(Rule::exponent_number,
                        "a number in exponent form cannot be read (E" + compact + ")");
        return refuse(Rule::unknown_word, "unknown word \"" + shown + "\" (" +
                                              std::string(profile_.name) + " profile)");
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

// Every word checked against the others and the profile: one code of each modal group, one
// word of each letter.
bool GcodeReader::sort_words(const std::vector<Word>& words, LineWords& sorted) {
  auto unknown = [&](Rule rule, const Word& word) {
    return refuse(rule, word.text + " is not a code this controller knows (" +
                            std::string(profile_.name) + " profile)");
  };
  for (std::size_t w = 0; w < words.size(); ++w) {
    const Word& word = words[w];
    if (word.letter == 'G') {
      const GCode* code = find_g_code(profile_, code_tenths(word.value));
      if (!code) return unknown(Rule::unknown_g_code, word);
      auto group = static_cast<int>(code->group);
      if (const Word* first = sorted.g_words[group]) {
        if (code->group == GGroup::motion) {
          return refuse(Rule::two_motion_codes,
                        "two motion codes on one line: " + first->text + " and " + word.text);
        }
        return refuse(Rule::two_codes_one_group, "two codes of one modal group on one line: " +
                                                     first->text + " and " + word.text);
      }
      sorted.g_codes[group] = code;
      sorted.g_words[group] = &word;
    } else if (word.letter == 'M') {
      const MCode* code = find_m_code(profile_, code_tenths(word.value));
      if (!code) return unknown(Rule::unknown_m_code, word);
      auto group = static_cast<int>(code->group);
      if (const Word* first = sorted.m_words[group]) {
        return refuse(Rule::two_codes_one_group, "two codes of one modal group on one line: " +
                                                     first->text + " and " + word.text);
      }
      sorted.m_codes[group] = code;
      sorted.m_words[group] = &word;
    } else {
      const Word*& slot = sorted.by_letter[word.letter - 'A'];
      if (slot)
        return refuse(Rule::repeated_word,
                      std::string("two ") + word.letter + " words on one line");
      if (word.letter == 'N') {
        if (w != 0)
          return refuse(Rule::line_number_not_first,
                        "line number " + word.text + " must begin the line");
        if (word.value < 0 || !whole(word.value))
          return refuse(Rule::line_number_not_whole,
                        "line number " + word.text + " is not a whole number of 0 or more");
      }
      slot = &word;
    }
  }
  return true;
}

// The modes the line sets: plane, units, distance and feed modes, feed, speed, spindle, pause,
// compensation and motion code.
bool GcodeReader::next_modes(const LineWords& sorted, ModalState& next) {
  for (const GCode* code : sorted.g_codes) {
    if (!code) continue;
    switch (code->action) {
      case GAction::plane_xy: next.plane = Plane::xy; break;
      case GAction::plane_zx: next.plane = Plane::zx; break;
      case GAction::plane_yz: next.plane = Plane::yz; break;
      case GAction::inch: next.millimetres = false; next.units_given = true; break;
      case GAction::millimetres: next.millimetres = true; next.units_given = true; break;
      case GAction::absolute: next.incremental = false; break;
      case GAction::incremental: next.incremental = true; break;
      case GAction::centre_absolute: next.centre_absolute = true; break;
      case GAction::centre_incremental: next.centre_absolute = false; break;
      case GAction::inverse_time: next.feed_mode = FeedMode::inverse_time; break;
      case GAction::per_minute: next.feed_mode = FeedMode::per_minute; break;
      case GAction::per_revolution: next.feed_mode = FeedMode::per_revolution; break;
      case GAction::compensation_left:
      case GAction::compensation_right:
      case GAction::length_on: next.compensation_used = true; break;
      case GAction::rapid: next.motion = Motion::rapid; break;
      case GAction::line: next.motion = Motion::line; break;
      case GAction::clockwise: next.motion = Motion::clockwise; break;
      case GAction::counter_clockwise: next.motion = Motion::counter_clockwise; break;
      case GAction::motion_off: next.motion.reset(); break;
      default: break;
    }
  }
  if (const Word* f = sorted.given('F')) {
    if (f->value < 0) return refuse(Rule::negative_feed, "negative feed rate " + f->text);
    next.feed = f->value;
    next.feed_given = true;
  }
  if (const Word* s = sorted.given('S')) next.spindle_speed = s->value;
  if (const MCode* spindle = sorted.m(MGroup::spindle))
    next.spindle_on = spindle->action != MAction::spindle_stop;
  if (sorted.has(GAction::dwell)) {
    const Word* p = sorted.given('P');
    if (!p) return refuse(Rule::dwell_without_pause, "G04 needs P, the pause in seconds");
    if (p->value < 0) return refuse(Rule::negative_pause, "negative pause " + p->text);
    line_.dwell_seconds = p->value;
  }
  return true;
}

// Words that no code of the line reads, and the arc's words against its plane.
bool GcodeReader::words_used(const LineWords& sorted, const ModalState& next) {
  auto given = [&](char letter) { return sorted.given(letter); };
  bool arc = next.motion == Motion::clockwise || next.motion == Motion::counter_clockwise;
  const GCode* motion = sorted.g(GGroup::motion);
  bool arc_code = motion && (motion->action == GAction::clockwise ||
                             motion->action == GAction::counter_clockwise);
  if (arc_code && !sorted.axes()) {
    return refuse(Rule::arc_without_end,
                  sorted.g_words[static_cast<int>(GGroup::motion)]->text +
                      " with no axis word: an arc needs its end point");
  }
  bool arc_move = arc && sorted.axes() && !sorted.has(GAction::home) &&
                  !sorted.has(GAction::home_second) && !sorted.has(GAction::set_origin);
  if (arc_move) {
    char across = next.plane == Plane::xy ? 'K' : next.plane == Plane::zx ? 'J' : 'I';
    if (const Word* w = given(across)) {
      const char* plane = next.plane == Plane::xy   ? "XY plane (G17)"
                          : next.plane == Plane::zx ? "XZ plane (G18)"
                                                    : "YZ plane (G19)";
      return refuse(Rule::word_not_used, w->text + " on an arc in the " + plane);
    }
  }
  if (const Word* p = given('P')) {
    bool used = sorted.has(GAction::dwell) || sorted.has(GAction::path_mode) ||
                sorted.m(MGroup::subprogram) || arc_move;
    if (!used) {
      return refuse(Rule::word_not_used,
                    p->text + " is read only with G04, an arc (G02, G03), G64 or M98");
    }
    if (arc_move && !sorted.has(GAction::dwell) && (p->value < 1 || !whole(p->value))) {
      return refuse(Rule::arc_turns_not_whole,
                    "an arc's " + p->text + ", its number of turns, must be a whole number of 1 "
                    "or more");
    }
  }
  if (const Word* d = given('D')) {
    if (!sorted.has(GAction::compensation_left) && !sorted.has(GAction::compensation_right))
      return refuse(Rule::word_not_used, d->text + " is read only with G41 or G42");
  }
  if (const Word* h = given('H')) {
    if (!sorted.has(GAction::length_on))
      return refuse(Rule::word_not_used, h->text + " is read only with G43");
  }
  return true;
}

// The centre of an arc from I, J, K or R, in the plane in effect.
bool GcodeReader::arc_centre(const LineWords& sorted, const ModalState& next, Move& move) {
  auto given = [&](char letter) { return sorted.given(letter); };
  Plane plane = next.plane;
  move.plane = plane;
  Position from = move.from;
  Position to = move.to;
  char first_axis = plane == Plane::xy ? 'X' : plane == Plane::zx ? 'Z' : 'Y';
  char second_axis = plane == Plane::xy ? 'Y' : plane == Plane::zx ? 'X' : 'Z';
  if (!given(first_axis) && !given(second_axis)) {
    return refuse(Rule::arc_without_end, std::string("arc with no end point in ") + first_axis +
                                             " or " + second_axis);
  }
  char first_offset = plane == Plane::xy ? 'I' : plane == Plane::zx ? 'K' : 'J';
  char second_offset = plane == Plane::xy ? 'J' : plane == Plane::zx ? 'I' : 'K';
  const Word* r = given('R');
  bool offsets = given(first_offset) || given(second_offset);
  if (r && offsets) return refuse(Rule::arc_with_r_and_ij, "arc with both R and I, J");
  Position centre = from;
  if (r) {
    double a0 = first_of(plane, from), b0 = second_of(plane, from);
    double da = first_of(plane, to) - a0;
    double db = second_of(plane, to) - b0;
    double chord = std::hypot(da, db);
    if (chord == 0)
      return refuse(Rule::r_arc_closed, "an arc given by R cannot end where it starts");
    double half = chord / 2;
    double radius = std::fabs(r->value);
    double short_by = profile_.arc.r_short_inch * (next.millimetres ? 25.4 : 1);
    if (radius < half - short_by && radius < half * (1 - 1e-12)) {
      return refuse(Rule::radius_too_small, "radius " + r->text + " too small for the end point");
    }
    double offset = std::sqrt(std::max(0.0, radius * radius - half * half));
    double side = (move.motion == Motion::clockwise ? 1 : -1) * (r->value > 0 ? 1 : -1);
    first_of(plane, centre) = a0 + da / 2 + side * offset * db / chord;
    second_of(plane, centre) = b0 + db / 2 - side * offset * da / chord;
  } else if (offsets) {
    auto at = [&](char letter, double start, double origin) {
      double value = given(letter) ? given(letter)->value : 0;
      return next.centre_absolute ? value + origin : start + value;
    };
    Position origin = next.origin;
    first_of(plane, centre) =
        at(first_offset, first_of(plane, from), first_of(plane, origin));
    second_of(plane, centre) =
        at(second_offset, second_of(plane, from), second_of(plane, origin));
  } else {
    return refuse(Rule::arc_without_centre, plane == Plane::xy
                                                ? "arc with no centre (I and J)"
                                                : plane == Plane::zx ? "arc with no centre (I and K)"
                                                                     : "arc with no centre (J and K)");
  }
  move.centre_x = centre.x;
  move.centre_y = centre.y;
  move.centre_z = centre.z;
  if (const Word* p = given('P')) move.turns = static_cast<int>(std::min(p->value, 1e6));
  return true;
}

// Whether the controller takes a cutting move at the feed in effect.
bool GcodeReader::feed_for(const LineWords& sorted, const ModalState& next, const Move& move) {
  if (!profile_.zero_feed_refused || move.motion == Motion::rapid) return true;
  std::string code = code_name('G', move.motion == Motion::line        ? 10
                                    : move.motion == Motion::clockwise ? 20
                                                                       : 30);
  if (next.feed_mode == FeedMode::inverse_time && !sorted.given('F')) {
    return refuse(Rule::inverse_time_without_feed,
                  code + " in inverse time (G93) needs an F word on its line");
  }
  if (next.feed > 0) return true;
  if (!next.feed_given) {
    return refuse(Rule::zero_feed, "cannot cut (" + code + ") before any feed rate (F): the "
                                   "feed rate is zero");
  }
  return refuse(Rule::zero_feed, "cannot cut (" + code + ") at a feed rate of zero (F0)");
}

// The moves the line makes in the modes worked out, the origin it sets, and the program end.
bool GcodeReader::next_move(const LineWords& sorted, ModalState& next) {
  auto given = [&](char letter) { return sorted.given(letter); };
  bool axes = sorted.axes();
  bool arc = next.motion == Motion::clockwise || next.motion == Motion::counter_clockwise;
  bool home = sorted.has(GAction::home) || sorted.has(GAction::home_second);
  bool origin = sorted.has(GAction::set_origin);
  bool centre_words = given('I') || given('J') || given('K') || given('R');
  if (centre_words && (!arc || !axes || home || origin)) {
    return refuse(Rule::centre_without_arc,
                  "I, J, K and R are read only with the end point of an arc (G02, G03)");
  }
  const GCode* motion = sorted.g(GGroup::motion);
  if ((home || origin) && axes && motion && motion->action != GAction::motion_off) {
    return refuse(Rule::two_codes_use_axes,
                  sorted.g_words[static_cast<int>(GGroup::non_modal)]->text + " and " +
                      sorted.g_words[static_cast<int>(GGroup::motion)]->text +
                      " on one line both take the axis words");
  }
  bool machine = sorted.has(GAction::machine_coordinates);
  // Where the words send each axis: from the program's origin, or by G91 from where it stands.
  auto place = [&](char letter, double& axis, double zero) {
    if (const Word* w = given(letter)) {
      if (machine) {
        axis = w->value;
      } else {
        axis = next.incremental ? axis + w->value : w->value + zero;
      }
    }
  };
  Move move;
  move.from = state_.position;
  move.to = state_.position;
  place('X', move.to.x, next.origin.x);
  place('Y', move.to.y, next.origin.y);
  place('Z', move.to.z, next.origin.z);
  move.feed = next.feed;
  move.feed_mode = next.feed_mode;
  move.spindle_speed = next.spindle_speed;
  move.spindle_on = next.spindle_on;

  if (origin) {
    // G92: the point where the tool stands takes the coordinates given.
    auto set = [&](char letter, double position, double& zero) {
      if (const Word* w = given(letter)) zero = std::isnan(position) ? 0 : position - w->value;
    };
    set('X', state_.position.x, next.origin.x);
    set('Y', state_.position.y, next.origin.y);
    set('Z', state_.position.z, next.origin.z);
    next.saved_origin = next.origin;
  } else if (sorted.has(GAction::clear_origin) || sorted.has(GAction::drop_origin)) {
    if (sorted.has(GAction::drop_origin)) next.saved_origin = next.origin;
    else next.saved_origin = {};
    next.origin = {};
  } else if (sorted.has(GAction::restore_origin)) {
    next.origin = next.saved_origin;
  } else if (home) {
    // Rapid to the point given, then on to the stored point, the machine's zero unless the
    // controller was told another; with no axis word every axis goes there at once.
    move.motion = Motion::rapid;
    Move on = move;
    on.from = move.to;
    if (!axes) {
      on.to = {0, 0, 0};
    } else {
      if (given('X')) on.to.x = 0;
      if (given('Y')) on.to.y = 0;
      if (given('Z')) on.to.z = 0;
    }
    if (axes) line_.move = move;
    line_.second_move = on;
    next.position = on.to;
  } else if (axes) {
    if (!next.motion) {
      return refuse(Rule::axes_without_motion,
                    "X, Y or Z with no motion code in effect (G00 or G01 first)");
    }
    move.motion = *next.motion;
    if (arc && !arc_centre(sorted, next, move)) return false;
    if (!feed_for(sorted, next, move)) return false;
    next.position = move.to;
    line_.move = move;
  }
  if (const MCode* stop = sorted.m(MGroup::stop)) {
    if (stop->action == MAction::end || stop->action == MAction::end_and_rewind) {
      line_.ends_program = true;
      next.ended = true;
      next.spindle_on = false;
    }
  }
  // M99 in the main program starts it again: what follows it is never read.
  if (const MCode* sub = sorted.m(MGroup::subprogram); sub && sub->action == MAction::subprogram_return) {
    line_.ends_program = true;
    next.ended = true;
  }
  return true;
}

}  // namespace wux::readback
