#include "readback/reading/gcode_reader.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <numbers>
#include <string_view>

#include "readback/host_input.h"
#include "readback/readback_text.h"
#include "readback/reading/canned_cycles.h"
#include "readback/reading/expression_reader.h"
#include "readback/reading/move_geometry.h"
#include "readback/rules/length_units.h"

namespace wux::readback {

namespace {

constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t kBufferSize = 1 << 16;
// No machine travels, feeds or waits this far: a larger number is a fault in the file.
constexpr double kLargestNumber = 1e9;
// A plain number below it has at most this many digits before its point, its leading zeros left
// out; with at most kExactDigits digits in all, no such number rounds up to it.
constexpr int kLargestWholeDigits = 9;

// The classes of the characters, by one table, as they are asked of every character of a line.
enum : unsigned char { kBlank = 1, kDigit = 2, kLetter = 4, kEndsNumber = 8 };
constexpr auto kClasses = [] {
  std::array<unsigned char, 256> classes{};
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    unsigned char& k = classes[static_cast<std::size_t>(b)];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f') k |= kBlank;
    if (c >= '0' && c <= '9') k |= kDigit;
    // '@' and '^' begin the words of polar coordinates, as letters do.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '@' || c == '^') k |= kLetter;
    // A letter or a comment's start ends the number of a word.
    if ((k & kLetter) || c == '(' || c == ';') k |= kEndsNumber;
  }
  return classes;
}();
unsigned char class_of(char c) { return kClasses[static_cast<unsigned char>(c)]; }

bool is_blank(char c) { return class_of(c) & kBlank; }
bool is_letter(char c) { return class_of(c) & kLetter; }
bool is_digit(char c) { return class_of(c) & kDigit; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool ends_number(char c) { return class_of(c) & kEndsNumber; }

// A word of a known letter and a plain number, read in one pass from `p`, just after its letter,
// to `end`, where the next word or comment begins (`stop` ends the line): blanks around the
// number, an optional sign, digits with at most one point, and at most kExactDigits digits that
// count (leading zeros do not), so that it is read exactly as decimal_value() reads it, and below
// kLargestNumber. False for any other form, a blank inside the number or a number out of range
// included: such a word is held to each rule in turn.
bool plain_word(const char* p, const char* stop, const char*& end, double& value) {
  while (p < stop && is_blank(*p)) ++p;
  bool negative = false;
  if (p < stop && (*p == '+' || *p == '-')) negative = *p++ == '-';
  // The whole part, its leading zeros passed over, then the decimals after the point.
  const char* zeros = p;
  while (p < stop && *p == '0') ++p;
  bool digit = p > zeros;
  std::uint64_t mantissa = 0;
  const char* whole = p;
  for (; p < stop && is_digit(*p); ++p) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
  auto digits = p - whole;
  decltype(digits) decimals = 0;
  if (p < stop && *p == '.') {
    const char* point = ++p;
    for (; p < stop && is_digit(*p); ++p) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    decimals = p - point;
  }
  digit = digit || digits + decimals > 0;
  while (p < stop && is_blank(*p)) ++p;
  if (!digit || digits + decimals > kExactDigits || digits > kLargestWholeDigits ||
      (p < stop && !ends_number(*p)))
    return false;
  value = decimal_digits(mantissa, static_cast<int>(decimals));
  if (negative) value = -value;
  end = p;
  return true;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// The O word a line begins with: its label ("100" or "<name>"), its keyword and where the rest
// of the line begins; false when the line does not begin with O.
bool o_word_head(std::string_view text, std::string& label, OKeyword& keyword, std::size_t& rest) {
  if (text.empty() || upper(text[0]) != 'O') return false;
  std::size_t at = 1;
  while (at < text.size() && is_blank(text[at])) ++at;
  if (at < text.size() && text[at] == '<') {
    std::size_t close = text.find('>', at);
    if (close == std::string_view::npos) close = text.size();
    label.assign(1, '<');  // not `= "<"`: g++ 12 at -O3 warns falsely (-Wrestrict)
    for (std::size_t i = at + 1; i < close; ++i)
      if (!is_blank(text[i])) label += text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] + 32) : text[i];
    label += '>';
    at = std::min(close + 1, text.size());
  } else {
    while (at < text.size() && text[at] == '0') ++at;
    while (at < text.size() && is_digit(text[at])) label += text[at++];
    if (label.empty() && at > 1 && text[at - 1] == '0') label.assign(1, '0');
  }
  while (at < text.size() && is_blank(text[at])) ++at;
  std::string name;
  std::size_t name_at = at;
  while (at < text.size() && is_letter(text[at])) name += static_cast<char>(upper(text[at++]));
  static constexpr std::array<std::pair<const char*, OKeyword>, 15> keywords = {{
      {"SUB", OKeyword::sub}, {"ENDSUB", OKeyword::endsub}, {"CALL", OKeyword::call},
      {"RETURN", OKeyword::return_}, {"IF", OKeyword::if_}, {"ELSEIF", OKeyword::elseif},
      {"ELSE", OKeyword::else_}, {"ENDIF", OKeyword::endif}, {"WHILE", OKeyword::while_},
      {"ENDWHILE", OKeyword::endwhile}, {"DO", OKeyword::do_}, {"REPEAT", OKeyword::repeat},
      {"ENDREPEAT", OKeyword::endrepeat}, {"BREAK", OKeyword::break_},
      {"CONTINUE", OKeyword::continue_}}};
  keyword = OKeyword::none;
  for (const auto& [word, k] : keywords)
    if (name == word) keyword = k;
  rest = keyword == OKeyword::none ? name_at : at;
  return true;
}

// Whether a word's value at `at` is a parameter or an expression rather than a plain number;
// signs one after another (X--1) are read as an expression's signs too.
bool expression_follows(std::string_view text, std::size_t at) {
  while (at < text.size() && is_blank(text[at])) ++at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  while (at < text.size() && is_blank(text[at])) ++at;
  return at < text.size() &&
         (text[at] == '#' || text[at] == '[' || text[at] == '+' || text[at] == '-');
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
  if (!(value >= 0 && value <= 1000)) return -1;
  // The nearest whole number of tenths; at a half, where it may differ from std::round, the
  // number is not of the form either way.
  double whole = static_cast<double>(static_cast<long>(tenths + 0.5));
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

// A cut's motion code in tenths: G01, G02 or G03.
int cut_code(Motion motion) {
  return motion == Motion::line ? 10 : motion == Motion::clockwise ? 20 : 30;
}

bool whole(double value) { return value == std::floor(value); }

// A coordinate not yet known (NaN) taken as 0, as the interpreter shows it in its parameters.
double known(double value) { return std::isnan(value) ? 0.0 : value; }

// Where an axis word sends its axis: from the program's origin `zero`, by G91 from where it
// stands, or by G53 to that point on the machine's own axes. No word leaves it where it is.
// In diameter mode (G07) an X word is a diameter: `scale` is then one half.
template <typename Word>
void place_axis(const Word* word, double& axis, double zero, bool machine, bool incremental,
                double scale = 1) {
  if (!word) return;
  double value = word->value * scale;
  if (machine) {
    axis = value;
  } else {
    axis = incremental ? axis + value : value + zero;
  }
}

// The two coordinates of a point in an arc's plane, in the order that makes G03 turn
// counter-clockwise, and the axis across it.
double& first_of(Plane plane, Position& p) {
  return plane == Plane::xy ? p.x : plane == Plane::zx ? p.z : p.y;
}
double& second_of(Plane plane, Position& p) {
  return plane == Plane::xy ? p.y : plane == Plane::zx ? p.x : p.z;
}


// The coordinate system whose zero a G10 L2 or L20 moves by its P: P1 to P9 for G54 to G59.3,
// P0 the one in effect; -1 for another form of G10 or a P that names none.
int g10_system(double l, double p, int in_effect) {
  if ((l != 2 && l != 20) || !(p >= 0 && p <= 9) || !whole(p)) return -1;
  return p == 0 ? in_effect : static_cast<int>(p) - 1;
}

// What a move takes of the modes in effect: its feed and how it is read, the spindle's speed and
// whether it turns.
inline void take_modes(const ModalState& state, Move& move) {
  move.feed = state.feed;
  move.feed_mode = state.feed_mode;
  move.spindle_speed = state.spindle_speed;
  move.spindle_on = state.spindle_on;
}

// The coordinate system a G54 to G59.3 code selects: 0 to 8.
int system_of(int tenths) { return tenths <= 590 ? tenths / 10 - 54 : tenths - 590 + 5; }

// What M72 brings back of the state M70 (or M73) saved: the units, plane, distance and feed
// modes, feed, speed and spindle, coordinate system, cycle return and the lathe's modes. The
// motion code and the position are not part of it.
void restore_modes(const ModalState& saved, ModalState& to) {
  to.plane = saved.plane;
  to.millimetres = saved.millimetres;
  to.incremental = saved.incremental;
  to.centre_absolute = saved.centre_absolute;
  to.feed_mode = saved.feed_mode;
  to.feed = saved.feed;
  to.feed_given = saved.feed_given;
  to.spindle_speed = saved.spindle_speed;
  to.spindle_on = saved.spindle_on;
  to.system = saved.system;
  to.cycle_back_to_r = saved.cycle_back_to_r;
  to.diameter_mode = saved.diameter_mode;
  to.surface_speed = saved.surface_speed;
}

}  // namespace

GcodeReader::GcodeReader(std::istream& in, const ControllerProfile& profile)
    : in_(in), buffer_(kBufferSize), profile_(profile) {
  for (char letter : profile.letters) letters_ |= LineWords::letter_bit(letter);
  if (profile.reads_language) letters_ |= LineWords::letter_bit('@') | LineWords::letter_bit('^');
  stored_.reserve(kLongestLineOfAny + 1);
  current().position = {kUnknown, kUnknown, kUnknown};
  current().millimetres = profile.millimetres_at_start;
  current().cycle_back_to_r = profile.cycles_back_to_r_at_start;
}

// Points text_ at the next line, its line end dropped; false at the end of the input. A line that
// lies whole in the buffer is read where it stands; one that runs on into the next piece read is
// put together in stored_.
bool GcodeReader::next_raw_line() {
  stored_.clear();
  text_length_ = 0;
  cr_ended_ = false;
  nul_seen_ = false;
  last_ = 0;
  bool any = false;
  for (;;) {
    if (buffer_at_ == buffer_end_) {
      if (input_done_) {
        text_ = stored_;
        return any;
      }
      in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
      buffer_end_ = static_cast<std::size_t>(in_.gcount());
      buffer_at_ = 0;
      if (buffer_end_ == 0) {
        input_done_ = true;
        text_ = stored_;
        return any;
      }
      const void* nul = std::memchr(buffer_.data(), '\0', buffer_end_);
      buffer_nul_ = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - buffer_.data())
                        : buffer_end_;
    }
    const char* start = buffer_.data() + buffer_at_;
    const void* lf = std::memchr(start, '\n', buffer_end_ - buffer_at_);
    std::size_t take = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - start)
                          : buffer_end_ - buffer_at_;
    // A NUL ends the line where it stands: the file is not text, and nothing after it is read.
    if (buffer_nul_ < buffer_at_ + take) {
      nul_seen_ = true;
      take = buffer_nul_ - buffer_at_;
      lf = nullptr;
    }
    if (take > 0) last_ = start[take - 1];
    text_length_ += take;
    buffer_at_ += take;
    bool ends_here = lf || nul_seen_;
    if (ends_here && !any) {
      // The whole line lies in the buffer, as most do.
      text_ = std::string_view(start, take);
    } else {
      if (stored_.size() <= kLongestLineOfAny)
        stored_.append(start, std::min(take, kLongestLineOfAny + 1 - stored_.size()));
      text_ = stored_;
    }
    any = true;
    if (!ends_here) continue;
    if (lf) {
      ++buffer_at_;
      if (text_length_ > 0 && last_ == '\r') {
        --text_length_;
        cr_ended_ = true;
      }
    }
    // Cut at the longest line a controller reads (one more, for a line too long to be told).
    text_ = text_.substr(0, std::min(text_length_, kLongestLineOfAny + 1));
    return true;
  }
}

bool GcodeReader::next() {
  if (!queued_.empty()) {
    line_ = std::move(queued_.front());
    queued_.pop_front();
    queued_out_ = true;
    return true;
  }
  queued_out_ = false;
  if (stopped_) return false;
  if (startup_pending_) {
    // The machine's start-up code, as the controller reads it before the program: line 0.
    startup_pending_ = false;
    number_ = 0;
    stored_ = startup_code_;
    text_ = stored_;
    text_length_ = stored_.size();
    nul_seen_ = false;
    interpret();
    flow_.line_done();
    return true;
  }
  if (const SourceLine* again = flow_.replay()) {
    // A line of a subroutine file is counted as the line of its call.
    if (again->number != 0) number_ = again->number;
    external_ = again->number == 0 ? again : nullptr;
    stored_ = again->text;
    text_ = stored_;
    text_length_ = again->length;
    nul_seen_ = false;
  } else if (next_raw_line()) {
    external_ = nullptr;
    number_ = ++file_lines_;
    if (!flow_.read_from_file(number_, text_, text_length_)) return stop_kept_lines();
  } else {
    return end_of_input();
  }
  interpret();
  flow_.line_done();
  return true;
}

// The open blocks keep too many lines: reading stops at this one.
bool GcodeReader::stop_kept_lines() {
  external_ = nullptr;
  line_.restart(number_);
  stopped_ = true;
  refuse(Rule::program_too_long, "the open blocks keep more than " +
                                     std::to_string(kMostKeptLines) + " lines; reading stops here");
  return true;
}

// The file has ended: a subroutine still looked for, or a block still open, is refused.
bool GcodeReader::end_of_input() {
  external_ = nullptr;
  if (flow_.seeking()) {
    // The file ends without the subroutine called: the call is refused where it stands, and the
    // lines after it are run.
    std::string label;
    bool within = flow_.give_up_seeking(label);
    line_.restart(seek_number_);
    number_ = seek_number_;
    refuse(Rule::sub_unknown, "O" + label + " call: no subroutine of that label is defined");
    if (!within) refuse_rerun_bound();
    return true;
  }
  auto open = flow_.open_block();
  if (!open || open_reported_ || current().ended) return false;
  open_reported_ = true;
  stopped_ = true;
  line_.restart(number_);
  refuse(Rule::o_word_unmatched, "the file ends inside the block of O" + *open);
  return true;
}

static_assert(static_cast<int>(GAction::spindle_rpm) < 64, "a line's G actions are bits of 64");


const Position& GcodeReader::system_zero(int system) const {
  return system == zero_set_ ? new_zero_ : system_zeros_[static_cast<std::size_t>(system)];
}

// The program's zero: that of the coordinate system in effect, moved by G92 or G52.
void GcodeReader::place_origin(ModalState& state) const {
  const Position& zero = system_zero(state.system);
  state.origin = {zero.x + state.shift.x, zero.y + state.shift.y, zero.z + state.shift.z};
}

std::string GcodeReader::placed(std::string text) const {
  if (!external_ || !external_->file) return text;
  return "in " + *external_->file + ":" + std::to_string(external_->file_line) + ": " + text;
}

bool GcodeReader::refuse(Rule rule, std::string text, std::vector<FindingFigure> figures) {
  line_.findings.push_back({number_, rule, placed(std::move(text)), std::move(figures), {}});
  line_.refused = true;
  line_.move.reset();
  line_.second_move.reset();
  return false;
}

void GcodeReader::warn(Rule rule, std::string text) {
  line_.findings.push_back({number_, rule, placed(std::move(text)), {}, {}});
}

void GcodeReader::interpret() {
  line_.restart(number_);
  sorted_.clear();
  if (!line_readable()) return;
  std::string_view text = trimmed(text_);
  if (current().ended) {
    // Subroutines defined after the end are run where a call before it found them; their
    // lines are not lines never run.
    std::string label;
    OKeyword keyword = OKeyword::none;
    std::size_t rest = 0;
    if (profile_.reads_language && o_word_head(text, label, keyword, rest)) {
      if (keyword == OKeyword::sub || keyword == OKeyword::endsub) {
        in_sub_after_end_ = keyword == OKeyword::sub;
        return;
      }
    }
    line_.after_end = !text.empty() && !in_sub_after_end_;
    return;
  }
  if (text == "%") {
    // The tape marker: on the first line it opens the program, and the next one ends it.
    if (!profile_.percent_ends) return;
    if (number_ == 1) {
      current().percent_opened = true;
      return;
    }
    if (current().percent_opened) {
      line_.ends_program = true;
      current().ended = true;
      current().spindle_on = false;
      flow_.reset();
      queued_.clear();
      return;
    }
  }
  // Block delete: the switch is off, as a controller starts, so a line that begins with '/' is
  // run like any other.
  if (!text.empty() && text.front() == '/') text = trimmed(text.substr(1));
  // The line's O word, if it has one: kept from line to line for their storage.
  std::string& label = o_label_;
  label.clear();
  OKeyword keyword = OKeyword::none;
  std::size_t rest = 0;
  std::string& relabelled = relabelled_;
  bool o_word = false;
  // Only a line that begins with O, or with a line number, may hold an O word.
  bool o_word_first = !text.empty() && (upper(text[0]) == 'O' || upper(text[0]) == 'N');
  if (profile_.reads_language && o_word_first) {
    text = o_word_text(text, relabelled);
    if (line_.refused) return;
    o_word = o_word_head(text, label, keyword, rest);
  }
  if (flow_.passing()) {
    OResult passed = OResult::done;
    bool run = flow_.pass(o_word ? label : std::string(), keyword,
                          {number_, std::string(text_), text_length_}, passed);
    if (passed == OResult::too_long) {
      stopped_ = true;
      refuse(Rule::program_too_long, "a subroutine longer than " + std::to_string(kMostKeptLines) +
                                         " lines; reading stops here");
    }
    if (passed == OResult::bound) refuse_rerun_bound();
    // The subroutine called before its definition has been found: its call begins.
    if (passed == OResult::call_found) parameters_.enter_call(seek_arguments_);
    if (!run) return;
  }
  if (o_word) {
    run_o_word(text, label, keyword, rest);
    return;
  }
  if (profile_.reads_language) {
    shown_state_ = &current();
    shown_line_ = number_;
  }
  WordList& words = words_;
  words.clear();
  if (!read_words(text, words)) {
    parameters_.drop_line();
    return;
  }
  LineWords& sorted = sorted_;
  zero_set_ = -1;
  ModalState& next = states_[1 - current_];
  next = current();
  if (!words.empty() &&
      (!sort_words(words, sorted) || !next_modes(sorted, next) || !polar_axes(sorted, next) ||
       !words_used(sorted, next) || !next_move(sorted, next))) {
    parameters_.drop_line();
    queued_.clear();
    return;
  }
  line_.has_command = line_.has_command || !words.empty();
  if (!parameters_.apply_line()) {
    refuse(Rule::too_many_parameters, "more than " + std::to_string(kMostNamedParameters) +
                                          " named parameters: the new one is not kept");
  }
  if (travel_) {
    // The controller stops at a move past its travel: the line is refused, and reading stops.
    bool within = true;
    for_each_move(line_, [&](const Move& move) { within = within && within_travel(move, next); });
    for (const ReadLine& more : queued_)
      for_each_move(more, [&](const Move& move) { within = within && within_travel(move, next); });
    if (!within) {
      parameters_.drop_line();
      queued_.clear();
      stopped_ = true;
      return;
    }
  }
  current_ = 1 - current_;
  if (zero_set_ >= 0) system_zeros_[static_cast<std::size_t>(zero_set_)] = new_zero_;
  if (current().ended) {
    flow_.reset();
    queued_.clear();
  }
}

bool GcodeReader::refuse(const ValueError& error) { return refuse(error.rule, error.text); }

void GcodeReader::refuse_rerun_bound() {
  stopped_ = true;
  refuse(Rule::loop_bound, "more than " + std::to_string(kMostRerunLines) +
                               " lines run again by loops and calls; reading stops here");
}

const ParameterStore& GcodeReader::readable_parameters() {
  if (shown_state_) {
    show_state(*shown_state_, shown_line_);
    shown_state_ = nullptr;
  }
  return parameters_;
}

// The interpreter's own parameters as the modal state `s` stood before line `number`.
void GcodeReader::show_state(const ModalState& s, std::uint64_t number) {
  using enum Predefined;
  const Position& at = s.position;
  parameters_.set_position(known(at.x - s.origin.x), known(at.y - s.origin.y),
                           known(at.z - s.origin.z));
  auto set = [&](Predefined which, double value) { parameters_.set_predefined(which, value); };
  set(x, known(at.x - s.origin.x));
  set(y, known(at.y - s.origin.y));
  set(z, known(at.z - s.origin.z));
  set(abs_x, known(at.x));
  set(abs_y, known(at.y));
  set(abs_z, known(at.z));
  set(feed, s.feed);
  set(rpm, s.spindle_speed);
  set(metric, s.millimetres ? 1 : 0);
  set(imperial, s.millimetres ? 0 : 1);
  set(absolute, s.incremental ? 0 : 1);
  set(incremental, s.incremental ? 1 : 0);
  set(inverse_time, s.feed_mode == FeedMode::inverse_time ? 1 : 0);
  set(units_per_minute, s.feed_mode == FeedMode::per_minute ? 1 : 0);
  set(units_per_rev, s.feed_mode == FeedMode::per_revolution ? 1 : 0);
  double mode = 800;
  if (s.cycle != 0) {
    mode = s.cycle * 10;
  } else if (s.motion) {
    mode = *s.motion == Motion::rapid ? 0 : *s.motion == Motion::line ? 10
           : *s.motion == Motion::clockwise ? 20 : 30;
  }
  set(motion_mode, mode);
  set(plane, s.plane == Plane::xy ? 170 : s.plane == Plane::zx ? 180 : 190);
  set(coord_system, s.system <= 5 ? 540 + s.system * 10 : 590 + s.system - 5);
  set(ijk_absolute_mode, s.centre_absolute ? 1 : 0);
  set(spindle_on, s.spindle_on ? 1 : 0);
  set(retract_r_plane, s.cycle_back_to_r ? 1 : 0);
  set(line, static_cast<double>(number));
}

// A line that holds an O word as the interpreter reads it: a line number before the O word
// left out, and a label given by a parameter or an expression (o#1, o[100 + #2]) worked out to
// its number, written into `relabelled`.
std::string_view GcodeReader::o_word_text(std::string_view text, std::string& relabelled) {
  std::size_t at = 0;
  if (!text.empty() && upper(text[0]) == 'N') {
    at = 1;
    while (at < text.size() && (is_digit(text[at]) || text[at] == '.' || is_blank(text[at]))) ++at;
    if (at == 1 || at >= text.size() || upper(text[at]) != 'O') return text;
    text = text.substr(at);
  }
  if (text.empty() || upper(text[0]) != 'O') return text;
  at = 1;
  while (at < text.size() && is_blank(text[at])) ++at;
  if (at >= text.size() || (text[at] != '#' && text[at] != '[')) return text;
  ExpressionReader reader(text, at, readable_parameters());
  auto value = reader.value();
  if (!value) {
    refuse(reader.error());
    return text;
  }
  if (*value < 0 || *value > 99999 || !whole(*value)) {
    refuse(Rule::o_word_unknown, "an O word's number must be a whole number from 0 to 99999");
    return text;
  }
  // Put together from a buffer: g++ 12 at -O3 warns falsely (-Wrestrict) on string sums here.
  char number[24];
  std::snprintf(number, sizeof number, "O%ld ", static_cast<long>(*value));
  relabelled.assign(number);
  relabelled.append(text.data() + at, text.size() - at);
  return relabelled;
}

void GcodeReader::run_o_word(std::string_view text, const std::string& label, OKeyword keyword,
                             std::size_t rest) {
  using enum OKeyword;
  std::size_t at = rest;
  double condition = 0;
  std::vector<double> arguments;
  ExpressionReader values(text, at, readable_parameters());
  auto bracket = [&](double& value) {
    while (at < text.size() && is_blank(text[at])) ++at;
    if (at >= text.size() || text[at] != '[') {
      return refuse(Rule::unreadable_expression,
                    "O" + label + " needs its value in brackets ([...])");
    }
    auto v = values.value();
    if (!v) return refuse(values.error());
    value = *v;
    return true;
  };
  if (flow_.reads_condition(label, keyword)) {
    if (!bracket(condition)) return;
  } else if ((keyword == return_ || keyword == endsub) && at < text.size() &&
             text.find('[', at) != std::string_view::npos) {
    // A value handed back by the subroutine: worked out, and not kept.
    double handed_back = 0;
    if (!bracket(handed_back)) return;
  } else if (keyword == elseif) {
    // The branch taken already: the condition is not worked out, only passed over.
    std::size_t close = text.rfind(']');
    if (close != std::string_view::npos && close >= at) at = close + 1;
  }
  if (keyword == call) {
    for (;;) {
      while (at < text.size() && is_blank(text[at])) ++at;
      if (at >= text.size() || text[at] != '[') break;
      double argument = 0;
      if (!bracket(argument)) return;
      if (arguments.size() == 30)
        refuse(Rule::unreadable_expression, "a call takes at most 30 values (#1 to #30)");
      if (line_.refused) return;
      arguments.push_back(argument);
    }
  }
  if (keyword == none && at < text.size() && is_letter(text[at])) {
    refuse(Rule::o_word_unknown, "O" + label + ": unknown keyword");
    return;
  }
  WordList& after = words_;
  after.clear();
  if (!read_words(text.substr(at), after)) return;
  if (keyword == none) {
    // An O word alone on its line (O1234, O<name>) is a program number or a label: the
    // interpreter passes over it wherever it stands.
    if (!after.empty() || label.empty())
      refuse(Rule::o_word_unknown, "O" + label + " has no keyword (sub, call, if, while, ...)");
    return;
  }
  if (!after.empty())
    refuse(Rule::o_word_unknown, "words after O" + label + " cannot be read with it");
  if (line_.refused) return;
  line_.has_command = true;
  if (keyword == call && !subroutine_path_.empty() && !flow_.defined(label)) load_subroutine_file(label);
  bool enter = false;
  bool leave = false;
  switch (flow_.act(label, keyword, condition, enter, leave)) {
    case OResult::done:
      break;
    case OResult::unmatched:
      refuse(Rule::o_word_unmatched, "O" + label + " closes, continues or leaves no open block");
      break;
    case OResult::unknown_sub:
      refuse(Rule::sub_unknown, "O" + label + " call: no subroutine of that label is defined");
      break;
    case OResult::too_deep:
      refuse(Rule::calls_too_deep, "O" + label + " call: calls nested deeper than " +
                                       std::to_string(kDeepestCalls));
      break;
    case OResult::too_long:
    case OResult::bound:
      refuse_rerun_bound();
      break;
    case OResult::seeking:
      // Looked for further on; the call begins where it is found.
      seek_arguments_ = arguments;
      seek_number_ = number_;
      break;
    case OResult::call_found:
      break;
  }
  if (enter) parameters_.enter_call(arguments);
  if (leave) {
    parameters_.leave_call();
    // M73 in the subroutine: the modal state it saved comes back as the call returns.
    std::size_t depth = flow_.call_depth() + 1;
    if (depth < call_modes_.size() && call_modes_[depth]) {
      restore_modes(*call_modes_[depth], current());
      place_origin(current());
      call_modes_[depth].reset();
    }
  }
}

// The line as bytes: text, and not longer than the controller reads.
bool GcodeReader::line_readable() {
  std::size_t counted = text_length_ + (cr_ended_ ? 1 : 0);
  return (!nul_seen_ && counted <= profile_.longest_line) || refuse_unreadable(counted);
}

bool GcodeReader::refuse_unreadable(std::size_t counted) {
  if (nul_seen_) {
    stopped_ = true;
    return refuse(Rule::binary_data,
                  "binary data (a NUL byte): this is not a G-code text file; reading stops here");
  }
  return refuse(Rule::line_too_long,
                "line too long: " + std::to_string(counted) + " characters" +
                    (cr_ended_ ? ", its CR counted" : "") + " (at most " +
                    std::to_string(profile_.longest_line) + " are read)",
                {{"length", static_cast<double>(counted)}});
}

std::string GcodeReader::Word::text() const {
  std::string shown(1, letter);
  for (char c : written)
    if (!is_blank(c)) shown += c;
  return shown;
}

// The words and comments of the line, each word's number read.
bool GcodeReader::read_words(std::string_view text, WordList& words) {
  const char* const stop = text.data() + text.size();
  words_text_ = text.data();
  for (std::size_t i = 0; i < text.size();) {
    char c = text[i];
    unsigned char kind = class_of(c);
    if (kind & kLetter) {
      char letter = upper(c);
      // Most words are a known letter and a plain number, read in one pass. Any other is held
      // to each rule in turn, for the finding that tells what is wrong with it.
      const char* after = text.data() + i + 1;
      const char* plain_end = nullptr;
      double value = 0;
      if (knows(letter) && plain_word(after, stop, plain_end, value)) {
        // Made where it is kept, field by field.
        words.emplace_back(letter, value,
                           std::string_view(after, static_cast<std::size_t>(plain_end - after)));
        i = static_cast<std::size_t>(plain_end - text.data());
        continue;
      }
      Word word{letter, 0, {}};
      std::size_t end = i;
      if (profile_.reads_language && expression_follows(text, i + 1)) {
        if (!read_expression_word(text, end, word)) return false;
      } else {
        end = i + 1;
        while (end < text.size() && !ends_number(text[end])) ++end;
        word.written = text.substr(i + 1, end - i - 1);
        if (!check_word(text, i, word)) return false;
      }
      word.written = text.substr(i + 1, end - i - 1);
      words.push_back(word);
      i = end;
    } else if (kind & kBlank) {
      ++i;
    } else if (c == '(') {
      std::size_t close = text.find(')', i + 1);
      if (close == std::string_view::npos)
        return refuse(Rule::comment_not_closed, "comment not closed: no ')'");
      line_.comments.push_back(trimmed(text.substr(i + 1, close - i - 1)));
      i = close + 1;
    } else if (c == ';') {
      line_.comments.push_back(trimmed(text.substr(i + 1)));
      break;
    } else if (c == '#' && profile_.reads_language) {
      if (!read_setting(text, i)) return false;
    } else {
      return refuse(Rule::unexpected_character, "unexpected character " + character_name(c));
    }
  }
  return true;
}

// A word whose value is a parameter or an expression, at `at` in the line, which is moved past
// it.
bool GcodeReader::read_expression_word(std::string_view text, std::size_t& at, Word& word) {
  if (!knows(word.letter)) {
    return refuse(Rule::unknown_word, "unknown word " + std::string(1, word.letter) + " (" +
                                          std::string(profile_.name) + " profile)");
  }
  std::size_t end = at + 1;
  ExpressionReader reader(text, end, readable_parameters());
  auto value = reader.value();
  if (!value) return refuse(reader.error());
  word.value = *value;
  word.written = text.substr(at + 1, end - at - 1);
  if (!(std::fabs(*value) < kLargestNumber))
    return refuse(Rule::number_out_of_range, "number out of range: " + word.text());
  at = end;
  return true;
}

// A word whose number plain_word() did not take, at `at` in the line: the refusal of an
// unknown letter or of a number that cannot be read, or the number read with the warning of a
// blank inside it.
bool GcodeReader::check_word(std::string_view text, std::size_t at, Word& word) {
  char letter = word.letter;
  std::string_view raw = trimmed(word.written);
  std::string& number = compact_;  // the number without its blanks
  number.clear();
  for (char r : raw)
    if (!is_blank(r)) number += r;
  // The word as written; in two steps: g++ 12 at -O3 warns falsely (-Wrestrict).
  auto shown = [&]() {
    std::string s(1, letter);
    s += raw;
    return s;
  };
  if (!knows(letter)) {
    bool exponent = letter == 'E' && at > 0 && (is_digit(text[at - 1]) || text[at - 1] == '.');
    if (exponent)
      return refuse(Rule::exponent_number,
                    "a number in exponent form cannot be read (E" + number + ")");
    return refuse(Rule::unknown_word, "unknown word \"" + shown() + "\" (" +
                                          std::string(profile_.name) + " profile)");
  }
  if (number.empty())
    return refuse(Rule::word_without_number, std::string(1, letter) + " has no number");
  if (!plain_decimal(number)) {
    return refuse(Rule::unreadable_number,
                  "cannot read the number \"" + std::string(raw) + "\" after " + letter);
  }
  word.value = decimal_value(number);
  if (!(std::fabs(word.value) < kLargestNumber)) {
    return refuse(Rule::number_out_of_range,
                  "number out of range: " + std::string(1, letter) + number);
  }
  if (number.size() != raw.size()) {
    warn(Rule::blank_in_number,
         "blank inside a number: \"" + shown() + "\" is read as " + letter + number);
  }
  return true;
}

// A parameter setting (#3=..., #<depth>=...), at the '#' at `at`; kept until the line is done.
bool GcodeReader::read_setting(std::string_view text, std::size_t& at) {
  ++at;
  ExpressionReader reader(text, at, readable_parameters());
  auto name = reader.parameter_name();
  if (!name) return refuse(reader.error());
  while (at < text.size() && is_blank(text[at])) ++at;
  if (at >= text.size() || text[at] != '=')
    return refuse(Rule::unreadable_expression, "a parameter is read only in a word's value, or set with '='");
  ++at;
  auto value = reader.value();
  if (!value) return refuse(reader.error());
  bool own = name->number > 0 ? ParameterStore::read_only(name->number)
                              : ParameterStore::read_only(name->name);
  if (own) {
    std::string shown(1, '#');  // built in steps: g++ 12 at -O3 warns falsely (-Wrestrict)
    if (name->number > 0) {
      shown += std::to_string(name->number);
    } else {
      shown += '<';
      shown += std::string_view(name->name);
      shown += '>';
    }
    return refuse(Rule::read_only_parameter,
                  shown + " is the interpreter's own: a program reads it, never sets it");
  }
  if (name->number > 0) {
    parameters_.set_numbered(name->number, *value);
  } else {
    parameters_.set_named(name->name, *value);
  }
  line_.has_command = true;
  return true;
}

// Every word checked against the others and the profile: one code of each modal group, one
// word of each letter.
[[gnu::always_inline]] inline bool GcodeReader::sort_words(const WordList& words, LineWords& sorted) {
  auto unknown = [&](Rule rule, const Word& word) {
    return refuse(rule, word.text() + " is not a code this controller knows (" +
                            std::string(profile_.name) + " profile)");
  };
  for (std::size_t w = 0; w < words.size(); ++w) {
    const Word& word = words[w];
    if (word.letter == 'G') {
      // Most lines name the code of the line before: the one found last is kept.
      const GCode* code = last_g_code_;
      if (word.value != last_g_value_) {
        code = find_g_code(profile_, code_tenths(word.value));
        if (!code) return unknown(Rule::unknown_g_code, word);
        last_g_value_ = word.value;
        last_g_code_ = code;
      }
      auto group = static_cast<int>(code->group);
      if (const Word* first = sorted.g_words[group]) {
        // G80 beside another motion code gives way to it: the other one is run.
        if (code->group == GGroup::motion && (code->action == GAction::motion_off ||
                                              sorted.g_codes[group]->action == GAction::motion_off)) {
          if (code->action != GAction::motion_off) {
            sorted.g_codes[group] = code;
            sorted.g_words[group] = &word;
          }
          continue;
        }
        if (code->group == GGroup::motion) {
          return refuse(Rule::two_motion_codes,
                        "two motion codes on one line: " + first->text() + " and " + word.text());
        }
        return refuse(Rule::two_codes_one_group, "two codes of one modal group on one line: " +
                                                     first->text() + " and " + word.text());
      }
      sorted.g_codes[group] = code;
      sorted.g_words[group] = &word;
      sorted.g_groups |= std::uint32_t{1} << group;
      sorted.actions |= LineWords::action_bit(code->action);
    } else if (word.letter == 'M') {
      const MCode* code = find_m_code(profile_, code_tenths(word.value));
      if (!code) return unknown(Rule::unknown_m_code, word);
      auto group = static_cast<int>(code->group);
      if (const Word* first = sorted.m_words[group]) {
        return refuse(Rule::two_codes_one_group, "two codes of one modal group on one line: " +
                                                     first->text() + " and " + word.text());
      }
      sorted.m_codes[group] = code;
      sorted.m_words[group] = &word;
      sorted.m_groups |= std::uint32_t{1} << group;
    } else {
      const Word*& slot = sorted.by_letter[LineWords::letter_index(word.letter)];
      if (slot)
        return refuse(Rule::repeated_word,
                      std::string("two ") + word.letter + " words on one line");
      if (word.letter == 'N') {
        if (w != 0)
          return refuse(Rule::line_number_not_first,
                        "line number " + word.text() + " must begin the line");
        // The controller takes a line number with decimals (N1.5), but none below zero.
        if (word.value < 0)
          return refuse(Rule::negative_line_number, "line number " + word.text() + " is below zero");
      }
      slot = &word;
      sorted.letters |= LineWords::letter_bit(word.letter);
    }
  }
  return true;
}

// The modes the line sets: plane, units, distance and feed modes, feed, speed, spindle, pause,
// compensation and motion code.
[[gnu::always_inline]] inline bool GcodeReader::next_modes(const LineWords& sorted, ModalState& next) {
  for (std::uint32_t groups = sorted.g_groups; groups; groups &= groups - 1) {
    const GCode* code = sorted.g_codes[std::countr_zero(groups)];
    switch (code->action) {
      case GAction::plane_xy: next.plane = Plane::xy; break;
      case GAction::plane_zx: next.plane = Plane::zx; break;
      case GAction::plane_yz: next.plane = Plane::yz; break;
      case GAction::inch:
      case GAction::millimetres:
        next.millimetres = code->action == GAction::millimetres;
        next.units_given = true;
        next.units_by_machine = number_ == 0;  // the start-up code's line
        break;
      case GAction::absolute: next.incremental = false; break;
      case GAction::incremental: next.incremental = true; break;
      case GAction::centre_absolute: next.centre_absolute = true; break;
      case GAction::centre_incremental: next.centre_absolute = false; break;
      case GAction::inverse_time: next.feed_mode = FeedMode::inverse_time; break;
      case GAction::per_minute: next.feed_mode = FeedMode::per_minute; break;
      case GAction::per_revolution: next.feed_mode = FeedMode::per_revolution; break;
      case GAction::compensation_left:
      case GAction::compensation_right:
        next.compensation_used = true;
        next.cutter_on = true;
        break;
      case GAction::compensation_off: next.cutter_on = false; break;
      case GAction::length_on: {
        // G43: the length of tool H (else the tool in the spindle) in the machine's table.
        next.compensation_used = true;
        const Word* h = sorted.given('H');
        int tool = h ? static_cast<int>(std::min(std::max(h->value, 0.0), 1e9)) : next.tool_in_spindle;
        auto found = tools_.find(tool);
        double to_file = (table_millimetres_ ? 1 : kMillimetresPerInch) /
                         (next.millimetres ? 1 : kMillimetresPerInch);
        next.tool_length = found != tools_.end() ? found->second.length * to_file : 0;
        break;
      }
      case GAction::length_dynamic: {
        next.compensation_used = true;
        const Word* z = sorted.given('Z');
        next.tool_length = z ? z->value : 0;
        break;
      }
      case GAction::length_off: next.tool_length = 0; break;
      case GAction::rapid: next.motion = Motion::rapid; next.cycle = next.special = 0; break;
      case GAction::line: next.motion = Motion::line; next.cycle = next.special = 0; break;
      case GAction::clockwise: next.motion = Motion::clockwise; next.cycle = next.special = 0; break;
      case GAction::counter_clockwise:
        next.motion = Motion::counter_clockwise;
        next.cycle = next.special = 0;
        break;
      case GAction::motion_off: next.motion.reset(); next.cycle = next.special = 0; break;
      case GAction::canned_cycle:
        next.motion.reset();
        next.cycle = code->tenths / 10;
        next.special = 0;
        break;
      // Moves made of straight lines: a spline, a thread, a rigid tap, a probe.
      case GAction::nurbs_start:
        nurbs_points_.clear();
        nurbs_weights_.clear();
        [[fallthrough]];
      case GAction::spline:
      case GAction::thread:
      case GAction::rigid_tap:
      case GAction::probe:
        next.motion = Motion::line;
        next.cycle = 0;
        next.special = code->tenths;
        if (code->action == GAction::probe) next.notes |= kNoteProbe;
        break;
      case GAction::nurbs_end: break;  // its moves are made in next_move()
      case GAction::store_home: {
        // G28.1, G30.1: where the tool stands becomes the point G28 or G30 goes to.
        const Position& at = current().position;
        stored_points_[code->tenths == 281 ? 0 : 1] = {known(at.x), known(at.y), known(at.z)};
        break;
      }
      case GAction::diameter_mode: next.diameter_mode = true; next.notes |= kNoteDiameterMode; break;
      case GAction::radius_mode: next.diameter_mode = false; break;
      case GAction::surface_speed:
        if (!sorted.given('S')) return refuse(Rule::code_misused, "G96 needs S, the surface speed");
        next.surface_speed = true;
        next.notes |= kNoteSurfaceSpeed;
        break;
      case GAction::spindle_rpm: next.surface_speed = false; break;
      case GAction::lathe_cycle: next.notes |= kNoteLatheCycle; break;
      case GAction::return_to_start: next.cycle_back_to_r = false; break;
      case GAction::return_to_r: next.cycle_back_to_r = true; break;
      case GAction::work_offset: next.system = system_of(code->tenths); break;
      default: break;
    }
  }
  // The program's zero is worked out again only on a line that moves it: G54 to G59.3 here, G92
  // and its kin, G52 and G10 in next_move(). Otherwise it stands where the lines before put it.
  if (sorted.has(GAction::work_offset)) place_origin(next);
  // A feed mode named, even the one in effect, sets the feed rate to zero until an F.
  if (sorted.g(GGroup::feed_mode)) {
    next.feed = 0;
    next.feed_given = false;
  }
  if (!compensation_allows(sorted, next)) return false;
  if (const Word* f = sorted.given('F')) {
    if (f->value < 0) return refuse(Rule::negative_feed, "negative feed rate " + f->text());
    next.feed = f->value;
    next.feed_given = true;
  }
  if (const Word* s = sorted.given('S')) {
    if (s->value < 0)
      return refuse(Rule::negative_spindle_speed, "negative spindle speed " + s->text());
    next.spindle_speed = s->value;
  }
  if (const Word* t = sorted.given('T')) {
    if (t->value < 0 || !whole(t->value)) {
      return refuse(Rule::bad_tool_number,
                    "tool number " + t->text() + " must be a whole number, 0 or more");
    }
    next.tool_selected = static_cast<int>(std::min(t->value, 1e9));
    if (tool_table_ && next.tool_selected != 0 && !tools_.count(next.tool_selected))
      return refuse(Rule::tool_not_in_table, "tool " + t->text() + " is not in the machine's tool table");
  }
  if (const MCode* spindle = sorted.m(MGroup::spindle))
    next.spindle_on = spindle->action != MAction::spindle_stop;
  constexpr std::uint32_t state_groups = 1u << static_cast<int>(MGroup::tool_change) |
                                         1u << static_cast<int>(MGroup::io) |
                                         1u << static_cast<int>(MGroup::modal_state);
  if ((sorted.m_groups & state_groups) && !state_codes(sorted, next)) return false;
  if (sorted.has(GAction::dwell)) {
    const Word* p = sorted.given('P');
    if (!p) return refuse(Rule::dwell_without_pause, "G04 needs P, the pause in seconds");
    if (p->value < 0) return refuse(Rule::negative_pause, "negative pause " + p->text());
    line_.dwell_seconds = p->value;
  }
  return true;
}

// Words that no code of the line reads, and the arc's words against its plane.
[[gnu::always_inline]] inline bool GcodeReader::words_used(const LineWords& sorted, const ModalState& next) {
  auto given = [&](char letter) { return sorted.given(letter); };
  const GCode* motion = sorted.g(GGroup::motion);
  bool arc_code = motion && (motion->action == GAction::clockwise ||
                             motion->action == GAction::counter_clockwise);
  // Most lines hold none of the words held to here, nor an arc code or a compensation code.
  constexpr std::uint32_t held = LineWords::letter_bit('I') | LineWords::letter_bit('J') |
                                 LineWords::letter_bit('K') | LineWords::letter_bit('P') |
                                 LineWords::letter_bit('Q') | LineWords::letter_bit('L') |
                                 LineWords::letter_bit('D') | LineWords::letter_bit('H') |
                                 LineWords::letter_bit('E');
  // The lathe cycles read their own words, and are not followed; G70 to G72 name the
  // subroutine of their profile by Q.
  if (sorted.has(GAction::lathe_cycle)) {
    const Word* g = sorted.g_words[static_cast<int>(GGroup::non_modal)];
    if (g->value < 75 && !given('Q'))
      return refuse(Rule::code_misused, g->text() + " needs Q, the subroutine of its profile");
    return true;
  }
  if (!(sorted.letters & held) && !arc_code && !sorted.g(GGroup::cutter_radius)) return true;
  const MCode* io = sorted.m(MGroup::io);
  const MCode* tool = sorted.m(MGroup::tool_change);
  bool tool_number = tool && tool->action == MAction::tool_number;
  bool arc = next.motion == Motion::clockwise || next.motion == Motion::counter_clockwise;
  // With no axis word an arc given by its centre offsets is a full circle back to where it starts;
  // with nothing else it has no end at all.
  bool offsets = given('I') || given('J') || given('K');
  if (arc_code && !sorted.axes() && (!offsets || given('R'))) {
    return refuse(Rule::arc_without_end,
                  sorted.g_words[static_cast<int>(GGroup::motion)]->text() +
                      " with no axis word: an arc needs its end point");
  }
  bool arc_move = arc && sorted.axes() && !sorted.has(GAction::home) &&
                  !sorted.has(GAction::home_second) && !sorted.has(GAction::set_origin) &&
                  !sorted.has(GAction::local_origin) && !sorted.has(GAction::set_offsets);
  if (arc_move) {
    char across = next.plane == Plane::xy ? 'K' : next.plane == Plane::zx ? 'J' : 'I';
    if (const Word* w = given(across)) {
      const char* plane = next.plane == Plane::xy   ? "XY plane (G17)"
                          : next.plane == Plane::zx ? "XZ plane (G18)"
                                                    : "YZ plane (G19)";
      return refuse(Rule::word_not_used, w->text() + " on an arc in the " + plane);
    }
  }
  // G64 reads P and Q, the tolerances of its blending.
  const GCode* path = sorted.g(GGroup::path_control);
  bool blending = path && path->tenths == 640;
  if (const Word* p = given('P')) {
    // M48 and M49 switch every override at once; M50 to M53 name theirs by P.
    const MCode* overrides = sorted.m(MGroup::overrides);
    bool used = sorted.has(GAction::dwell) || blending || sorted.has(GAction::set_offsets) ||
                sorted.m(MGroup::subprogram) || arc_move || next.cycle == 82 || io ||
                next.special == 52 ||
                next.cycle == 86 || next.cycle == 89 || (overrides && overrides->tenths >= 500);
    if (!used) {
      return refuse(Rule::word_not_used,
                    p->text() + " is read only with G04, an arc (G02, G03), G10, G64, G82, G86, "
                    "G89, M50 to M53, M62 to M66 or M98");
    }
    if (arc_move && !sorted.has(GAction::dwell) && (p->value < 1 || !whole(p->value))) {
      return refuse(Rule::arc_turns_not_whole,
                    "an arc's " + p->text() + ", its number of turns, must be a whole number of 1 "
                    "or more");
    }
  }
  if (const Word* q = given('Q')) {
    if (!sorted.has(GAction::set_offsets) && !blending && next.cycle != 73 && next.cycle != 83 &&
        !(io && io->tenths >= 660) && !tool_number)
      return refuse(Rule::word_not_used,
                    q->text() + " is read only with G10, G64, G73, G83, M61 or M66 to M68");
  }
  const GCode* side = sorted.g(GGroup::cutter_radius);
  if (const Word* l = given('L')) {
    if (!sorted.has(GAction::set_offsets) && next.cycle == 0 && !sorted.m(MGroup::subprogram) &&
        !(side && side->action != GAction::compensation_off) &&
        !(io && io->action == MAction::io_wait) && !sorted.has(GAction::nurbs_start)) {
      return refuse(Rule::word_not_used,
                    l->text() + " is read only with G10, G41, G42, M66, M98 or a canned cycle");
    }
    // G41.1 and G42.1 read L, the tool's orientation, only in the XZ plane.
    if (side && side->tenths % 10 == 1 && next.plane != Plane::zx)
      return refuse(Rule::word_not_used, l->text() + " with " + code_name('G', side->tenths) +
                                             " is read only in the XZ plane (G18)");
  }
  if (next.cycle != 0 && (given('I') || given('J') || given('K'))) {
    return refuse(Rule::centre_without_arc,
                  "I, J, K and R are read only with the end point of an arc (G02, G03)");
  }
  if (const Word* e = given('E')) {
    if (!io || io->tenths < 660) {
      // An E straight after a number's digits is that number's exponent, which is not read.
      const char* letter = e->written.data() - 1;
      bool exponent = letter > words_text_ && (is_digit(letter[-1]) || letter[-1] == '.');
      if (exponent) {
        return refuse(Rule::exponent_number,
                      "a number in exponent form cannot be read (" + e->text() + ")");
      }
      return refuse(Rule::word_not_used, e->text() + " is read only with M66 to M68, G70 or G76");
    }
  }
  // G96 D: the highest spindle speed the surface speed may ask for.
  if (const Word* d = given('D'); d && !sorted.has(GAction::surface_speed)) {
    if (!sorted.has(GAction::compensation_left) && !sorted.has(GAction::compensation_right))
      return refuse(Rule::word_not_used, d->text() + " is read only with G41, G42 or G96");
    // G41 and G42 name a tool of the table by D; G41.1 and G42.1 give its diameter.
    if (side->tenths % 10 == 0 && (d->value < 0 || !whole(d->value)))
      return refuse(Rule::bad_tool_number, code_name('G', side->tenths) + " takes " + d->text() +
                                               ": a tool number must be a whole number, 0 or more");
  }
  // G41.1 and G42.1 give the tool's diameter on their line.
  if (side && side->tenths % 10 == 1 && !given('D')) {
    return refuse(Rule::word_not_used,
                  code_name('G', side->tenths) + " needs D, the diameter of the tool");
  }
  if (const Word* h = given('H')) {
    if (!sorted.has(GAction::length_on))
      return refuse(Rule::word_not_used, h->text() + " is read only with G43");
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
  // With only an axis across the plane an arc given by its centre makes whole turns back over
  // its start, as a helix; given by R it has no end in its plane.
  if (!given(first_axis) && !given(second_axis) && sorted.axes() && given('R')) {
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
    double short_by = profile_.arc.r_short_inch * (next.millimetres ? kMillimetresPerInch : 1);
    if (radius < half - short_by && radius < half * (1 - 1e-12)) {
      return refuse(Rule::radius_too_small, "radius " + r->text() + " too small for the end point");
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

// Whether the controller takes a cut by the G code of `tenths` (G01, G81...) at the feed in
// effect. The code's name is made only for a finding.
[[gnu::always_inline]] inline bool GcodeReader::feed_for(const LineWords& sorted, const ModalState& next, int tenths) {
  if (!profile_.zero_feed_refused) return true;
  auto code = [tenths] { return code_name('G', tenths); };
  if (next.feed_mode == FeedMode::inverse_time) {
    if (!sorted.given('F')) {
      return refuse(Rule::inverse_time_without_feed,
                    code() + " in inverse time (G93) needs an F word on its line");
    }
    // The interpreter plans it, at no speed: its time is not counted.
    if (next.feed == 0) {
      warn(Rule::inverse_time_zero_feed,
           code() + " in inverse time (G93) at F0: the move has no speed, and no time is counted "
                  "for it");
    }
    return true;
  }
  if (next.feed_mode == FeedMode::per_revolution && next.spindle_speed == 0) {
    return refuse(Rule::feed_per_rev_without_speed,
                  code() + " in feed per revolution (G95) while the spindle speed is zero (S0)");
  }
  if (next.feed > 0) return true;
  if (!next.feed_given) {
    return refuse(Rule::zero_feed, "cannot cut (" + code() + ") before any feed rate (F): the "
                                   "feed rate is zero");
  }
  return refuse(Rule::zero_feed, "cannot cut (" + code() + ") at a feed rate of zero (F0)");
}

// The moves the line makes in the modes worked out, the origin it sets, and the program end.
[[gnu::always_inline]] inline bool GcodeReader::next_move(const LineWords& sorted, ModalState& next) {
  auto given = [&](char letter) { return sorted.given(letter); };
  bool axes = sorted.axes();
  if (next.cycle != 0 && axes) return cycle_moves(sorted, next) && end_of_program(sorted, next);
  // A lathe cycle is taken and not followed: the tool stands where it began, and the summary
  // says its moves are left out.
  if (sorted.has(GAction::lathe_cycle)) return end_of_program(sorted, next);
  if (sorted.has(GAction::nurbs_end)) return nurbs_moves(next) && end_of_program(sorted, next);
  if (sorted.has(GAction::canned_cycle)) {
    return refuse(Rule::cycle_without_axes,
                  sorted.g_words[static_cast<int>(GGroup::motion)]->text() +
                      " with no axis word: a canned cycle needs its hole");
  }
  bool arc = next.motion == Motion::clockwise || next.motion == Motion::counter_clockwise;
  bool home = sorted.has(GAction::home) || sorted.has(GAction::home_second);
  bool origin = sorted.has(GAction::set_origin) || sorted.has(GAction::local_origin);
  bool offsets = sorted.has(GAction::set_offsets);
  // G43.1 takes the axis words as the tool's offsets; only a motion code on its own line moves by
  // them too.
  bool length = sorted.has(GAction::length_dynamic);
  // Codes that take the axis words for themselves: nothing moves by them (G28 and G30 move on
  // their own terms).
  bool non_modal_axes = home || origin || offsets;
  // G10 L2 reads R as the system's turn, not as an arc's radius.
  // G05.1 reads I and J as its control point, G33 and G33.1 K as the way moved in a turn.
  bool centre_words = !(next.special == 51 || next.special == 330 || next.special == 331) &&
                      (given('I') || given('J') || given('K') || (given('R') && !offsets));
  // G02 or G03 with centre offsets and no axis word: a full circle from where the tool stands.
  const GCode* arc_code = sorted.g(GGroup::motion);
  bool full_circle = arc && !axes && !home && !origin && !given('R') && centre_words && arc_code &&
                     (arc_code->action == GAction::clockwise ||
                      arc_code->action == GAction::counter_clockwise);
  if (centre_words && (!arc || (!axes && !full_circle) || non_modal_axes)) {
    return refuse(Rule::centre_without_arc,
                  "I, J, K and R are read only with the end point of an arc (G02, G03)");
  }
  const GCode* motion = sorted.g(GGroup::motion);
  bool motion_axes = motion && motion->action != GAction::motion_off;
  if (non_modal_axes && motion_axes) {
    return refuse(Rule::two_codes_use_axes,
                  sorted.g_words[static_cast<int>(GGroup::non_modal)]->text() + " and " +
                      sorted.g_words[static_cast<int>(GGroup::motion)]->text() +
                      " on one line both take the axis words");
  }
  if (origin && !axes) {
    return refuse(Rule::origin_without_axes,
                  sorted.g_words[static_cast<int>(GGroup::non_modal)]->text() +
                      " needs an axis word");
  }
  bool machine = sorted.has(GAction::machine_coordinates);
  if (machine && next.incremental) {
    return refuse(Rule::code_misused, "G53 cannot be used in incremental distance mode (G91)");
  }
  // G53 is read with G00 or G01: on its line, or in effect when the line names an axis (with
  // no axis word, `G53 G00` moves nothing).
  std::optional<Motion> g53_motion = motion_axes || axes ? next.motion : std::nullopt;
  if (machine && g53_motion != Motion::rapid && g53_motion != Motion::line) {
    return refuse(Rule::code_misused, "G53 is read only with G00 or G01 in effect");
  }
  // G92.1 and G92.2 drop the shift, G92.3 brings it back, before the line's move.
  if (sorted.has(GAction::clear_origin) || sorted.has(GAction::drop_origin)) {
    if (sorted.has(GAction::drop_origin)) next.saved_shift = next.shift;
    else next.saved_shift = {};
    next.shift = {};
    place_origin(next);
  } else if (sorted.has(GAction::restore_origin)) {
    next.shift = next.saved_shift;
    place_origin(next);
  }
  // The move is made in its place on the line, and taken off again where the line makes none.
  Move& move = line_.move.emplace();
  move.from = current().position;
  move.to = current().position;
  place_axis(given('X'), move.to.x, next.origin.x, machine, next.incremental,
             next.diameter_mode ? 0.5 : 1);
  place_axis(given('Y'), move.to.y, next.origin.y, machine, next.incremental);
  place_axis(given('Z'), move.to.z, next.origin.z, machine, next.incremental);
  take_modes(next, move);

  if (origin) {
    line_.move.reset();
    // G92: the point where the tool stands takes the coordinates given; G52: the program's zero
    // goes to the point given in the coordinate system in effect.
    bool local = sorted.has(GAction::local_origin);
    const Position& zero = system_zero(next.system);
    auto set = [&](char letter, double position, double system_zero, double& shift) {
      const Word* w = given(letter);
      if (!w) return;
      if (local) {
        shift = w->value;
      } else {
        shift = std::isnan(position) ? 0 : position - system_zero - w->value;
      }
    };
    set('X', current().position.x, zero.x, next.shift.x);
    set('Y', current().position.y, zero.y, next.shift.y);
    set('Z', current().position.z, zero.z, next.shift.z);
    next.saved_shift = next.shift;
  } else if (offsets) {
    line_.move.reset();
    if (!set_offsets(sorted, next)) return false;
  } else if (home) {
    // Rapid to the point given, then on to the stored point (G28.1, G30.1, the parameter file;
    // else the machine's zero); with no axis word every axis goes there at once.
    move.motion = Motion::rapid;
    Move on = move;
    on.from = move.to;
    const Position& stored = stored_points_[sorted.has(GAction::home) ? 0 : 1];
    if (!axes) {
      on.to = stored;
    } else {
      if (given('X')) on.to.x = stored.x;
      if (given('Y')) on.to.y = stored.y;
      if (given('Z')) on.to.z = stored.z;
    }
    if (!axes) line_.move.reset();
    line_.second_move = on;
    next.position = on.to;
  } else if (!axes && !full_circle && motion && motion->action == GAction::line &&
             next.feed_mode != FeedMode::inverse_time && next.feed == 0 &&
             profile_.zero_feed_refused) {
    // G01 with no axis word moves nothing, and yet its feed rate is held to.
    line_.move.reset();
    return feed_for(sorted, next, cut_code(Motion::line));
  } else if ((axes || full_circle) && !(length && !motion_axes)) {
    if (!next.motion) {
      return refuse(Rule::axes_without_motion,
                    "X, Y or Z with no motion code in effect (G00 or G01 first)");
    }
    move.motion = *next.motion;
    if (arc && !arc_centre(sorted, next, move)) return false;
    if (next.special != 0) return special_move(sorted, next, move) && end_of_program(sorted, next);
    if (move.motion != Motion::rapid &&
        !feed_for(sorted, next, cut_code(move.motion)))
      return false;
    next.position = move.to;
  } else {
    line_.move.reset();
  }
  if (origin || offsets) place_origin(next);
  return end_of_program(sorted, next);
}

// What the controller forbids while cutter compensation is on. A line acts in the controller's
// order: the tool change and the plane come before G40, G41 and G42, so they are held to the
// compensation of the lines before; a tool length, a coordinate system, the path mode, G28, G30,
// G10, G92, G52 and the motion come after, so they are held to the compensation the line leaves.
[[gnu::always_inline]] inline bool GcodeReader::compensation_allows(const LineWords& sorted, const ModalState& next) {
  auto forbid = [&](const char* what) {
    return refuse(Rule::change_under_compensation,
                  std::string(what) + " while cutter compensation is on (G40 first)");
  };
  if (current().cutter_on) {
    if (next.plane != current().plane) return forbid("another plane");
    if (sorted.m(MGroup::tool_change)) return forbid("a tool change (M6)");
    const GCode* side = sorted.g(GGroup::cutter_radius);
    if (side && side->action != GAction::compensation_off)
      return forbid("compensation turned on again");
  }
  if (!next.cutter_on) return true;
  if (sorted.g(GGroup::path_control)) return forbid("the path mode changed");
  if (sorted.has(GAction::work_offset)) return forbid("a coordinate system chosen");
  if (sorted.has(GAction::set_origin) || sorted.has(GAction::local_origin))
    return forbid("the program's zero moved (G92, G52)");
  if (sorted.has(GAction::home) || sorted.has(GAction::home_second))
    return forbid("a move to a stored point (G28, G30)");
  if (sorted.g(GGroup::tool_length)) return forbid("a tool length changed");
  if (sorted.has(GAction::canned_cycle)) return forbid("a canned cycle");
  if (sorted.has(GAction::set_offsets)) {
    const Word* l = sorted.given('L');
    const Word* p = sorted.given('P');
    if (l && p && g10_system(l->value, p->value, next.system) == next.system)
      return forbid("the zero of the coordinate system in effect moved (G10)");
  }
  return true;
}

// G10: with L2 or L20 the zero of a coordinate system (P1 to P9 for G54 to G59.3, P0 the one in
// effect): at the point given (L2), or where the tool stands taking the coordinates given (L20).
// L0, L1, L10 and L11 set the tool table, which does not move the path.
bool GcodeReader::set_offsets(const LineWords& sorted, ModalState& next) {
  auto given = [&](char letter) { return sorted.given(letter); };
  const Word* l = given('L');
  const Word* p = given('P');
  int form = l && whole(l->value) && l->value >= 0 && l->value <= 20 ? static_cast<int>(l->value)
                                                                     : -1;
  if (form != 0 && form != 1 && form != 2 && form != 10 && form != 11 && form != 20)
    return refuse(Rule::code_misused, "G10 needs L0, L1, L2, L10, L11 or L20");
  if (form != 2 && form != 20) {
    if (form != 0 && (!p || p->value < 1 || !whole(p->value)))
      return refuse(Rule::code_misused, "G10 L" + std::to_string(form) +
                                            " needs P, a tool number from 1");
    return true;
  }
  if (!p || p->value < 0 || p->value > 9 || !whole(p->value)) {
    return refuse(Rule::code_misused,
                  "G10 L" + std::to_string(form) +
                      " needs P, the coordinate system: 1 to 9, or 0 for the one in effect");
  }
  int system = g10_system(l->value, p->value, next.system);
  new_zero_ = system_zero(system);
  zero_set_ = system;
  Position& zero = new_zero_;
  auto set = [&](char letter, double position, double shift, double& axis_zero) {
    const Word* w = given(letter);
    if (!w) return;
    if (form == 2) {
      axis_zero = w->value;
    } else {
      axis_zero = std::isnan(position) ? 0 : position - shift - w->value;
    }
  };
  set('X', current().position.x, next.shift.x, zero.x);
  set('Y', current().position.y, next.shift.y, zero.y);
  set('Z', current().position.z, next.shift.z, zero.z);
  return true;
}

// M2, M30, or M99 in the main program: the program ends, the spindle stops.
[[gnu::always_inline]] inline bool GcodeReader::end_of_program(const LineWords& sorted, ModalState& next) {
  if (const MCode* stop = sorted.m(MGroup::stop)) {
    if (stop->action == MAction::end || stop->action == MAction::end_and_rewind) {
      line_.ends_program = true;
      next.ended = true;
      next.spindle_on = false;
    }
  }
  // M98 runs a subprogram O<P> ... M99 that the interpreter looks for in the whole file; this
  // reader reads the file once, in order, and follows none of them.
  if (const MCode* sub = sorted.m(MGroup::subprogram); sub && sub->action == MAction::subprogram_call) {
    const Word* p = sorted.given('P');
    std::string label = p ? p->text().substr(1) : std::string("?");
    return refuse(Rule::sub_unknown, "M98 P" + label + ": the subprogram O" + label +
                                         " is not followed (M98 subprograms are not read)");
  }
  // M99 in the main program starts it again: what follows it is never read.
  if (const MCode* sub = sorted.m(MGroup::subprogram); sub && sub->action == MAction::subprogram_return) {
    line_.ends_program = true;
    next.ended = true;
  }
  return true;
}

}  // namespace wux::readback

namespace wux::readback {

// A line in a canned cycle: its words (R, Z, P, Q kept from line to line, L for this line) and
// the moves the cycle makes, the first on the line itself and the others queued after it.
bool GcodeReader::cycle_moves(const LineWords& sorted, ModalState& next) {
  auto given = [&](char letter) { return sorted.given(letter); };
  auto keep = [&](char letter, double& kept) {
    if (const Word* w = given(letter)) kept = w->value;
  };
  // R, Z, P and Q carry over only while the same cycle goes on from the line before; a cycle begun
  // anew (after G80, another motion or another cycle) gives them again.
  if (current().cycle != next.cycle) {
    next.cycle_r = next.cycle_z = next.cycle_p = next.cycle_q = kNotGiven;
    next.cycle_begin_z = current().position.z;
  }
  keep('R', next.cycle_r);
  keep('Z', next.cycle_z);
  keep('P', next.cycle_p);
  keep('Q', next.cycle_q);
  std::string code = "G" + std::to_string(next.cycle);
  if (std::isnan(next.cycle_r))
    return refuse(Rule::cycle_without_r, code + " needs R, the plane it starts from");
  if (std::isnan(next.cycle_z))
    return refuse(Rule::cycle_without_r, code + " needs Z, the bottom of the hole");
  CycleRequest q;
  q.code = next.cycle;
  q.start = current().position;
  q.begin_z = next.cycle_begin_z;
  q.back_to_r = next.cycle_back_to_r;
  q.feed = next.feed;
  q.spindle_on = next.spindle_on;
  q.clearance = next.millimetres ? 0.254 : 0.01;
  if (next.incremental) {
    if (std::isnan(q.begin_z))
      return refuse(Rule::cycle_without_r, code + " in G91 with no known height to start from");
    // R counts from the height where the cycle began, on every line of it.
    q.r = q.begin_z + next.cycle_r;
    q.z = q.r + next.cycle_z;
    q.dx = given('X') ? given('X')->value : 0;
    q.dy = given('Y') ? given('Y')->value : 0;
    q.hole = {q.start.x + q.dx, q.start.y + q.dy, q.z};
  } else {
    // R and Z from the program's origin, as X and Y are.
    q.r = next.cycle_r + next.origin.z;
    q.z = next.cycle_z + next.origin.z;
    q.hole = {given('X') ? given('X')->value + next.origin.x : q.start.x,
              given('Y') ? given('Y')->value + next.origin.y : q.start.y, q.z};
  }
  if (q.r < q.z)
    return refuse(Rule::cycle_without_r, code + ": the R plane lies below Z, the bottom of the hole");
  // A cycle begun where Z was not known begins at R (expand_cycle); so its later lines count.
  if (std::isnan(next.cycle_begin_z)) next.cycle_begin_z = q.r;
  // G82 and G89 pause at the bottom, G86 before the spindle stops there.
  if (next.cycle == 82 || next.cycle == 86 || next.cycle == 89) {
    if (std::isnan(next.cycle_p))
      return refuse(Rule::cycle_without_pause, code + " needs P, the pause at the bottom");
    if (next.cycle_p < 0) return refuse(Rule::negative_pause, "negative pause in " + code);
    q.pause = next.cycle_p;
  }
  if ((next.cycle == 84 || next.cycle == 86) && !next.spindle_on) {
    return refuse(Rule::cycle_without_spindle,
                  code + " needs the spindle turning (M3 or M4 first)");
  }
  double pecks = 1;
  if (next.cycle == 83 || next.cycle == 73) {
    if (!(next.cycle_q > 0))
      return refuse(Rule::cycle_without_peck, code + " needs Q, the depth of a peck, above zero");
    q.peck = next.cycle_q;
    pecks = std::ceil((q.r - q.z) / q.peck);
  }
  if (const Word* l = given('L')) {
    if (l->value < 1 || l->value != std::floor(l->value))
      return refuse(Rule::number_out_of_range, "L, the repeats, must be a whole number from 1");
    q.repeats = static_cast<int>(std::min(l->value, 1e6));
  }
  constexpr double kMostCycleMoves = 100000;
  if (q.repeats * (pecks * 3 + 4) > kMostCycleMoves) {
    return refuse(Rule::loop_bound, code + " would make more than " +
                                        std::to_string(static_cast<long>(kMostCycleMoves)) +
                                        " moves on one line");
  }
  if (!feed_for(sorted, next, next.cycle * 10)) return false;
  std::vector<CycleStep> steps;
  const Word* distance = sorted.given('@');
  const Word* angle = sorted.given('^');
  if (next.incremental && (distance || angle) && q.repeats > 1) {
    // Polar coordinates in G91: each repeat adds @ and ^ to the distance and angle of the hole
    // before, about the program's zero, so the holes go round (the first is q.hole already).
    CycleRequest one = q;
    one.repeats = 1;
    one.dx = one.dy = 0;
    double radius = std::hypot(q.hole.x - next.origin.x, q.hole.y - next.origin.y);
    double turn = std::atan2(q.hole.y - next.origin.y, q.hole.x - next.origin.x);
    for (int n = 0; n < q.repeats; ++n) {
      if (n > 0) {
        radius += distance ? distance->value : 0;
        turn += (angle ? angle->value : 0) * std::numbers::pi / 180;
        one.start = steps.back().move.to;
        one.hole = {next.origin.x + radius * std::cos(turn), next.origin.y + radius * std::sin(turn),
                    q.z};
      }
      std::vector<CycleStep> more = expand_cycle(one);
      steps.insert(steps.end(), more.begin(), more.end());
    }
  } else {
    steps = expand_cycle(q);
  }
  for (std::size_t n = 0; n < steps.size(); ++n) {
    ReadLine& target = n == 0 ? line_ : queued_.emplace_back();
    target.number = number_;
    target.has_command = true;
    target.move = steps[n].move;
    target.move->feed_mode = next.feed_mode;
    target.move->spindle_speed = next.spindle_speed;
    target.dwell_seconds += steps[n].pause;
  }
  if (!steps.empty()) next.position = steps.back().move.to;
  return true;
}

}  // namespace wux::readback

namespace wux::readback {

// Polar coordinates: '@' the distance and '^' the angle (degrees) about the program's zero, in
// place of X and Y; in G91 each adds to the distance and angle of where the tool stands. They are
// read as the X and Y words they give.
bool GcodeReader::polar_axes(LineWords& sorted, const ModalState& next) {
  constexpr std::uint32_t polar = LineWords::letter_bit('@') | LineWords::letter_bit('^');
  if (!(sorted.letters & polar)) return true;
  if (sorted.given('X') || sorted.given('Y'))
    return refuse(Rule::code_misused, "X and Y cannot be given with polar coordinates (@, ^)");
  const Word* at = sorted.given('@');
  const Word* turn = sorted.given('^');
  double x = known(current().position.x - next.origin.x);
  double y = known(current().position.y - next.origin.y);
  double distance = std::hypot(x, y);
  if (distance == 0 && !turn && !next.incremental)
    return refuse(Rule::code_misused, "polar coordinates at the program's zero need ^, the angle");
  if (next.incremental && distance == 0)
    return refuse(Rule::code_misused, "polar coordinates in G91 have no angle to add to at the "
                                      "program's zero");
  double angle = std::atan2(y, x) * 180 / std::numbers::pi;
  if (at) distance = next.incremental ? distance + at->value : at->value;
  if (turn) angle = next.incremental ? angle + turn->value : turn->value;
  double radians = angle * std::numbers::pi / 180;
  double to_x = distance * std::cos(radians), to_y = distance * std::sin(radians);
  std::string_view written = at ? at->written : turn->written;
  polar_words_[0] = {'X', next.incremental ? to_x - x : to_x, written};
  polar_words_[1] = {'Y', next.incremental ? to_y - y : to_y, written};
  sorted.by_letter[LineWords::letter_index('X')] = &polar_words_[0];
  sorted.by_letter[LineWords::letter_index('Y')] = &polar_words_[1];
  sorted.letters |= LineWords::letter_bit('X') | LineWords::letter_bit('Y');
  return true;
}

// The codes that set state only: M61 (the tool in the spindle), M62 to M68 (outputs and
// inputs), M70 to M73 (the modal state saved and restored).
bool GcodeReader::state_codes(const LineWords& sorted, ModalState& next) {
  auto given = [&](char letter) { return sorted.given(letter); };
  if (const MCode* tool = sorted.m(MGroup::tool_change)) {
    int number = next.tool_selected;
    if (tool->action == MAction::tool_number) {
      const Word* q = given('Q');
      if (!q || q->value < 0 || !whole(q->value))
        return refuse(Rule::bad_tool_number, "M61 needs Q, a tool number: a whole number, 0 or more");
      number = static_cast<int>(std::min(q->value, 1e9));
      if (tool_table_ && number != 0 && !tools_.count(number))
        return refuse(Rule::tool_not_in_table, "tool Q" + std::to_string(number) +
                                                   " is not in the machine's tool table");
    }
    next.tool_in_spindle = number;
    auto found = tools_.find(number);
    if (found != tools_.end()) {
      double to_file = (table_millimetres_ ? 1 : kMillimetresPerInch) /
                       (next.millimetres ? 1 : kMillimetresPerInch);
      next.table_diameter = found->second.diameter * to_file;
    }
  }
  if (const MCode* io = sorted.m(MGroup::io)) {
    std::string code = code_name('M', io->tenths);
    if (io->tenths <= 650 && !given('P'))
      return refuse(Rule::code_misused, code + " needs P, the output's number");
    if (io->action == MAction::io_wait && !given('P') && !given('E'))
      return refuse(Rule::code_misused, "M66 needs P or E, the input's number");
    if (io->tenths >= 670 && !given('E'))
      return refuse(Rule::code_misused, code + " needs E, the output's number");
  }
  if (const MCode* modes = sorted.m(MGroup::modal_state)) {
    switch (modes->action) {
      case MAction::save_state: saved_modes_ = next; break;
      case MAction::drop_state: saved_modes_.reset(); break;
      case MAction::restore_state:
        if (!saved_modes_)
          return refuse(Rule::code_misused, "M72 with no modal state saved (M70 first)");
        restore_modes(*saved_modes_, next);
        place_origin(next);
        break;
      default: {  // M73: saved, and restored when the subroutine returns
        std::size_t depth = flow_.call_depth();
        if (call_modes_.size() <= depth) call_modes_.resize(depth + 1);
        call_modes_[depth] = next;
        break;
      }
    }
  }
  return true;
}

// The moves of a motion code made of straight lines, `move` made to its end point: G05.1 as
// chords of its spline, G33 in step with the spindle, G33.1 in and back out, G38.2 to G38.5 at
// feed to the end point given.
bool GcodeReader::special_move(const LineWords& sorted, ModalState& next, Move& move) {
  move.motion = Motion::line;
  int code = next.special;
  if (code == 51) return spline_moves(sorted, next, move);
  if (code == 52) return nurbs_point(sorted, next, move);
  if (code == 330 || code == 331) {
    const Word* k = sorted.given('K');
    if (!k || !(k->value > 0))
      return refuse(Rule::code_misused, code_name('G', code) + " needs K, the way moved in a "
                                                               "turn of the spindle, above zero");
    if (!next.spindle_on || next.spindle_speed <= 0)
      return refuse(Rule::cycle_without_spindle,
                    code_name('G', code) + " needs the spindle turning (M3 or M4, and S)");
    move.feed_mode = FeedMode::per_revolution;
    move.feed = k->value;
    if (code == 331) {
      // In to the end point and back out again at the same pitch.
      Move out = move;
      out.from = move.to;
      out.to = move.from;
      line_.second_move = out;
      return true;
    }
    next.position = move.to;
    return true;
  }
  if (!feed_for(sorted, next, code)) return false;
  // The interpreter refuses a G38.2 that would not move.
  double scale = next.millimetres ? kMillimetresPerInch : 1;
  bool start_known = !std::isnan(move.from.x + move.from.y + move.from.z);
  if (code == 382 && start_known && move_length(move) < 0.0001 * scale)
    return refuse(Rule::code_misused, code_name('G', code) + ": the start point is the end point");
  // The probe is taken to its end point, and the tool then stands 0.01 in (0.254 mm) short of
  // it, as rs274 leaves it: #5061 to #5063 hold that point (in the program's coordinates), and
  // #5070 is 0, as if nothing was touched.
  double length = move_length(move);
  double back = 0.01 * scale;
  Position stop = move.from;
  if (length > back) {
    double keep = (length - back) / length;
    auto along = [keep](double a, double b) { return std::isnan(a) ? b : a + (b - a) * keep; };
    stop = {along(move.from.x, move.to.x), along(move.from.y, move.to.y),
            along(move.from.z, move.to.z)};
  }
  next.position = stop;
  parameters_.set_numbered(5061, known(stop.x - next.origin.x));
  parameters_.set_numbered(5062, known(stop.y - next.origin.y));
  parameters_.set_numbered(5063, known(stop.z - next.origin.z));
  parameters_.set_numbered(5070, 0);
  return true;
}

// G05.1: the quadratic spline from where the tool stands to the end point, its control point
// at I, J from the start, cut into chords that keep within the tolerance of it.
bool GcodeReader::spline_moves(const LineWords& sorted, ModalState& next, Move& move) {
  if (next.plane != Plane::xy)
    return refuse(Rule::code_misused, "G05.1 is read only in the XY plane (G17)");
  const Word* i = sorted.given('I');
  const Word* j = sorted.given('J');
  if (!i || !j) return refuse(Rule::arc_without_centre, "G05.1 needs I and J, its control point");
  if (!feed_for(sorted, next, 51)) return false;
  Position start = move.from, end = move.to;
  if (std::isnan(start.x) || std::isnan(start.y)) {
    next.position = end;
    return true;  // from an unknown start, one move that is not measured
  }
  double cx = start.x + (i ? i->value : 0), cy = start.y + (j ? j->value : 0);
  // A quadratic's chords of n even steps stray at most |P0 - 2 P1 + P2| / (4 n^2) from it.
  double bend = std::hypot(start.x - 2 * cx + end.x, start.y - 2 * cy + end.y);
  double tolerance = chord_tolerance_ > 0 ? chord_tolerance_
                                          : (next.millimetres ? kMillimetresPerInch : 1) * 0.125 / 100;
  constexpr double kMostChords = 1000;
  double pieces = std::clamp(std::ceil(std::sqrt(bend / (4 * tolerance))), 1.0, kMostChords);
  auto n = static_cast<int>(pieces);
  std::vector<Position> points;
  for (int step = 1; step <= n; ++step) {
    double t = static_cast<double>(step) / n, u = 1 - t;
    Position to = end;
    if (step < n) {
      to.x = u * u * start.x + 2 * t * u * cx + t * t * end.x;
      to.y = u * u * start.y + 2 * t * u * cy + t * t * end.y;
      to.z = start.z + (std::isnan(end.z - start.z) ? 0 : t * (end.z - start.z));
    }
    points.push_back(to);
  }
  chord_moves(move, start, points);
  next.position = end;
  return true;
}

}  // namespace wux::readback

namespace wux::readback {

void GcodeReader::set_machine(const MachineIni& machine) {
  subroutine_path_ = machine.subroutine_path;
  tools_ = machine.tools;
  tool_table_ = machine.tool_table;
  table_millimetres_ = machine.millimetres;
  axes_ = machine.axes;
  travel_ = machine.travel_given;
  startup_code_ = machine.startup_code;
  startup_pending_ = !startup_code_.empty();
  if (machine.units_given) {
    current().millimetres = machine.millimetres;
    current().units_by_machine = true;
  }
  for (const auto& [number, value] : machine.parameters) parameters_.set_numbered(number, value);
  parameters_.apply_line();
  // The parameter file's coordinate systems (#5221 on, 20 apart), the one in effect (#5220),
  // and the points of G28 (#5161) and G30 (#5181), as LinuxCNC starts with them.
  auto stored = [&](int number) {
    auto found = machine.parameters.find(number);
    return found == machine.parameters.end() ? 0.0 : found->second;
  };
  auto point = [&](int first) { return Position{stored(first), stored(first + 1), stored(first + 2)}; };
  for (int system = 0; system < 9; ++system)
    system_zeros_[static_cast<std::size_t>(system)] = point(5221 + 20 * system);
  double chosen = stored(5220);
  if (chosen >= 1 && chosen <= 9 && whole(chosen)) current().system = static_cast<int>(chosen) - 1;
  stored_points_ = {point(5161), point(5181)};
  place_origin(current());
}

// A subroutine named o<name> that the file does not define is looked for as name.ngc in the
// folders of the subroutine path, in their order: its lines from its sub line to its endsub
// become its body, read in lines of the same bound as the file's.
void GcodeReader::load_subroutine_file(const std::string& label) {
  if (label.size() < 3 || label.front() != '<') return;
  std::string name = label.substr(1, label.size() - 2);
  for (const std::string& folder : subroutine_path_) {
    std::string path = folder + "/" + name + ".ngc";
    HostInput in(*host_);
    if (in.open(path) != 0) continue;
    const std::string* file = &subroutine_files_.emplace_back(path);
    std::vector<SourceLine> body;
    bool inside = false;
    std::string text;
    std::uint64_t lines = 0;
    std::size_t length = 0;
    while (read_bounded_line(in, text, kLongestLineOfAny + 1, length) && ++lines <= kMostKeptLines) {
      std::string found;
      OKeyword keyword = OKeyword::none;
      std::size_t rest = 0;
      bool o_word = o_word_head(trimmed(text), found, keyword, rest) && found == label;
      if (!inside) {
        inside = o_word && keyword == OKeyword::sub;
        continue;
      }
      body.push_back({0, text, length, file, lines});
      if (o_word && keyword == OKeyword::endsub) {
        flow_.define(label, std::move(body));
        return;
      }
    }
    return;
  }
}

}  // namespace wux::readback

namespace wux::readback {

// Whether a move's end stays within each axis's travel (MIN_LIMIT, MAX_LIMIT, in the machine's
// units, on its own axes); else the line is refused, naming the axis.
bool GcodeReader::within_travel(const Move& move, const ModalState& state) {
  double to_file = (table_millimetres_ ? 1 : kMillimetresPerInch) /
                   (state.millimetres ? 1 : kMillimetresPerInch);
  // The tool's length (G43, G43.1) lifts the spindle above the tip the path follows.
  const double ends[3] = {move.to.x, move.to.y, move.to.z + state.tool_length};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    double at = ends[axis];
    double low = axes_[axis].min_limit * to_file, high = axes_[axis].max_limit * to_file;
    if (std::isnan(at) || (at >= low - 1e-9 && at <= high + 1e-9)) continue;
    char name = static_cast<char>('X' + axis);
    bool below = at < low;
    refuse(Rule::beyond_travel,
           std::string("the move goes past the machine's travel in ") + name + ": " + name + " " +
               decimal_text(at) +
               (axis == 2 && state.tool_length != 0
                    ? " (the tool's length " + decimal_text(state.tool_length) + " included)"
                    : std::string()) +
               " is " + (below ? "below its MIN_LIMIT " : "above its MAX_LIMIT ") +
               decimal_text(below ? low : high) + "; the controller stops here",
           {{"axis", static_cast<double>(axis)}, {"position", at}, {"limit", below ? low : high}});
    return false;
  }
  return true;
}

}  // namespace wux::readback

namespace wux::readback {

void GcodeReader::chord_moves(const Move& made, Position from, const std::vector<Position>& points) {
  Move model = made;
  for (std::size_t n = 0; n < points.size(); ++n) {
    Move& chord = n == 0 ? line_.move.emplace(model) : queued_.emplace_back().move.emplace(model);
    if (n > 0) {
      queued_.back().number = number_;
      queued_.back().has_command = true;
    }
    chord.from = from;
    chord.to = points[n];
    from = points[n];
  }
}

// A control point of the G05.2 block: X and Y, both, and P, its weight (on the G05.2 line
// itself 1 unless given; L there the order). Nothing moves until G05.3.
bool GcodeReader::nurbs_point(const LineWords& sorted, ModalState& next, Move& move) {
  const Word* p = sorted.given('P');
  bool opening = sorted.has(GAction::nurbs_start);
  if (!sorted.given('X') || !sorted.given('Y'))
    return refuse(Rule::code_misused, "a control point of G05.2 needs both X and Y");
  if (!opening && !(p && p->value > 0))
    return refuse(Rule::code_misused, "a control point of G05.2 needs P, its weight, above zero");
  if (opening) {
    if (!feed_for(sorted, next, 52)) return false;
    const Word* l = sorted.given('L');
    nurbs_order_ = l ? static_cast<int>(std::clamp(l->value, 2.0, 64.0)) : 3;
    nurbs_points_.assign(1, move.from);
    nurbs_weights_.assign(1, 1);
  }
  if (nurbs_points_.size() >= kMostKeptLines)
    return refuse(Rule::program_too_long, "a G05.2 block of more than " +
                                              std::to_string(kMostKeptLines) + " points");
  nurbs_points_.push_back(move.to);
  nurbs_weights_.push_back(p && p->value > 0 ? p->value : 1);
  line_.move.reset();
  next.position = move.to;
  return true;
}

// G05.3: the NURBS of the block's points (the tool's place where it began first), of its order,
// on a clamped uniform knot vector, cut into chords within the tolerance.
bool GcodeReader::nurbs_moves(ModalState& next) {
  if (current().special != 52)
    return refuse(Rule::code_misused, "G05.3 with no G05.2 block open");
  std::size_t n = nurbs_points_.size();
  auto k = static_cast<std::size_t>(nurbs_order_);
  next.motion.reset();
  next.special = 0;
  if (n < k)
    return refuse(Rule::code_misused, "G05.2 needs at least as many control points as its order L");
  Position start = nurbs_points_.front();
  if (std::isnan(start.x) || std::isnan(start.y)) return true;  // from an unknown start: not cut
  std::vector<double> knots(n + k);
  for (std::size_t j = 0; j < n + k; ++j)
    knots[j] = static_cast<double>(std::clamp(j, k - 1, n) - (k - 1));
  double span = knots.back();
  // De Boor's steps in homogeneous coordinates.
  auto at = [&](double t) {
    // The span of t: knots[s] <= t < knots[s + 1], s from k - 1 to n - 1.
    auto above = std::upper_bound(knots.begin() + static_cast<std::ptrdiff_t>(k),
                                  knots.begin() + static_cast<std::ptrdiff_t>(n), t);
    std::size_t s = static_cast<std::size_t>(above - knots.begin()) - 1;
    std::vector<std::array<double, 4>> d(k);
    for (std::size_t j = 0; j < k; ++j) {
      std::size_t i = s + 1 - k + j;
      double w = nurbs_weights_[i];
      const Position& q = nurbs_points_[i];
      d[j] = {q.x * w, q.y * w, (std::isnan(q.z) ? 0 : q.z) * w, w};
    }
    for (std::size_t r = 1; r < k; ++r) {
      for (std::size_t j = k - 1; j >= r; --j) {
        std::size_t i = s + 1 - k + j;
        double a = (t - knots[i]) / (knots[i + k - r] - knots[i]);
        for (int c = 0; c < 4; ++c) d[j][static_cast<std::size_t>(c)] =
            (1 - a) * d[j - 1][static_cast<std::size_t>(c)] + a * d[j][static_cast<std::size_t>(c)];
      }
    }
    return Position{d[k - 1][0] / d[k - 1][3], d[k - 1][1] / d[k - 1][3],
                    std::isnan(start.z) ? start.z : d[k - 1][2] / d[k - 1][3]};
  };
  double tolerance = chord_tolerance_ > 0 ? chord_tolerance_
                                          : (next.millimetres ? kMillimetresPerInch : 1) * 0.125 / 100;
  // Each span between two knots in pieces, doubled until the curve's middle of each lies within
  // the tolerance of its chord; at most kMostChords for the block (then fewer for each span).
  constexpr std::size_t kMostChords = 100000;
  std::size_t spans = n - k + 1;
  std::size_t most_each = std::clamp<std::size_t>(kMostChords / spans, 1, 256);
  std::vector<Position> points;
  Position from = start;
  for (std::size_t j = 0; j < spans; ++j) {
    double a = static_cast<double>(j), b = static_cast<double>(j + 1);
    std::size_t kept = points.size();
    for (std::size_t pieces = 1;; pieces *= 2) {
      points.resize(kept);
      double worst = 0;
      Position before = from;
      for (std::size_t step = 1; step <= pieces; ++step) {
        double t = a + (b - a) * static_cast<double>(step) / static_cast<double>(pieces);
        Position to = j + 1 == spans && step == pieces ? nurbs_points_.back()
                                                       : at(std::min(t, span * (1 - 1e-12)));
        Position mid = at(a + (b - a) * (static_cast<double>(step) - 0.5) /
                                  static_cast<double>(pieces));
        worst = std::max(worst, std::hypot(mid.x - (before.x + to.x) / 2,
                                           mid.y - (before.y + to.y) / 2));
        points.push_back(to);
        before = to;
      }
      if (worst <= tolerance || pieces >= most_each) break;
    }
    from = points.back();
  }
  Move model;
  model.motion = Motion::line;
  take_modes(next, model);
  chord_moves(model, start, points);
  next.position = points.back();
  return true;
}

}  // namespace wux::readback
