#include "readback/reading/grbl_reader.h"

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
constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

bool is_letter(char c) { return c >= 'A' && c <= 'Z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// GRBL's number: a sign, then digits with at most one point, at least one digit. Returns the
// characters read, 0 when there is no number.
std::size_t read_number(const std::string& s, std::size_t at, double& value) {
  std::size_t start = at;
  if (at < s.size() && (s[at] == '+' || s[at] == '-')) ++at;
  bool digits = false;
  bool point = false;
  for (; at < s.size(); ++at) {
    if (is_digit(s[at])) {
      digits = true;
    } else if (s[at] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!digits) return 0;
  value = std::strtod(s.substr(start, at - start).c_str(), nullptr);
  return at - start;
}

// The number as GRBL's own reading makes it, in single precision: at most eight digits kept
// in a whole number, the rest counted as powers of ten, then scaled by 0.01, 0.1 and 10 in
// float steps. text is what read_number took.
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

// The axes of a plane: G17 X and Y, G18 Z and X, G19 Y and Z.
std::array<int, 2> plane_axes(int plane) {
  if (plane == 18) return {2, 0};
  if (plane == 19) return {1, 2};
  return {0, 1};
}

double& axis_of(Position& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

}  // namespace

struct GrblReader::Words {
  std::array<bool, 26> given{};
  std::array<double, 26> value{};
  std::array<float, 26> single{};  // as GRBL reads it, in single precision
  std::array<const GrblCode*, static_cast<std::size_t>(GrblGroup::none)> codes{};
  std::array<std::string, static_cast<std::size_t>(GrblGroup::none)> code_text{};
  const GrblCode* axis_code = nullptr;  // the code that takes the axis words, if any

  bool has(char letter) const { return given[static_cast<std::size_t>(letter - 'A')]; }
  double get(char letter) const { return value[static_cast<std::size_t>(letter - 'A')]; }
  float get_single(char letter) const { return single[static_cast<std::size_t>(letter - 'A')]; }
  const GrblCode* code(GrblGroup group) const { return codes[static_cast<std::size_t>(group)]; }
  int hundredths(GrblGroup group) const { return code(group) ? code(group)->hundredths : -1; }
};

GrblReader::GrblReader(std::istream& in, const GrblMachine& machine) : in_(in), machine_(machine) {
  kept_.reserve(grbl_profile().longest_line + 1);
  state_.millimetres = grbl_profile().millimetres_at_start;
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
    } else if (kept_.size() >= grbl_profile().longest_line) {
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
  ++number_;
  line_.number = number_;
  interpret();
  return true;
}

bool GrblReader::refuse(Rule rule, int error, const std::string& detail,
                        std::vector<FindingFigure> figures) {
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
           "more than " + std::to_string(grbl_profile().longest_line) +
               " characters once blanks and comments are dropped",
           {{"length", static_cast<double>(grbl_profile().longest_line + 1)}});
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
    char letter = kept_[i];
    if (!is_letter(letter)) {
      std::string shown = letter == '"' ? "'\"'" : std::string("'") + letter + "'";
      return refuse(Rule::unexpected_character, kGrblExpectedLetter,
                    "unexpected character " + shown);
    }
    ++i;
    double value = 0;
    std::size_t length = read_number(kept_, i, value);
    if (length == 0) {
      if (i >= kept_.size() || is_letter(kept_[i]))
        return refuse(Rule::word_without_number, kGrblBadNumber,
                      std::string(1, letter) + " has no number");
      std::size_t end = i + 1;
      while (end < kept_.size() && !is_letter(kept_[end])) ++end;
      return refuse(Rule::unreadable_number, kGrblBadNumber,
                    "cannot read the number after " + std::string(1, letter) + ": \"" +
                        kept_.substr(i, end - i) + "\"");
    }
    std::string text = letter + kept_.substr(i, length);
    i += length;
    // A line number is only held to GRBL's own bound, below.
    if (letter != 'N' && !(std::fabs(value) < kLargestNumber))
      return refuse(Rule::number_out_of_range, kGrblBadNumber, "number out of range: " + text);
    if (letter == 'G' || letter == 'M') {
      Rule unknown = letter == 'G' ? Rule::unknown_g_code : Rule::unknown_m_code;
      GrblCodeReading reading = grbl_read_code(letter, grbl_single(kept_.substr(i - length, length)));
      const GrblCode* code = reading.code;
      if (!code) {
        if (reading.error == kGrblNotInteger)
          return refuse(Rule::code_misused, kGrblNotInteger, text + " must be a whole number");
        return refuse(unknown, kGrblUnsupported,
                      text + " is not a code this controller knows (grbl profile)");
      }
      if (letter == 'M' && code->hundredths == 700 && !machine_.mist_coolant) {
        return refuse(unknown, kGrblUnsupported,
                      text + " is not a code this controller knows (grbl profile: mist coolant, "
                             "left out of GRBL's default build)");
      }
      if (code->refusal != 0) {
        return refuse(unknown, code->refusal,
                      text + " is not a code this controller knows (grbl profile: " + code->note +
                          ")");
      }
      bool takes_axes = code->uses_axes || (code->group == GrblGroup::motion && code->hundredths != 8000);
      if (takes_axes && words.axis_code) {
        return refuse(Rule::two_codes_use_axes, kGrblAxisConflict,
                      "two codes on one line that both take the axis words");
      }
      if (takes_axes) words.axis_code = code;
      auto slot = static_cast<std::size_t>(code->group);
      if (words.codes[slot]) {
        if (code->group == GrblGroup::motion)
          return refuse(Rule::two_motion_codes, kGrblModalGroup,
                        "two motion codes on one line: " + words.code_text[slot] + " and " + text);
        return refuse(Rule::two_codes_one_group, kGrblModalGroup,
                      "two codes of one modal group on one line: " + words.code_text[slot] +
                          " and " + text);
      }
      words.codes[slot] = code;
      words.code_text[slot] = text;
      continue;
    }
    if (!knows_letter(grbl_profile(), letter)) {
      if (letter == 'E' && i > length + 1 &&
          (is_digit(kept_[i - length - 2]) || kept_[i - length - 2] == '.'))
        return refuse(Rule::exponent_number, kGrblUnsupported,
                      "a number in exponent form cannot be read (" + text + ")");
      return refuse(Rule::unknown_word, kGrblUnsupported, "unknown word \"" + text + "\"");
    }
    if (letter == 'T' && value > kGrblLargestTool)
      return refuse(Rule::number_out_of_range, kGrblToolNumber, "tool number above 255");
    auto slot = static_cast<std::size_t>(letter - 'A');
    if (words.given[slot])
      return refuse(Rule::repeated_word, kGrblRepeatedWord,
                    std::string("two ") + letter + " words on one line");
    if (value < 0 && std::string_view("FNPST").find(letter) != std::string_view::npos) {
      Rule rule = letter == 'F' ? Rule::negative_feed
                  : letter == 'P' ? Rule::negative_pause
                                  : Rule::number_out_of_range;
      return refuse(rule, kGrblNegativeValue, "negative value " + text);
    }
    words.given[slot] = true;
    words.value[slot] = value;
    words.single[slot] = grbl_single(std::string_view(text).substr(1));
  }
  return true;
}

// The line's words against each other and the modal state, in GRBL's order; then its effect.
bool GrblReader::check_and_act(const Words& w) {
  if (w.has('N')) {
    // GRBL truncates N to a 32-bit whole number; on the PC one beyond that range turns into the
    // lowest such number, which passes the bound.
    float n = std::trunc(w.get_single('N'));
    if (n > static_cast<float>(kGrblLargestLineNumber) && n < 2147483648.0F)
      return refuse(Rule::number_out_of_range, kGrblBadLineNumber, "line number above 10000000");
  }

  bool millimetres = w.code(GrblGroup::units) ? w.hundredths(GrblGroup::units) == 2100 : state_.millimetres;
  double to_mm = millimetres ? 1 : kMillimetresPerInch;
  bool inverse_time = w.code(GrblGroup::feed_mode) ? w.hundredths(GrblGroup::feed_mode) == 9300 : inverse_time_;
  int plane = w.code(GrblGroup::plane) ? w.hundredths(GrblGroup::plane) / 100 : plane_;
  bool incremental = w.code(GrblGroup::distance) ? w.hundredths(GrblGroup::distance) == 9100 : state_.incremental;
  int non_modal_code = w.hundredths(GrblGroup::non_modal);

  std::optional<Motion> motion = state_.motion;
  bool probing = false;
  if (const GrblCode* m = w.code(GrblGroup::motion)) {
    switch (m->hundredths) {
      case 0: motion = Motion::rapid; break;
      case 100: motion = Motion::line; break;
      case 200: motion = Motion::clockwise; break;
      case 300: motion = Motion::counter_clockwise; break;
      case 8000: motion.reset(); break;
      default: motion = Motion::line; probing = true; break;
    }
  }
  double feed = state_.feed;
  if (w.has('F')) feed = w.get('F');
  if (inverse_time && !w.has('F')) feed = 0;
  // Out of G93, G94 starts with no feed rate until an F.
  if (!inverse_time && inverse_time_ && !w.has('F')) feed = 0;

  bool axis_words = w.has('X') || w.has('Y') || w.has('Z');
  // A motion the line commands: its motion code, or axis words no other code takes.
  bool commands_motion = w.axis_code ? w.axis_code->group == GrblGroup::motion : axis_words;
  if (inverse_time && commands_motion && !w.has('F'))
    return refuse(Rule::zero_feed, kGrblUndefinedFeed, "G93 needs F on every move, a rapid too");
  if (non_modal_code == 400 && !w.has('P'))
    return refuse(Rule::dwell_without_pause, kGrblMissingValue, "G4 needs P, the pause in seconds");
  if (w.hundredths(GrblGroup::tool_length) == 4310 && !(w.has('Z') && !w.has('X') && !w.has('Y')))
    return refuse(Rule::code_misused, kGrblToolLengthAxis, "G43.1 takes Z and no other axis");
  if (non_modal_code == 1000) {
    if (!axis_words)
      return refuse(Rule::origin_without_axes, kGrblNoAxisWords, "G10 needs an axis word");
    if (!w.has('L') && !w.has('P'))
      return refuse(Rule::code_misused, kGrblMissingValue, "G10 needs L and P");
    if (std::trunc(w.get_single('P')) > kGrblCoordinateSystems)
      return refuse(Rule::code_misused, kGrblUnsupportedCoordinates,
                    "G10 P" + decimal_text(w.get('P')) + ": GRBL has coordinate systems P0 to P6");
    double l = std::trunc(w.get('L'));
    if (l != 20 && (l != 2 || w.has('R')))
      return refuse(Rule::code_misused, kGrblUnsupported,
                    w.has('L') ? "G10 L" + decimal_text(l, 0) +
                                     (l == 2 ? " with R" : "") +
                                     ": GRBL sets a coordinate system with L2 or L20 only"
                               : "G10 with no L: GRBL sets a coordinate system with L2 or L20 only");
  }
  if (non_modal_code == 9200 && !axis_words)
    return refuse(Rule::origin_without_axes, kGrblNoAxisWords, "G92 needs an axis word");
  if (non_modal_code == 5300 && motion != Motion::rapid && motion != Motion::line)
    return refuse(Rule::code_misused, kGrblG53Mode, "G53 with a motion mode other than G0 or G1");

  bool axes_taken = w.axis_code && w.axis_code->uses_axes;  // by G10, G28, G30, G92, G43.1
  bool motion_command = !axes_taken && (w.code(GrblGroup::motion) || axis_words);
  auto [axis_0, axis_1] = plane_axes(plane);
  const char axis_letter[3] = {'X', 'Y', 'Z'};
  const char offset_letter[3] = {'I', 'J', 'K'};
  bool uses_r = false;
  bool uses_offsets = false;
  Move move;
  bool makes_move = false;
  if (!motion) {
    if (axis_words)
      return refuse(Rule::axes_without_motion, kGrblAxisWordsUnused,
                    "X, Y or Z while G80 cancels the motion mode");
  } else if (motion_command) {
    move.motion = *motion;
    move.from = state_.position;
    move.to = state_.position;
    for (int axis = 0; axis < 3; ++axis) {
      if (!w.has(axis_letter[axis])) continue;
      double value = w.get(axis_letter[axis]);
      double& target = axis_of(move.to, axis);
      target = incremental ? target + value : value;
    }
    makes_move = axis_words;
    if (*motion != Motion::rapid) {
      if (feed == 0) {
        return refuse(Rule::zero_feed, kGrblUndefinedFeed,
                      inverse_time ? "G93 needs F on every move"
                      : w.has('F') ? "a cutting move at F0"
                                   : "a cutting move with no feed rate set");
      }
      if (probing && !axis_words)
        return refuse(Rule::code_misused, kGrblNoAxisWords, "a probe (G38) needs an axis word");
      if (probing && single_target(w, millimetres, incremental) == single_position_)
        return refuse(Rule::code_misused, kGrblInvalidTarget,
                      "a probe (G38) to where the tool stands");
      bool arc = *motion == Motion::clockwise || *motion == Motion::counter_clockwise;
      if (arc) {
        if (!axis_words)
          return refuse(Rule::arc_without_end, kGrblNoAxisWords, "arc with no end point");
        if (!w.has(axis_letter[axis_0]) && !w.has(axis_letter[axis_1]))
          return refuse(Rule::arc_without_end, kGrblNoAxisInPlane,
                        "arc with no end point in its plane");
        Position from = move.from;
        double x = (axis_of(move.to, axis_0) - axis_of(from, axis_0)) * to_mm;
        double y = (axis_of(move.to, axis_1) - axis_of(from, axis_1)) * to_mm;
        // GRBL decides in single precision, from its own position in mm.
        std::array<float, 3> target = single_target(w, millimetres, incremental);
        float single_x = target[static_cast<std::size_t>(axis_0)] -
                         single_position_[static_cast<std::size_t>(axis_0)];
        float single_y = target[static_cast<std::size_t>(axis_1)] -
                         single_position_[static_cast<std::size_t>(axis_1)];
        float single_to_mm = millimetres ? 1.0F : static_cast<float>(kMillimetresPerInch);
        double centre_0 = 0;
        double centre_1 = 0;
        std::array<float, 2>& single_offset = line_.single_offset;
        if (w.has('R')) {
          uses_r = true;
          if (target == single_position_)
            return refuse(Rule::r_arc_closed, kGrblInvalidTarget,
                          "an arc given by R cannot end where it starts");
          double r = w.get('R') * to_mm;
          float single_r = w.get_single('R') * single_to_mm;
          if (4.0F * single_r * single_r - single_x * single_x - single_y * single_y < 0)
            return refuse(Rule::radius_too_small, kGrblArcRadius,
                          "radius R" + decimal_text(w.get('R'), 6) + " too small for the end point");
          double h = std::max(0.0, 4 * r * r - x * x - y * y);
          h = -std::sqrt(h) / std::hypot(x, y);
          if (*motion == Motion::counter_clockwise) h = -h;
          if (r < 0) h = -h;
          centre_0 = 0.5 * (x - y * h);
          centre_1 = 0.5 * (y + x * h);
          float single_h =
              -std::sqrt(4.0F * single_r * single_r - single_x * single_x - single_y * single_y) /
              std::sqrt(single_x * single_x + single_y * single_y);
          if (*motion == Motion::counter_clockwise) single_h = -single_h;
          if (single_r < 0) single_h = -single_h;
          single_offset = {0.5F * (single_x - single_y * single_h),
                           0.5F * (single_y + single_x * single_h)};
        } else {
          uses_offsets = true;
          if (!w.has(offset_letter[axis_0]) && !w.has(offset_letter[axis_1]))
            return refuse(Rule::arc_without_centre, kGrblNoOffsetInPlane,
                          "arc with no centre offset in its plane");
          centre_0 = w.has(offset_letter[axis_0]) ? w.get(offset_letter[axis_0]) * to_mm : 0;
          centre_1 = w.has(offset_letter[axis_1]) ? w.get(offset_letter[axis_1]) * to_mm : 0;
          double radius = std::hypot(centre_0, centre_1);
          double end_radius = std::hypot(x - centre_0, y - centre_1);
          double miss = std::fabs(end_radius - radius);
          auto single_offset_of = [&](int axis) {
            char letter = offset_letter[axis];
            return w.has(letter) ? w.get_single(letter) * single_to_mm : 0.0F;
          };
          float i = single_offset_of(axis_0);
          float j = single_offset_of(axis_1);
          single_offset = {i, j};
          float end_x = single_x - i;
          float end_y = single_y - j;
          float single_radius = std::sqrt(i * i + j * j);
          float single_miss =
              std::fabs(std::sqrt(end_x * end_x + end_y * end_y) - single_radius);
          if (single_miss > 0.005F &&
              (single_miss > 0.5F || single_miss > 0.001F * single_radius)) {
            return refuse(Rule::arc_end_off_circle, kGrblInvalidTarget,
                          "arc end point " + decimal_text(miss) +
                              " mm off the circle through its start, of radius " +
                              decimal_text(radius) +
                              " mm; GRBL takes 0.005 mm or 0.1% of the radius",
                          {{"miss_mm", miss}, {"radius_mm", radius}});
          }
        }
        // The centre on the two axes of the plane, from the start.
        Position centre = from;
        axis_of(centre, axis_0) += centre_0 / to_mm;
        axis_of(centre, axis_1) += centre_1 / to_mm;
        move.plane = plane == 17 ? Plane::xy : plane == 18 ? Plane::zx : Plane::yz;
        move.centre_x = centre.x;
        move.centre_y = centre.y;
        move.centre_z = centre.z;
      }
    }
  }
  // Every word must serve a code of the line.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    if (!w.has(letter)) continue;
    bool used = letter == 'N' || letter == 'F' || letter == 'S' || letter == 'T' ||
                ((letter == 'X' || letter == 'Y' || letter == 'Z') &&
                 (motion_command || w.axis_code)) ||
                (letter == 'R' && uses_r) ||
                // An arc by its centre takes I, J and K, and ignores the one off its plane.
                ((letter == 'I' || letter == 'J' || letter == 'K') && uses_offsets) ||
                (letter == 'P' && (non_modal_code == 400 || non_modal_code == 1000)) ||
                (letter == 'L' && non_modal_code == 1000);
    if (!used)
      return refuse(Rule::word_not_used, kGrblUnusedWords,
                    std::string(1, letter) + " is used by no code of this line");
  }

  // The line is taken: its modes, then its move.
  ModalState& s = state_;
  if (w.code(GrblGroup::units)) {
    // GRBL keeps its feed in mm/min: a change of units leaves the speed as it was.
    if (millimetres != s.millimetres && !w.has('F'))
      feed *= millimetres ? kMillimetresPerInch : 1 / kMillimetresPerInch;
    s.units_given = true;
    s.millimetres = millimetres;
  }
  s.incremental = incremental;
  inverse_time_ = inverse_time;
  s.feed_mode = inverse_time ? FeedMode::inverse_time : FeedMode::per_minute;
  plane_ = plane;
  s.feed = feed;
  if (w.has('F')) s.feed_given = true;
  s.motion = motion;
  if (w.code(GrblGroup::motion) && probing) s.motion = Motion::line;
  if (w.has('S')) {
    if (s.spindle_on && w.get('S') != spindle_speed_) line_.waits = true;
    spindle_speed_ = w.get('S');
  }
  if (const GrblCode* spindle_code = w.code(GrblGroup::spindle)) {
    // GRBL waits for the moves before whenever the spindle's state changes, M3 to M4 too.
    bool on = spindle_code->hundredths != 500;
    line_.waits = line_.waits || spindle_code->hundredths != spindle_code_;
    spindle_code_ = spindle_code->hundredths;
    s.spindle_on = on;
  }
  if (const GrblCode* coolant_code = w.code(GrblGroup::coolant)) {
    // Mist (M7) and flood (M8) add to each other; M9 stops both.
    unsigned coolant = coolant_code->hundredths == 900   ? 0U
                       : coolant_code->hundredths == 700 ? coolant_ | 1U
                                                         : coolant_ | 2U;
    line_.waits = line_.waits || coolant != coolant_;
    coolant_ = coolant;
  }
  if (non_modal_code == 400) {
    line_.dwell_seconds = w.get('P');
    line_.waits = true;
  }
  if (w.code(GrblGroup::tool_length)) {
    // G43.1 and G49: the tool's length changes and no axis moves, so the tool stands that much
    // lower or higher in the file's coordinates.
    double offset_mm = w.hundredths(GrblGroup::tool_length) == 4310 ? w.get('Z') * to_mm : 0;
    double change = offset_mm - tool_offset_mm_;
    tool_offset_mm_ = offset_mm;
    s.position.z -= change / to_mm;
    single_position_[2] -= static_cast<float>(change);
  } else if (axes_taken && w.axis_code->group == GrblGroup::tool_length) {
  } else if (axes_taken) {
    if (non_modal_code == 9200) {
      // The named axes now stand at the given values; nothing moves.
      for (int axis = 0; axis < 3; ++axis) {
        if (!w.has(axis_letter[axis])) continue;
        // The machine stays where it is: the shift takes up the change.
        machine_offset_mm_[static_cast<std::size_t>(axis)] +=
            (axis_of(s.position, axis) - w.get(axis_letter[axis])) * to_mm;
        axis_of(s.position, axis) = w.get(axis_letter[axis]);
      }
      single_position_ = single_target(w, millimetres, false);
    } else {
      // G28, G30, G10: the tool ends where the machine's stored positions say.
      s.position = {kUnknown, kUnknown, kUnknown};
      // G10 moves a coordinate system's zero: where the file stands on the machine is not known.
      if (non_modal_code == 1000) machine_offset_mm_ = {kUnknown, kUnknown, kUnknown};
      single_position_ = {0, 0, 0};
      line_.waits = true;
    }
  } else if (non_modal_code == 5300 && makes_move) {
    s.position = {kUnknown, kUnknown, kUnknown};  // machine coordinates: where is not known
    single_position_ = {0, 0, 0};
    makes_move = false;
    line_.waits = true;
  }
  if (makes_move && machine_.soft_limits) {
    // GRBL's soft limits: the machine zero at home, the travel below it on each axis. The
    // target in machine coordinates is the file's plus G92's shift; alarm 2 stops GRBL there.
    // GRBL checks each chord of an arc: the arc's furthest points along its plane's axes count.
    int beyond_axis = -1;
    double beyond_at = 0;
    auto reach = [&](int axis, double file_value) {
      double at = file_value * to_mm + machine_offset_mm_[static_cast<std::size_t>(axis)];
      if (beyond_axis < 0 && (at > 0 || at < -machine_.travel[axis])) {
        beyond_axis = axis;
        beyond_at = at;
      }
    };
    reach(0, move.to.x);
    reach(1, move.to.y);
    reach(2, move.to.z);
    if (is_arc(move) && arc_plane_known(move)) {
      const int first = plane == 18 ? 2 : plane == 19 ? 1 : 0;
      const int second = plane == 18 ? 0 : plane == 19 ? 2 : 1;
      arc_extremes(move, [&](double a, double b) {
        reach(first, a);
        reach(second, b);
      });
    }
    if (beyond_axis >= 0) {
      double travel = machine_.travel[beyond_axis];
      line_.move.reset();
      stopped_ = true;
      return refuse_alarm(std::string(1, axis_letter[beyond_axis]) + " would reach " +
                              decimal_text(beyond_at) +
                              " mm on the machine, beyond its travel from " +
                              decimal_text(-travel) + " to 0 mm ($" +
                              std::to_string(130 + beyond_axis) + "=" + decimal_text(travel, 3) +
                              ")",
                          beyond_axis, beyond_at);
    }
  }
  if (makes_move) {
    if (!s.units_given && !units_warned_) {
      units_warned_ = true;
      line_.findings.push_back({number_, Rule::no_units_word,
                                "no units word: GRBL reads this file in millimetres", {}, {}});
    }
    move.feed = feed;
    move.feed_mode = inverse_time ? FeedMode::inverse_time : FeedMode::per_minute;
    move.spindle_on = s.spindle_on;
    moving_ = true;
    s.position = move.to;
    line_.single_set = true;
    line_.single_from = single_position_;
    single_position_ = single_target(w, millimetres, incremental);
    line_.single_to = single_position_;
    line_.move = move;
  } else if (motion_command && axis_words) {
    s.position = move.to;
    single_position_ = single_target(w, millimetres, incremental);
  }
  if (const GrblCode* stop = w.code(GrblGroup::stopping)) {
    line_.waits_after_move = true;
    if (stop->hundredths == 200 || stop->hundredths == 3000) {
      // GRBL's program end: the modes go back to their defaults, and it reads on.
      line_.ends_program = true;
      s.ended = true;
      s.motion = Motion::line;
      s.incremental = false;
      inverse_time_ = false;
      plane_ = 17;
      s.spindle_on = false;
      coolant_ = 0;
      spindle_code_ = 500;
    }
  }
  if (line_.waits || line_.waits_after_move) moving_ = false;
  return true;
}

}  // namespace wux::readback
