#include "readback/convert/flat_program.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "readback/convert/arc_mend.h"
#include "readback/reading/grbl_reader.h"
#include "readback/rules/length_units.h"

namespace wux::readback {

namespace {

constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
// The readers take numbers below this size; a longer one is not written.
constexpr double kLargestWritten = 1e9;
// A feed is written with more places until it reads back this close to its value.
constexpr double kFeedClose = 1e-5;
constexpr int kMostFeedPlaces = 9;

// The letters of an arc's plane axes and of their centre offsets, in the plane's order.
struct PlaneLetters {
  char a, b, across, offset_a, offset_b;
};
PlaneLetters letters_of(Plane plane) {
  switch (plane) {
    case Plane::zx: return {'Z', 'X', 'Y', 'K', 'I'};
    case Plane::yz: return {'Y', 'Z', 'X', 'J', 'K'};
    default: return {'X', 'Y', 'Z', 'I', 'J'};
  }
}
int axis_index(char letter) { return letter - 'X'; }

}  // namespace

FlatProgram::FlatProgram(const ControllerProfile& target, bool millimetres)
    : target_(target), millimetres_(millimetres), at_{kUnknown, kUnknown, kUnknown},
      feed_(kUnknown) {}

namespace {

constexpr double kTens[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};

// The value in whole units of its last place; NaN beyond what a double holds exactly.
double units_of(double value, int places) {
  double units = std::nearbyint(value * kTens[places]);
  return std::fabs(units) < 9e15 ? units : kUnknown;
}

}  // namespace

double FlatProgram::rounded(double value, int places) {
  double units = units_of(value, places);
  if (std::isnan(units)) return value;
  // A whole number over a power of ten, both exact: the division gives the double nearest to the
  // decimal, which is what a controller reads from the text.
  return units == 0 ? 0.0 : units / kTens[places];
}

void FlatProgram::append_number(std::string& text, double value, int places) {
  double units = units_of(value, places);
  if (std::isnan(units)) {
    char buffer[400];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::fixed, places);
    text.append(error == std::errc() ? std::string_view(buffer, end - buffer) : "0");
    return;
  }
  char buffer[32];
  char* end = buffer + sizeof buffer;
  char* at = end;
  unsigned long long whole = static_cast<unsigned long long>(std::fabs(units));
  // The places after the point, trailing zeros dropped.
  bool digits = false;
  for (int place = 0; place < places; ++place) {
    char digit = static_cast<char>('0' + whole % 10);
    whole /= 10;
    if (digit != '0' || digits) {
      *--at = digit;
      digits = true;
    }
  }
  if (digits) *--at = '.';
  do {
    *--at = static_cast<char>('0' + whole % 10);
    whole /= 10;
  } while (whole > 0);
  if (units < 0) *--at = '-';
  text.append(at, static_cast<std::size_t>(end - at));
}

std::string FlatProgram::number_text(double value, int places) {
  std::string text;
  append_number(text, value, places);
  return text;
}

double FlatProgram::written(double value) const { return rounded(value, places()); }

float FlatProgram::single_mm(double value) const {
  float single = grbl_single(number_text(value, places()));
  return millimetres_ ? single : single * static_cast<float>(kMillimetresPerInch);
}

void FlatProgram::first_block() {
  text_ += millimetres_ ? "G21" : "G20";
  text_ += " G90 G17 G94\n";
}

void FlatProgram::comment(std::string_view text) {
  // A comment counts toward LinuxCNC's longest line (not GRBL's, which drops comments first).
  if (target_.reader != LineReader::grbl && text.size() + 2 > target_.longest_line)
    text = text.substr(0, target_.longest_line - 2);
  text_ += '(';
  for (char c : text) text_ += c == '(' ? '[' : c == ')' ? ']' : c == '\r' || c == '\n' ? ' ' : c;
  text_ += ")\n";
}

void FlatProgram::words(std::string_view text) {
  text_ += text;
  text_ += '\n';
}

void FlatProgram::axis_word(std::string& line, char letter, double value) const {
  line += ' ';
  line += letter;
  append_number(line, value, places());
}

std::optional<std::string> FlatProgram::feed_word(std::string& line, double feed) {
  int places_used = places();
  while (places_used < kMostFeedPlaces &&
         std::fabs(rounded(feed, places_used) - feed) > kFeedClose * std::fabs(feed))
    ++places_used;
  double value = rounded(feed, places_used);
  if (!(value > 0)) return "feed rate " + number_text(feed, places_used) + " is too small to write";
  if (value == feed_) return std::nullopt;
  feed_ = value;
  line += " F";
  append_number(line, feed, places_used);
  return std::nullopt;
}

std::optional<std::string> FlatProgram::finish(std::string& line) {
  std::size_t counted = 0;
  for (char c : line)
    if (target_.reader != LineReader::grbl || c != ' ') ++counted;
  if (counted > target_.longest_line) {
    return "the line would be " + std::to_string(counted) + " characters long, more than " +
           std::string(target_.name) + " reads (" + std::to_string(target_.longest_line) + ")";
  }
  text_ += line;
  text_ += '\n';
  return std::nullopt;
}

std::optional<std::string> FlatProgram::straight(Motion motion, const Position& to, double scale,
                                                 double feed, std::string_view prefix) {
  std::string line(prefix);
  if (!line.empty()) line += ' ';
  line += motion == Motion::rapid ? "G0" : "G1";
  std::size_t bare = line.size();
  std::array<double, 3> next = at_;
  const double target[3] = {to.x * scale, to.y * scale, to.z * scale};
  for (int pass = 0; pass < 2 && line.size() == bare; ++pass) {
    // A move that changes nothing is written with every axis it knows, to stay a move.
    for (int axis = 0; axis < 3; ++axis) {
      if (std::isnan(target[axis])) continue;
      if (!(std::fabs(target[axis]) < kLargestWritten))
        return std::string(1, static_cast<char>('X' + axis)) + " is beyond what a controller reads";
      double value = written(target[axis]);
      if (pass == 0 && value == at_[static_cast<std::size_t>(axis)]) continue;
      axis_word(line, static_cast<char>('X' + axis), value);
      next[static_cast<std::size_t>(axis)] = value;
    }
  }
  if (line.size() == bare) return std::nullopt;  // no axis known: nowhere to go
  std::optional<double> at_feed;
  if (motion != Motion::rapid) at_feed = feed * scale;
  return end_move(line, at_feed, next);
}

std::optional<std::string> FlatProgram::end_move(std::string& line, std::optional<double> feed,
                                                 const std::array<double, 3>& next) {
  double kept_feed = feed_;
  if (feed) {
    if (auto failure = feed_word(line, *feed)) return failure;
  }
  if (auto failure = finish(line)) {
    feed_ = kept_feed;
    return failure;
  }
  at_ = next;
  return std::nullopt;
}

void FlatProgram::plane_word(std::string& line, Plane plane) {
  if (plane == plane_) return;
  plane_ = plane;
  line += plane == Plane::xy ? "G17 " : plane == Plane::zx ? "G18 " : "G19 ";
}

std::optional<std::string> FlatProgram::arc(const Move& move, double scale, bool closed) {
  PlaneLetters l = letters_of(move.plane);
  // An axis the program has not named yet stands where the source's reader knows it to be.
  const double from[3] = {move.from.x, move.from.y, move.from.z};
  for (std::size_t axis = 0; axis < 3; ++axis)
    if (std::isnan(at_[axis]) && !std::isnan(from[axis])) at_[axis] = written(from[axis] * scale);
  PlanePoint start{at_[static_cast<std::size_t>(axis_index(l.a))],
                   at_[static_cast<std::size_t>(axis_index(l.b))]};
  if (std::isnan(start.a) || std::isnan(start.b)) return "an arc from a point not yet known";
  PlanePoint to = in_plane(move.plane, move.to), c = arc_centre(move);
  for (double v : {to.a, to.b, c.a, c.b})
    if (!(std::fabs(v * scale) < kLargestWritten)) return "an arc beyond what a controller reads";
  PlanePoint end{written(to.a * scale), written(to.b * scale)};
  PlanePoint centre{c.a * scale, c.b * scale};
  if (!closed && end.a == start.a && end.b == start.b) {
    // Its ends the same once written: a sliver is a straight move, most of a turn a circle.
    if (std::fabs(arc_sweep(move)) <= std::numbers::pi)
      return straight(Motion::line, move.to, scale, move.feed);
    closed = true;
  }
  if (closed) end = start;
  // The given centre where the target takes it as written; else the one on the bisector.
  PlanePoint on_bisector = closed ? centre : bisector_centre(start, end, centre);
  double across_from = at_[static_cast<std::size_t>(axis_index(l.across))];
  double across_to = across_plane(move.plane, move.to) * scale;
  double total = full_turns_sweep(move);
  for (int turn = 1; turn < move.turns; ++turn) {
    double across =
        std::isnan(across_from) || std::isnan(across_to)
            ? across_to
            : across_from + (across_to - across_from) * (2 * std::numbers::pi * turn / total);
    if (auto failure = one_arc(move.motion, move.plane, start, across, centre, centre,
                               move.feed * scale))
      return failure;
  }
  return one_arc(move.motion, move.plane, end, across_to, centre, on_bisector, move.feed * scale);
}

std::optional<std::string> FlatProgram::one_arc(Motion motion, Plane plane, PlanePoint end,
                                                double across, PlanePoint given,
                                                PlanePoint centre, double feed) {
  PlaneLetters l = letters_of(plane);
  PlanePoint start{at_[static_cast<std::size_t>(axis_index(l.a))],
                   at_[static_cast<std::size_t>(axis_index(l.b))]};
  // The centre's offsets as written, the nearest first; where the target's rule does not take
  // them, the neighbouring ones a unit away that it takes with the least difference of radii.
  double unit = resolution();
  double best_a = 0, best_b = 0, best_difference = kUnknown;
  double base_a = written(centre.a - start.a), base_b = written(centre.b - start.b);
  for (int step = -1; step < 9; ++step) {
    int da = step <= 0 ? 0 : (step - 1) % 3 - 1, db = step <= 0 ? 0 : (step - 1) / 3 - 1;
    if (step > 0 && da == 0 && db == 0) continue;
    double oa = step < 0 ? written(given.a - start.a) : written(base_a + da * unit);
    double ob = step < 0 ? written(given.b - start.b) : written(base_b + db * unit);
    double r0 = std::hypot(oa, ob);
    double r1 = std::hypot(end.a - (start.a + oa), end.b - (start.b + ob));
    if (!arc_radii_accepted(target_.arc, r0, r1, millimetres_) ||
        arc_radius_too_small(target_.arc, r0, r1, millimetres_))
      continue;
    // GRBL decides in single precision and mm, from the numbers as it reads them: an arc at the
    // edge of its rule in double may fall outside it there.
    if (target_.reader == LineReader::grbl &&
        !grbl_arc_end_accepted(single_mm(end.a) - single_mm(start.a),
                               single_mm(end.b) - single_mm(start.b), single_mm(oa),
                               single_mm(ob)))
      continue;
    double difference = std::fabs(r1 - r0);
    if (std::isnan(best_difference) || difference < best_difference) {
      best_a = oa;
      best_b = ob;
      best_difference = difference;
    }
    if (step <= 0) break;
  }
  if (std::isnan(best_difference)) {
    return "the arc cannot be written so that " + std::string(target_.name) +
           "'s arc rule takes it (radius " + number_text(std::hypot(base_a, base_b), places()) +
           ")";
  }
  std::string line;
  plane_word(line, plane);
  line += motion == Motion::clockwise ? "G2" : "G3";
  std::array<double, 3> next = at_;
  next[static_cast<std::size_t>(axis_index(l.a))] = end.a;
  next[static_cast<std::size_t>(axis_index(l.b))] = end.b;
  if (!std::isnan(across)) next[static_cast<std::size_t>(axis_index(l.across))] = written(across);
  // In X, Y, Z order: the plane's two axes always, the one across where it changes.
  for (int axis = 0; axis < 3; ++axis) {
    char letter = static_cast<char>('X' + axis);
    double value = next[static_cast<std::size_t>(axis)];
    if (std::isnan(value)) continue;
    if (letter == l.a || letter == l.b || value != at_[static_cast<std::size_t>(axis)])
      axis_word(line, letter, value);
  }
  for (char letter : {'I', 'J', 'K'}) {
    if (letter == l.offset_a) axis_word(line, letter, best_a);
    if (letter == l.offset_b) axis_word(line, letter, best_b);
  }
  return end_move(line, feed, next);
}

void FlatProgram::dwell(double seconds) {
  text_ += "G4 P";
  append_number(text_, seconds, 3);
  text_ += '\n';
}

void FlatProgram::end(bool rewind) { text_ += rewind ? "M30\n" : "M2\n"; }

}  // namespace wux::readback
