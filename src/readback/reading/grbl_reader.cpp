#include "readback/reading/grbl_reader.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "readback/readback_text.h"
#include "readback/reading/move_geometry.h"
#include "readback/rules/controller_profile.h"
#include "readback/rules/grbl_rules.h"
#include "readback/rules/length_units.h"

namespace wux::readback {

namespace {

// Comment text kept for the summary; GRBL itself keeps none of it.
constexpr std::size_t kLongestComment = 255;
// No machine travels, feeds or waits this far: a larger number is a fault in the file.
constexpr double kLargestNumber = 1e9;
// Stands for a coordinate that cannot be known from the file, as after G28. NaN spreads through
// sums, so an incremental move leaves the axis unknown, while an absolute word for the axis makes
// it known again.
constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// GRBL's number: a sign, then digits with at most one point, at least one digit. Returns the
// characters read, 0 when there is no number.
std::size_t read_number(const std::string& s, std::size_t at, double& value) {
  // Kept from before the sign, so that the text converted and the length returned both include it.
  std::size_t start = at;
  if (at < s.size() && (s[at] == '+' || s[at] == '-')) ++at;
  bool digits = false;
  bool point = false;
  for (; at < s.size(); ++at) {
    if (is_digit(s[at])) {
      digits = true;
    } else if (s[at] == '.' && !point) {
      // A second point ends the number: "1.2.3" gives 1.2 and leaves ".3", which parse() then
      // refuses because a word must begin with a letter.
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return 0;
  // Only the characters scanned above are handed over. Given the whole rest of the line, strtod
  // would take "1E3" as 1000, where this reading gives 1 and leaves E to start the next word.
  value = std::strtod(s.substr(start, at - start).c_str(), nullptr);
  return at - start;
}


// GRBL's axes, and the letters of their words and of an arc's centre on each.
constexpr Letters kAxisLetters = letters("XYZ");
constexpr char kAxisLetter[3] = {'X', 'Y', 'Z'};
constexpr char kOffsetLetter[3] = {'I', 'J', 'K'};

// The axes of a plane: G17 X and Y, G18 Z and X, G19 Y and Z.
std::array<int, 2> plane_axes(Plane plane) {
  if (plane == Plane::zx) return {2, 0};
  if (plane == Plane::yz) return {1, 2};
  return {0, 1};
}

Plane plane_of(GAction action) {
  return action == GAction::plane_zx ? Plane::zx : action == GAction::plane_yz ? Plane::yz
                                                                               : Plane::xy;
}

// Returns a reference, so that one loop over 0, 1 and 2 can both read and set coordinates. Any
// index other than 0 or 1 gives z.
double& axis_of(Position& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

}  // namespace

float grbl_single(std::string_view text) {
  constexpr int kDigitsKept = 8;
  std::size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  std::uint32_t whole = 0;
  int exponent = 0;
  int digits = 0;
  bool point = false;
  for (; at < text.size(); ++at) {
    char c = text[at];
    if (c == '.') {
      point = true;
      continue;
    }
    if (++digits <= kDigitsKept) {
      if (point) --exponent;
      whole = whole * 10 + static_cast<std::uint32_t>(c - '0');
    } else if (!point) {
      ++exponent;
    }
  }
  auto value = static_cast<float>(whole);
  if (value != 0) {
    for (; exponent <= -2; exponent += 2) value *= 0.01F;
    if (exponent < 0) {
      value *= 0.1F;
    } else {
      for (; exponent > 0; --exponent) value *= 10.0F;
    }
  }
  return negative ? -value : value;
}

bool grbl_arc_end_accepted(float x, float y, float i, float j) {
  float end_x = x - i;
  float end_y = y - j;
  float radius = std::sqrt(i * i + j * j);
  float miss = std::fabs(std::sqrt(end_x * end_x + end_y * end_y) - radius);
  return !(miss > 0.005F && (miss > 0.5F || miss > 0.001F * radius));
}

struct GrblReader::Words {
  Letters letters = 0;  // the letters of the line's words, but G and M
  std::array<double, 26> value{};
  std::array<float, 26> single{};  // as GRBL reads it, in single precision
  std::array<const GCode*, kGGroups> g{};  // the line's G code of each modal group
  std::array<const MCode*, kMGroups> m{};  // and its M code
  std::array<std::string, kGGroups + kMGroups> code_text{};
  const GCode* axis_code = nullptr;  // the code that takes the axis words, if any

  bool has(char letter) const { return holds(letters, letter); }
  double get(char letter) const { return value[letter_index(letter)]; }
  float get_single(char letter) const { return single[letter_index(letter)]; }
  const GCode* code(GGroup group) const { return g[static_cast<std::size_t>(group)]; }
  const MCode* code(MGroup group) const { return m[static_cast<std::size_t>(group)]; }
  bool has(GGroup group, GAction action) const {
    return code(group) && code(group)->action == action;
  }
  // The line's non-modal code does this.
  bool does(GAction action) const { return has(GGroup::non_modal, action); }
};

// An arc's end from its start on the two axes of its plane, in mm, as the file gives it and in
// GRBL's single precision; and its centre from the start once worked out.
struct GrblReader::ArcInPlane {
  double x = 0, y = 0;
  float single_x = 0, single_y = 0;
  float single_to_mm = 1;
  double centre_0 = 0, centre_1 = 0;
};

// What the line does once it is taken, worked out while it is checked.
struct GrblReader::Block {
  bool millimetres = true;
  double to_mm = 1;
  bool inverse_time = false;
  Plane plane = Plane::xy;
  bool incremental = false;
  std::optional<Motion> motion;  // the motion mode after the line; none after G80
  bool probing = false;          // the line's motion code is a probe (G38.2 to G38.5)
  double feed = 0;
  bool axis_words = false;       // X, Y or Z on the line
  bool axes_taken = false;       // by a code that reads them for itself: G10, G28, G92, G43.1
  bool motion_command = false;   // the line commands a motion: its motion code, or its axes
  bool uses_r = false;           // an arc given by its radius
  bool uses_offsets = false;     // an arc given by its centre
  Move move;
  bool makes_move = false;
  std::array<float, 2> single_offset{};
};

GrblReader::GrblReader(std::istream& in, const GrblMachine& machine,
                       const ControllerProfile& profile)
    : in_(in), machine_(machine), profile_(profile) {
  kept_.reserve(profile_.longest_line + 1);
  state_.millimetres = profile_.millimetres_at_start;
  state_.incremental = false;
  state_.motion = Motion::rapid;
  state_.position = {0, 0, 0};
}

// Reads one line of the file through GRBL's filter: blanks and control characters dropped,
// comments in parentheses or after ';' set aside, '/' dropped, letters put in capitals, and no
// more kept than its line buffer holds. An LF, a CR or a CR LF ends one line; a NUL, like every
// control character and every byte above 127, is dropped.
bool GrblReader::next_raw_line() {
  kept_.clear();
  overflow_ = false;
  line_.restart(0);
  std::streambuf* source = in_.rdbuf();
  if (!source) return false;
  bool any = false;
  bool in_parentheses = false;
  bool in_semicolon = false;
  std::string comment;
  auto keep_comment = [&] {
    std::size_t begin = comment.find_first_not_of(" \t\r");
    std::size_t end = comment.find_last_not_of(" \t\r");
    line_.comments.push_back(begin == std::string::npos ? ""
                                                        : comment.substr(begin, end - begin + 1));
    comment.clear();
  };
  for (;;) {
    int got = source->sbumpc();
    if (got == std::char_traits<char>::eof()) {
      if (in_parentheses || in_semicolon) keep_comment();
      return any;
    }
    any = true;
    char c = static_cast<char>(got);
    if (c == '\n') break;
    if (c == '\r') {
      // GRBL ends a line at a CR as at an LF; a CR LF ends one line.
      if (source->sgetc() == '\n') source->sbumpc();
      break;
    }
    if (in_parentheses || in_semicolon) {
      if (in_parentheses && c == ')') {
        in_parentheses = false;
        keep_comment();
      } else if (comment.size() < kLongestComment) {
        comment += c;
      }
      continue;
    }
    if (overflow_) continue;
    auto byte = static_cast<unsigned char>(c);
    if (byte <= ' ' || byte >= 0x80 || c == '/') continue;
    if (c == '(') {
      in_parentheses = true;
    } else if (c == ';') {
      in_semicolon = true;
    } else if (kept_.size() >= profile_.longest_line) {
      overflow_ = true;
    } else {
      kept_ += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
  }
  if (in_parentheses || in_semicolon) keep_comment();
  return true;
}

std::array<float, 3> GrblReader::single_target(const Words& w, bool millimetres,
                                               bool incremental) const {
  std::array<float, 3> target = single_position_;
  const char axis_letter[3] = {'X', 'Y', 'Z'};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    if (!w.has(axis_letter[axis])) continue;
    float value = w.get_single(axis_letter[axis]);
    if (!millimetres) value *= static_cast<float>(kMillimetresPerInch);
    target[axis] = incremental ? target[axis] + value : value;
  }
  return target;
}

bool GrblReader::refuse_alarm(const std::string& detail, int axis, double at) {
  line_.findings.push_back({number_, Rule::beyond_travel,
                            "alarm 2: soft limit: " + detail +
                                "; GRBL stops and runs nothing more of the file",
                            {{"grbl_alarm", 2}, {"axis", static_cast<double>(axis)},
                             {"machine_mm", at}},
                            {}});
  line_.refused = true;
  line_.ends_program = true;  // the alarm ends the run: no program end is missing after it
  return false;
}

bool GrblReader::next() {
  if (stopped_ || !next_raw_line()) return false;
  // Blank and comment lines are counted as well, so the number in a finding is the line's place in
  // the file. It is set after next_raw_line(), which restarts line_ with 0.
  ++number_;
  line_.number = number_;
  interpret();
  return true;
}

bool GrblReader::refuse(Rule rule, int error, const std::string& detail,
                        std::vector<FindingFigure> figures) {
  // GRBL's error number comes first, ahead of any figures the caller gives.
  figures.insert(figures.begin(), {"grbl_error", static_cast<double>(error)});
  line_.findings.push_back(
      {number_, rule, grbl_error_text(error) + " (" + detail + ")", std::move(figures), {}});
  line_.refused = true;
  line_.move.reset();
  return false;
}

void GrblReader::interpret() {
  if (overflow_) {
    refuse(Rule::line_too_long, kGrblLineOverflow,
           "more than " + std::to_string(profile_.longest_line) +
               " characters once blanks and comments are dropped",
           {{"length", static_cast<double>(profile_.longest_line + 1)}});
    return;
  }
  if (kept_.empty()) return;
  if (kept_.front() == '$') {
    system_command();
    return;
  }
  line_.has_command = true;
  Words words;
  if (!parse(words)) return;
  check_and_act(words);
}

// A `$` line in the stream, as GRBL's system commands answer it: those that need the machine at
// rest answer error 8 while moves sent since the last wait are still running; `$H` homes, or
// answers error 5 with homing off ($22=0). Settings stored with `$N=value` are not applied here.
void GrblReader::system_command() {
  const std::string& c = kept_;
  auto refuse_system = [&](int error, const std::string& detail) {
    refuse(Rule::system_command, error, c + ": " + detail);
  };
  if (c == "$" || c == "$G" || c == "$X") return;
  if (c == "$$" || c == "$C" || c.starts_with("$J=")) {
    if (moving_) refuse_system(kGrblNotIdle, "GRBL is running the moves before it");
    return;
  }
  char second = c[1];
  if (second == '$' || second == 'G' || second == 'C' || second == 'X')
    return refuse_system(kGrblInvalidStatement, "not a system command GRBL has");
  if (moving_) return refuse_system(kGrblNotIdle, "GRBL is running the moves before it");
  if (second == 'J') return refuse_system(kGrblInvalidStatement, "a jog needs $J=");
  if (second == 'H') {
    if (!machine_.homing) return refuse_system(kGrblHomingDisabled, "homing is off ($22=0)");
    // Homed: the machine stands at its zero.
    for (int axis = 0; axis < 3; ++axis) {
      auto index = static_cast<std::size_t>(axis);
      axis_of(state_.position, axis) =
          -machine_offset_mm_[index] / (state_.millimetres ? 1 : kMillimetresPerInch);
      single_position_[index] = static_cast<float>(-machine_offset_mm_[index]);
    }
    line_.waits = true;
    return;
  }
  if (second == '#' || second == 'I' || second == 'N' || second == 'S' || second == 'R') return;
  // $number=value stores a setting.
  double value = 0;
  std::size_t at = 1 + read_number(c, 1, value);
  if (at == 1) return refuse_system(kGrblBadNumber, "no setting number after $");
  if (at >= c.size() || c[at] != '=')
    return refuse_system(kGrblInvalidStatement, "not a system command GRBL has");
  std::size_t length = read_number(c, at + 1, value);
  if (length == 0) return refuse_system(kGrblBadNumber, "no value after =");
  if (at + 1 + length != c.size())
    return refuse_system(kGrblInvalidStatement, "more after the setting's value");
}

// The words of the line, each checked as it is read: its letter, its number, its code.
bool GrblReader::parse(Words& words) {
  for (std::size_t i = 0; i < kept_.size();) {
    if (!read_word(words, i)) return false;
  }
  return true;
}

// The word at `at`: its letter and its number, then what it is, a code or a value; `at` is left
// after it.
bool GrblReader::read_word(Words& words, std::size_t& at) {
  std::size_t begin = at;
  char letter = kept_[at];
  if (!is_letter(letter)) {
    std::string shown = letter == '"' ? "'\"'" : std::string("'") + letter + "'";
    return refuse(Rule::unexpected_character, kGrblExpectedLetter,
                  "unexpected character " + shown);
  }
  ++at;
  double value = 0;
  std::size_t length = read_number(kept_, at, value);
  if (length == 0) {
    if (at >= kept_.size() || is_letter(kept_[at]))
      return refuse(Rule::word_without_number, kGrblBadNumber,
                    std::string(1, letter) + " has no number");
    std::size_t end = at + 1;
    while (end < kept_.size() && !is_letter(kept_[end])) ++end;
    return refuse(Rule::unreadable_number, kGrblBadNumber,
                  "cannot read the number after " + std::string(1, letter) + ": \"" +
                      kept_.substr(at, end - at) + "\"");
  }
  std::string_view number = std::string_view(kept_).substr(at, length);
  std::string text = letter + std::string(number);
  at += length;
  // A line number is only held to GRBL's own bound, below.
  if (letter != 'N' && !(std::fabs(value) < kLargestNumber))
    return refuse(Rule::number_out_of_range, kGrblBadNumber, "number out of range: " + text);
  if (letter == 'G' || letter == 'M') return take_code(words, letter, number, text);
  return take_value(words, begin, value, text);
}

// A G or M word: the row of the profile's table its number names, if the machine runs it, in its
// modal group.
bool GrblReader::take_code(Words& words, char letter, std::string_view number,
                           const std::string& text) {
  GrblCodeReading reading = grbl_read_code(profile_, letter, grbl_single(number));
  if (reading.error == kGrblNotInteger)
    return refuse(Rule::code_misused, reading.error, text + " must be a whole number");
  Rule unknown = letter == 'G' ? Rule::unknown_g_code : Rule::unknown_m_code;
  if (reading.error != 0) {
    return refuse(unknown, reading.error,
                  text + " is not a code this controller knows (" + std::string(profile_.name) +
                      " profile)");
  }
  if (letter == 'M') {
    const MCode& code = *profile_.m_codes->row(reading.tenths);
    if (!runs(code.refusal, unknown, text)) return false;
    return take_group(words.m[static_cast<std::size_t>(code.group)], &code,
                      words.code_text[kGGroups + static_cast<std::size_t>(code.group)], text,
                      false);
  }
  const GCode& code = *profile_.g_codes->row(reading.tenths);
  if (!runs(code.refusal, unknown, text)) return false;
  if (code.reads & kAxisLetters) {
    if (words.axis_code) {
      return refuse(Rule::two_codes_use_axes, kGrblAxisConflict,
                    "two codes on one line that both take the axis words");
    }
    words.axis_code = &code;
  }
  auto group = static_cast<std::size_t>(code.group);
  return take_group(words.g[group], &code, words.code_text[group], text,
                    code.group == GGroup::motion);
}

// Whether the machine runs a code of this refusal; if not the line is refused with its error.
bool GrblReader::runs(const Refusal& refusal, Rule unknown, const std::string& text) {
  if (refusal.error == 0 || machine_.has(refusal.unless)) return true;
  return refuse(unknown, refusal.error,
                text + " is not a code this controller knows (" + std::string(profile_.name) +
                    " profile: " + std::string(refusal.note) + ")");
}

// A code in its modal group's place, which no other code of the line may hold.
template <typename Code>
bool GrblReader::take_group(const Code*& place, const Code* code, std::string& place_text,
                            const std::string& text, bool motion) {
  if (place) {
    if (motion)
      return refuse(Rule::two_motion_codes, kGrblModalGroup,
                    "two motion codes on one line: " + place_text + " and " + text);
    return refuse(Rule::two_codes_one_group, kGrblModalGroup,
                  "two codes of one modal group on one line: " + place_text + " and " + text);
  }
  place = code;
  place_text = text;
  return true;
}

// A word that gives a value, its letter at `at`: a letter the profile knows, once on the line,
// within GRBL's bounds.
bool GrblReader::take_value(Words& words, std::size_t at, double value, const std::string& text) {
  char letter = text.front();
  if (!knows_letter(profile_, letter)) {
    if (letter == 'E' && at > 0 && (is_digit(kept_[at - 1]) || kept_[at - 1] == '.'))
      return refuse(Rule::exponent_number, kGrblUnsupported,
                    "a number in exponent form cannot be read (" + text + ")");
    return refuse(Rule::unknown_word, kGrblUnsupported, "unknown word \"" + text + "\"");
  }
  if (letter == 'T' && value > kGrblLargestTool)
    return refuse(Rule::number_out_of_range, kGrblToolNumber, "tool number above 255");
  if (words.has(letter))
    return refuse(Rule::repeated_word, kGrblRepeatedWord,
                  std::string("two ") + letter + " words on one line");
  constexpr Letters kNeverNegative = letters("FNPST");
  if (value < 0 && holds(kNeverNegative, letter)) {
    Rule rule = letter == 'F'   ? Rule::negative_feed
                : letter == 'P' ? Rule::negative_pause
                                : Rule::number_out_of_range;
    return refuse(rule, kGrblNegativeValue, "negative value " + text);
  }
  words.letters |= letter_bit(letter);
  words.value[letter_index(letter)] = value;
  words.single[letter_index(letter)] = grbl_single(std::string_view(text).substr(1));
  return true;
}

// The line's words against each other, the table and the modal state, in GRBL's order; nothing
// changes until the whole line has passed. Then its effect.
bool GrblReader::check_and_act(const Words& w) {
  Block b;
  if (!check_line_number(w)) return false;
  work_out_modes(w, b);
  if (!check_codes(w, b) || !check_motion(w, b) || !check_words_used(w, b)) return false;
  act_on_modes(w, b);
  act_on_offsets(w, b);
  if (b.makes_move && machine_.soft_limits && !within_travel(b)) return false;
  act_on_move(w, b);
  act_on_stop(w);
  if (line_.waits || line_.waits_after_move) moving_ = false;
  return true;
}

bool GrblReader::check_line_number(const Words& w) {
  if (!w.has('N')) return true;
  // GRBL truncates N to a 32-bit whole number; on the PC one beyond that range turns into the
  // lowest such number, which passes the bound.
  float n = std::trunc(w.get_single('N'));
  if (n > static_cast<float>(kGrblLargestLineNumber) && n < 2147483648.0F)
    return refuse(Rule::number_out_of_range, kGrblBadLineNumber, "line number above 10000000");
  return true;
}

// The modes the line leaves, from its codes and the state before it, and its feed.
void GrblReader::work_out_modes(const Words& w, Block& b) const {
  const GCode* units = w.code(GGroup::units);
  b.millimetres = units ? units->action == GAction::millimetres : state_.millimetres;
  b.to_mm = b.millimetres ? 1 : kMillimetresPerInch;
  const GCode* feed_mode = w.code(GGroup::feed_mode);
  b.inverse_time = feed_mode ? feed_mode->action == GAction::inverse_time : inverse_time_;
  const GCode* plane = w.code(GGroup::plane);
  b.plane = plane ? plane_of(plane->action) : plane_;
  const GCode* distance = w.code(GGroup::distance);
  b.incremental = distance ? distance->action == GAction::incremental : state_.incremental;
  b.motion = state_.motion;
  if (const GCode* m = w.code(GGroup::motion)) {
    switch (m->action) {
      case GAction::rapid: b.motion = Motion::rapid; break;
      case GAction::line: b.motion = Motion::line; break;
      case GAction::clockwise: b.motion = Motion::clockwise; break;
      case GAction::counter_clockwise: b.motion = Motion::counter_clockwise; break;
      case GAction::motion_off: b.motion.reset(); break;
      default: b.motion = Motion::line; b.probing = true; break;
    }
  }
  b.feed = state_.feed;
  if (w.has('F')) b.feed = w.get('F');
  if (b.inverse_time && !w.has('F')) b.feed = 0;
  // Out of G93, G94 starts with no feed rate until an F.
  if (!b.inverse_time && inverse_time_ && !w.has('F')) b.feed = 0;
  b.axis_words = (w.letters & kAxisLetters) != 0;
  b.axes_taken = w.axis_code && w.axis_code->group != GGroup::motion;
  b.motion_command = !b.axes_taken && (w.code(GGroup::motion) || b.axis_words);
}

// What the line's codes other than its motion need: their words, and the modes they go with.
bool GrblReader::check_codes(const Words& w, const Block& b) {
  // A motion the line commands: its motion code, or axis words no other code takes.
  bool commands_motion = w.axis_code ? w.axis_code->group == GGroup::motion : b.axis_words;
  if (b.inverse_time && commands_motion && !w.has('F'))
    return refuse(Rule::zero_feed, kGrblUndefinedFeed, "G93 needs F on every move, a rapid too");
  const GCode* non_modal = w.code(GGroup::non_modal);
  if (w.does(GAction::dwell) && (w.letters & non_modal->needs) != non_modal->needs)
    return refuse(Rule::dwell_without_pause, kGrblMissingValue, "G4 needs P, the pause in seconds");
  if (const GCode* length = w.code(GGroup::tool_length);
      length && length->action == GAction::length_dynamic &&
      (w.letters & kAxisLetters) != length->needs)
    return refuse(Rule::code_misused, kGrblToolLengthAxis, "G43.1 takes Z and no other axis");
  if (w.does(GAction::set_offsets) && !check_set_offsets(w, b)) return false;
  if (w.does(GAction::set_origin) && !(w.letters & non_modal->needs_one))
    return refuse(Rule::origin_without_axes, kGrblNoAxisWords, "G92 needs an axis word");
  if (w.does(GAction::machine_coordinates) && b.motion != Motion::rapid &&
      b.motion != Motion::line)
    return refuse(Rule::code_misused, kGrblG53Mode, "G53 with a motion mode other than G0 or G1");
  return true;
}

// G10: an axis word, L or P, a coordinate system GRBL has, and L2 or L20.
bool GrblReader::check_set_offsets(const Words& w, const Block& b) {
  if (!b.axis_words)
    return refuse(Rule::origin_without_axes, kGrblNoAxisWords, "G10 needs an axis word");
  if (!(w.letters & w.code(GGroup::non_modal)->needs_one))
    return refuse(Rule::code_misused, kGrblMissingValue, "G10 needs L and P");
  if (std::trunc(w.get_single('P')) > kGrblCoordinateSystems)
    return refuse(Rule::code_misused, kGrblUnsupportedCoordinates,
                  "G10 P" + decimal_text(w.get('P')) + ": GRBL has coordinate systems P0 to P6");
  double l = std::trunc(w.get('L'));
  if (l != 20 && (l != 2 || w.has('R')))
    return refuse(Rule::code_misused, kGrblUnsupported,
                  w.has('L') ? "G10 L" + decimal_text(l, 0) + (l == 2 ? " with R" : "") +
                                   ": GRBL sets a coordinate system with L2 or L20 only"
                             : "G10 with no L: GRBL sets a coordinate system with L2 or L20 only");
  return true;
}

// The motion the line commands, to its end point: a feed for every cut, a probe that moves, an
// arc that GRBL can turn.
bool GrblReader::check_motion(const Words& w, Block& b) {
  if (!b.motion) {
    if (b.axis_words)
      return refuse(Rule::axes_without_motion, kGrblAxisWordsUnused,
                    "X, Y or Z while G80 cancels the motion mode");
    return true;
  }
  if (!b.motion_command) return true;
  Move& move = b.move;
  move.motion = *b.motion;
  move.from = state_.position;
  move.to = state_.position;
  for (int axis = 0; axis < 3; ++axis) {
    if (!w.has(kAxisLetter[axis])) continue;
    double value = w.get(kAxisLetter[axis]);
    double& target = axis_of(move.to, axis);
    target = b.incremental ? target + value : value;
  }
  b.makes_move = b.axis_words;
  if (*b.motion == Motion::rapid) return true;
  if (b.feed == 0) {
    return refuse(Rule::zero_feed, kGrblUndefinedFeed,
                  b.inverse_time ? "G93 needs F on every move"
                  : w.has('F')   ? "a cutting move at F0"
                                 : "a cutting move with no feed rate set");
  }
  if (b.probing && !(w.letters & w.code(GGroup::motion)->needs_one))
    return refuse(Rule::code_misused, kGrblNoAxisWords, "a probe (G38) needs an axis word");
  if (b.probing && single_target(w, b.millimetres, b.incremental) == single_position_)
    return refuse(Rule::code_misused, kGrblInvalidTarget, "a probe (G38) to where the tool stands");
  if (*b.motion == Motion::clockwise || *b.motion == Motion::counter_clockwise)
    return check_arc(w, b);
  return true;
}

// An arc: its end in its plane, then its radius or its centre, decided as GRBL decides it, in
// single precision from its own position in mm; the centre put on the move.
bool GrblReader::check_arc(const Words& w, Block& b) {
  auto [axis_0, axis_1] = plane_axes(b.plane);
  if (!b.axis_words)
    return refuse(Rule::arc_without_end, kGrblNoAxisWords, "arc with no end point");
  if (!w.has(kAxisLetter[axis_0]) && !w.has(kAxisLetter[axis_1]))
    return refuse(Rule::arc_without_end, kGrblNoAxisInPlane, "arc with no end point in its plane");
  ArcInPlane arc;
  arc.x = (axis_of(b.move.to, axis_0) - axis_of(b.move.from, axis_0)) * b.to_mm;
  arc.y = (axis_of(b.move.to, axis_1) - axis_of(b.move.from, axis_1)) * b.to_mm;
  std::array<float, 3> target = single_target(w, b.millimetres, b.incremental);
  arc.single_x = target[static_cast<std::size_t>(axis_0)] -
                 single_position_[static_cast<std::size_t>(axis_0)];
  arc.single_y = target[static_cast<std::size_t>(axis_1)] -
                 single_position_[static_cast<std::size_t>(axis_1)];
  arc.single_to_mm = b.millimetres ? 1.0F : static_cast<float>(kMillimetresPerInch);
  if (w.has('R')) {
    b.uses_r = true;
    if (target == single_position_)
      return refuse(Rule::r_arc_closed, kGrblInvalidTarget,
                    "an arc given by R cannot end where it starts");
    if (!arc_by_radius(w, b, arc)) return false;
  } else {
    b.uses_offsets = true;
    if (!arc_by_centre(w, b, arc, axis_0, axis_1)) return false;
  }
  // The centre on the two axes of the plane, from the start.
  Position centre = b.move.from;
  axis_of(centre, axis_0) += arc.centre_0 / b.to_mm;
  axis_of(centre, axis_1) += arc.centre_1 / b.to_mm;
  b.move.plane = b.plane;
  b.move.centre_x = centre.x;
  b.move.centre_y = centre.y;
  b.move.centre_z = centre.z;
  return true;
}

// An arc given by R: the end within twice the radius; its centre to the side G2 or G3 turns.
bool GrblReader::arc_by_radius(const Words& w, Block& b, ArcInPlane& arc) {
  double x = arc.x, y = arc.y;
  float single_x = arc.single_x, single_y = arc.single_y;
  double r = w.get('R') * b.to_mm;
  float single_r = w.get_single('R') * arc.single_to_mm;
  if (4.0F * single_r * single_r - single_x * single_x - single_y * single_y < 0)
    return refuse(Rule::radius_too_small, kGrblArcRadius,
                  "radius R" + decimal_text(w.get('R'), 6) + " too small for the end point");
  bool counter_clockwise = *b.motion == Motion::counter_clockwise;
  double h = std::max(0.0, 4 * r * r - x * x - y * y);
  h = -std::sqrt(h) / std::hypot(x, y);
  if (counter_clockwise) h = -h;
  if (r < 0) h = -h;
  arc.centre_0 = 0.5 * (x - y * h);
  arc.centre_1 = 0.5 * (y + x * h);
  float single_h =
      -std::sqrt(4.0F * single_r * single_r - single_x * single_x - single_y * single_y) /
      std::sqrt(single_x * single_x + single_y * single_y);
  if (counter_clockwise) single_h = -single_h;
  if (single_r < 0) single_h = -single_h;
  b.single_offset = {0.5F * (single_x - single_y * single_h),
                     0.5F * (single_y + single_x * single_h)};
  return true;
}

// An arc given by its centre: an offset in its plane, and the end on the circle through the
// start within GRBL's tolerance.
bool GrblReader::arc_by_centre(const Words& w, Block& b, ArcInPlane& arc, int axis_0,
                               int axis_1) {
  char letter_0 = kOffsetLetter[axis_0], letter_1 = kOffsetLetter[axis_1];
  if (!w.has(letter_0) && !w.has(letter_1))
    return refuse(Rule::arc_without_centre, kGrblNoOffsetInPlane,
                  "arc with no centre offset in its plane");
  arc.centre_0 = w.has(letter_0) ? w.get(letter_0) * b.to_mm : 0;
  arc.centre_1 = w.has(letter_1) ? w.get(letter_1) * b.to_mm : 0;
  double radius = std::hypot(arc.centre_0, arc.centre_1);
  double end_radius = std::hypot(arc.x - arc.centre_0, arc.y - arc.centre_1);
  double miss = std::fabs(end_radius - radius);
  auto single_offset_of = [&](char letter) {
    return w.has(letter) ? w.get_single(letter) * arc.single_to_mm : 0.0F;
  };
  float i = single_offset_of(letter_0);
  float j = single_offset_of(letter_1);
  b.single_offset = {i, j};
  if (!grbl_arc_end_accepted(arc.single_x, arc.single_y, i, j)) {
    return refuse(Rule::arc_end_off_circle, kGrblInvalidTarget,
                  "arc end point " + decimal_text(miss) +
                      " mm off the circle through its start, of radius " + decimal_text(radius) +
                      " mm; GRBL takes 0.005 mm or 0.1% of the radius",
                  {{"miss_mm", miss}, {"radius_mm", radius}});
  }
  return true;
}

// Every word must serve a code of the line: those any line holds, the axes of its motion or of
// the code that takes them, an arc's radius or centre, and the words its other codes read.
bool GrblReader::check_words_used(const Words& w, const Block& b) {
  Letters used = profile_.every_line_reads;
  if (b.motion_command) used |= kAxisLetters;
  if (b.uses_r) used |= letter_bit('R');
  // An arc by its centre takes I, J and K, and ignores the one off its plane.
  if (b.uses_offsets) used |= letters("IJK");
  for (std::size_t group = 0; group < w.g.size(); ++group) {
    if (w.g[group] && group != static_cast<std::size_t>(GGroup::motion)) used |= w.g[group]->reads;
  }
  for (const MCode* code : w.m)
    if (code) used |= code->reads;
  Letters unused = w.letters & ~used;
  if (unused == 0) return true;
  auto letter = static_cast<char>('A' + std::countr_zero(unused));
  return refuse(Rule::word_not_used, kGrblUnusedWords,
                std::string(1, letter) + " is used by no code of this line");
}

// The line is taken: its modes, the spindle, the coolant and a dwell.
void GrblReader::act_on_modes(const Words& w, const Block& b) {
  ModalState& s = state_;
  double feed = b.feed;
  if (w.code(GGroup::units)) {
    // GRBL keeps its feed in mm/min: a change of units leaves the speed as it was.
    if (b.millimetres != s.millimetres && !w.has('F'))
      feed *= b.millimetres ? kMillimetresPerInch : 1 / kMillimetresPerInch;
    s.units_given = true;
    s.millimetres = b.millimetres;
  }
  s.incremental = b.incremental;
  inverse_time_ = b.inverse_time;
  s.feed_mode = b.inverse_time ? FeedMode::inverse_time : FeedMode::per_minute;
  plane_ = b.plane;
  s.feed = feed;
  if (w.has('F')) s.feed_given = true;
  s.motion = b.motion;
  if (w.code(GGroup::motion) && b.probing) s.motion = Motion::line;
  if (w.has('S')) {
    if (s.spindle_on && w.get('S') != spindle_speed_) line_.waits = true;
    spindle_speed_ = w.get('S');
  }
  if (const MCode* spindle = w.code(MGroup::spindle)) {
    // GRBL waits for the moves before whenever the spindle's state changes, M3 to M4 too.
    line_.waits = line_.waits || spindle->action != spindle_;
    spindle_ = spindle->action;
    s.spindle_on = spindle->action != MAction::spindle_stop;
  }
  if (const MCode* coolant_code = w.code(MGroup::coolant)) {
    // Mist (M7) and flood (M8) add to each other; M9 stops both.
    unsigned coolant = coolant_code->action == MAction::coolant_off    ? 0U
                       : coolant_code->action == MAction::coolant_mist ? coolant_ | 1U
                                                                       : coolant_ | 2U;
    line_.waits = line_.waits || coolant != coolant_;
    coolant_ = coolant;
  }
  if (w.does(GAction::dwell)) {
    line_.dwell_seconds = w.get('P');
    line_.waits = true;
  }
}

// The tool's length, G92's shift, a return home or a coordinate system set, G53's move.
void GrblReader::act_on_offsets(const Words& w, Block& b) {
  ModalState& s = state_;
  if (const GCode* length = w.code(GGroup::tool_length)) {
    // G43.1 and G49: the tool's length changes and no axis moves, so the tool stands that much
    // lower or higher in the file's coordinates.
    double offset_mm = length->action == GAction::length_dynamic ? w.get('Z') * b.to_mm : 0;
    double change = offset_mm - tool_offset_mm_;
    tool_offset_mm_ = offset_mm;
    s.position.z -= change / b.to_mm;
    single_position_[2] -= static_cast<float>(change);
  } else if (b.axes_taken && w.does(GAction::set_origin)) {
    // The named axes now stand at the given values; nothing moves.
    for (int axis = 0; axis < 3; ++axis) {
      if (!w.has(kAxisLetter[axis])) continue;
      // The machine stays where it is: the shift takes up the change.
      machine_offset_mm_[static_cast<std::size_t>(axis)] +=
          (axis_of(s.position, axis) - w.get(kAxisLetter[axis])) * b.to_mm;
      axis_of(s.position, axis) = w.get(kAxisLetter[axis]);
    }
    single_position_ = single_target(w, b.millimetres, false);
  } else if (b.axes_taken) {
    // G28, G30, G10: the tool ends where the machine's stored positions say.
    s.position = {kUnknown, kUnknown, kUnknown};
    // G10 moves a coordinate system's zero: where the file stands on the machine is not known.
    if (w.does(GAction::set_offsets)) machine_offset_mm_ = {kUnknown, kUnknown, kUnknown};
    single_position_ = {0, 0, 0};
    line_.waits = true;
  } else if (w.does(GAction::machine_coordinates) && b.makes_move) {
    s.position = {kUnknown, kUnknown, kUnknown};  // machine coordinates: where is not known
    single_position_ = {0, 0, 0};
    b.makes_move = false;
    line_.waits = true;
  }
}

// GRBL's soft limits: the machine zero at home, the travel below it on each axis. The target in
// machine coordinates is the file's plus G92's shift; alarm 2 stops GRBL there. GRBL checks each
// chord of an arc: the arc's furthest points along its plane's axes count.
bool GrblReader::within_travel(const Block& b) {
  const Move& move = b.move;
  int beyond_axis = -1;
  double beyond_at = 0;
  auto reach = [&](int axis, double file_value) {
    double at = file_value * b.to_mm + machine_offset_mm_[static_cast<std::size_t>(axis)];
    if (beyond_axis < 0 && (at > 0 || at < -machine_.travel[axis])) {
      beyond_axis = axis;
      beyond_at = at;
    }
  };
  reach(0, move.to.x);
  reach(1, move.to.y);
  reach(2, move.to.z);
  if (is_arc(move) && arc_plane_known(move)) {
    auto [first, second] = plane_axes(b.plane);
    arc_extremes(move, [&](double a, double c) {
      reach(first, a);
      reach(second, c);
    });
  }
  if (beyond_axis < 0) return true;
  double travel = machine_.travel[beyond_axis];
  line_.move.reset();
  stopped_ = true;
  return refuse_alarm(std::string(1, kAxisLetter[beyond_axis]) + " would reach " +
                          decimal_text(beyond_at) + " mm on the machine, beyond its travel from " +
                          decimal_text(-travel) + " to 0 mm ($" +
                          std::to_string(130 + beyond_axis) + "=" + decimal_text(travel, 3) + ")",
                      beyond_axis, beyond_at);
}

// The line's move, and where the tool then stands, in the file's units and in GRBL's own.
void GrblReader::act_on_move(const Words& w, const Block& b) {
  ModalState& s = state_;
  if (b.makes_move) {
    if (!s.units_given && !units_warned_) {
      units_warned_ = true;
      line_.findings.push_back({number_, Rule::no_units_word,
                                "no units word: GRBL reads this file in millimetres", {}, {}});
    }
    Move move = b.move;
    move.feed = s.feed;
    move.feed_mode = b.inverse_time ? FeedMode::inverse_time : FeedMode::per_minute;
    move.spindle_on = s.spindle_on;
    moving_ = true;
    s.position = move.to;
    line_.single_set = true;
    line_.single_from = single_position_;
    single_position_ = single_target(w, b.millimetres, b.incremental);
    line_.single_to = single_position_;
    line_.single_offset = b.single_offset;
    line_.move = move;
  } else if (b.motion_command && b.axis_words) {
    s.position = b.move.to;
    single_position_ = single_target(w, b.millimetres, b.incremental);
  }
}

// A stop or the program's end, after the line's move: at GRBL's end the modes go back to their
// defaults, and it reads on.
void GrblReader::act_on_stop(const Words& w) {
  const MCode* stop = w.code(MGroup::stop);
  if (!stop) return;
  line_.waits_after_move = true;
  if (stop->action != MAction::end && stop->action != MAction::end_and_rewind) return;
  ModalState& s = state_;
  line_.ends_program = true;
  s.ended = true;
  s.motion = Motion::line;
  s.incremental = false;
  inverse_time_ = false;
  plane_ = Plane::xy;
  s.spindle_on = false;
  coolant_ = 0;
  spindle_ = MAction::spindle_stop;
}

}  // namespace wux::readback
