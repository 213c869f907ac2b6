#include "readback/reading/motion_moves.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "readback/readback_text.h"
#include "readback/reading/move_geometry.h"
#include "readback/rules/length_units.h"

namespace wux::readback {

namespace {

// A cut's motion code in tenths: G01, G02 or G03.
int cut_code(Motion motion) {
  return motion == Motion::line ? 10 : motion == Motion::clockwise ? 20 : 30;
}

// Where an axis word sends its axis: from the program's origin `zero`, by G91 from where it
// stands, or by G53 to that point on the machine's own axes. No word leaves it where it is.
// In diameter mode (G07) an X word is a diameter: `scale` is then one half.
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

// What a move takes of the modes in effect: its feed and how it is read, the spindle's speed and
// whether it turns.
void take_modes(const ModalState& state, Move& move) {
  move.feed = state.feed;
  move.feed_mode = state.feed_mode;
  move.spindle_speed = state.spindle_speed;
  move.spindle_on = state.spindle_on;
}

bool is_arc(std::optional<Motion> motion) {
  return motion == Motion::clockwise || motion == Motion::counter_clockwise;
}

}  // namespace

struct MotionMoves::AxisUse {
  bool axes;          // the line names an axis
  bool arc;           // the motion in effect is an arc
  bool home;          // G28, G30
  bool origin;        // G92, G52
  bool offsets;       // G10
  bool length;        // G43.1: the axis words are the tool's offsets
  bool centre_words;  // I, J, K or R read as an arc's centre
  bool full_circle;   // G02 or G03 with centre offsets and no axis word
  bool motion_axes;   // a motion code other than G80 on the line
  bool machine;       // G53
  const GCode* motion;
};

[[gnu::always_inline]] inline
MotionMoves::AxisUse MotionMoves::axis_use(const LineWords& sorted, const ModalState& next) const {
  auto given = [&](char letter) { return sorted.given(letter); };
  AxisUse use{};
  use.axes = sorted.axes();
  use.arc = is_arc(next.motion);
  use.home = sorted.has(GAction::home) || sorted.has(GAction::home_second);
  use.origin = sorted.has(GAction::set_origin) || sorted.has(GAction::local_origin);
  use.offsets = sorted.has(GAction::set_offsets);
  // G43.1 takes the axis words as the tool's offsets; only a motion code on its own line moves by
  // them too.
  use.length = sorted.has(GAction::length_dynamic);
  // G10 L2 reads R as the system's turn, not as an arc's radius.
  // G05.1 reads I and J as its control point, G33 and G33.1 K as the way moved in a turn.
  use.centre_words = !(next.special == 51 || next.special == 330 || next.special == 331) &&
                     (given('I') || given('J') || given('K') || (given('R') && !use.offsets));
  use.motion = sorted.g(GGroup::motion);
  use.full_circle = use.arc && !use.axes && !use.home && !use.origin && !given('R') &&
                    use.centre_words && use.motion &&
                    (use.motion->action == GAction::clockwise ||
                     use.motion->action == GAction::counter_clockwise);
  use.motion_axes = use.motion && use.motion->action != GAction::motion_off;
  use.machine = sorted.has(GAction::machine_coordinates);
  return use;
}

bool MotionMoves::next_move(const LineWords& sorted, const ModalState& current, ModalState& next) {
  if (sorted.has(GAction::nurbs_start)) nurbs_change_.restart = true;
  if (next.cycle != 0 && sorted.axes())
    return cycle_moves(sorted, current, next) && end_of_program(sorted, next);
  // A lathe cycle is taken and not followed: the tool stands where it began, and the summary
  // says its moves are left out.
  if (sorted.has(GAction::lathe_cycle)) return end_of_program(sorted, next);
  if (sorted.has(GAction::nurbs_end))
    return nurbs_moves(current, next) && end_of_program(sorted, next);
  if (sorted.has(GAction::canned_cycle)) {
    return result_.refuse(Rule::cycle_without_axes,
                          sorted.g_word(GGroup::motion)->text() +
                              " with no axis word: a canned cycle needs its hole");
  }
  AxisUse use = axis_use(sorted, next);
  if (!axis_checks(sorted, next, use)) return false;
  offsets_.shift_codes(sorted, next);
  // The move is made in its place on the line, and taken off again where the line makes none.
  Move& move = result_.line.move.emplace();
  move.from = current.position;
  move.to = current.position;
  place_axis(sorted.given('X'), move.to.x, next.origin.x, use.machine, next.incremental,
             next.diameter_mode ? 0.5 : 1);
  place_axis(sorted.given('Y'), move.to.y, next.origin.y, use.machine, next.incremental);
  place_axis(sorted.given('Z'), move.to.z, next.origin.z, use.machine, next.incremental);
  take_modes(next, move);
  if (!placed_move(sorted, current, next, use, move)) return false;
  if (use.origin || use.offsets) offsets_.place_origin(next);
  return end_of_program(sorted, next);
}

// The refusals of the axis words' use before any move is made.
[[gnu::always_inline]] inline
bool MotionMoves::axis_checks(const LineWords& sorted, const ModalState& next, const AxisUse& use) {
  bool non_modal_axes = use.home || use.origin || use.offsets;
  if (use.centre_words && (!use.arc || (!use.axes && !use.full_circle) || non_modal_axes)) {
    return result_.refuse(Rule::centre_without_arc,
                          "I, J, K and R are read only with the end point of an arc (G02, G03)");
  }
  if (non_modal_axes && use.motion_axes) {
    return result_.refuse(Rule::two_codes_use_axes,
                          sorted.g_word(GGroup::non_modal)->text() + " and " +
                              sorted.g_word(GGroup::motion)->text() +
                              " on one line both take the axis words");
  }
  if (use.origin && !use.axes) {
    return result_.refuse(Rule::origin_without_axes,
                          sorted.g_word(GGroup::non_modal)->text() + " needs an axis word");
  }
  if (use.machine && next.incremental) {
    return result_.refuse(Rule::code_misused,
                          "G53 cannot be used in incremental distance mode (G91)");
  }
  // G53 is read with G00 or G01: on its line, or in effect when the line names an axis (with
  // no axis word, `G53 G00` moves nothing).
  std::optional<Motion> g53_motion = use.motion_axes || use.axes ? next.motion : std::nullopt;
  if (use.machine && g53_motion != Motion::rapid && g53_motion != Motion::line)
    return result_.refuse(Rule::code_misused, "G53 is read only with G00 or G01 in effect");
  return true;
}

// What the line does with the point its axis words give: the program's zero moved (G92, G52),
// a coordinate system's zero set (G10), a move through a stored point (G28, G30), or a move of
// the motion in effect; `move` is taken off the line where it makes none.
[[gnu::always_inline]] inline
bool MotionMoves::placed_move(const LineWords& sorted, const ModalState& current,
                              ModalState& next, const AxisUse& use, Move& move) {
  if (use.origin) {
    result_.line.move.reset();
    offsets_.set_shift(sorted, current.position, next);
  } else if (use.offsets) {
    result_.line.move.reset();
    return offsets_.set_offsets(sorted, current.position, next);
  } else if (use.home) {
    home_moves(sorted, next, move);
  } else if (!use.axes && !use.full_circle && use.motion && use.motion->action == GAction::line &&
             next.feed_mode != FeedMode::inverse_time && next.feed == 0 &&
             profile_.zero_feed_refused) {
    // G01 with no axis word moves nothing, and yet its feed rate is held to (which refuses it).
    result_.line.move.reset();
    return feed_for(sorted, next, cut_code(Motion::line));
  } else if ((use.axes || use.full_circle) && !(use.length && !use.motion_axes)) {
    if (!next.motion) {
      return result_.refuse(Rule::axes_without_motion,
                            "X, Y or Z with no motion code in effect (G00 or G01 first)");
    }
    move.motion = *next.motion;
    if (use.arc && !arc_centre(sorted, next, move)) return false;
    if (next.special != 0) return special_move(sorted, next, move);
    if (move.motion != Motion::rapid && !feed_for(sorted, next, cut_code(move.motion)))
      return false;
    next.position = move.to;
  } else {
    result_.line.move.reset();
  }
  return true;
}

// G28, G30: a rapid to the point given, then on to the stored point (G28.1, G30.1, the parameter
// file; else the machine's zero); with no axis word every axis goes there at once.
void MotionMoves::home_moves(const LineWords& sorted, ModalState& next, Move& move) {
  move.motion = Motion::rapid;
  Move on = move;
  on.from = move.to;
  const Position& stored = offsets_.stored_point(!sorted.has(GAction::home));
  if (!sorted.axes()) {
    on.to = stored;
    result_.line.move.reset();
  } else {
    if (sorted.given('X')) on.to.x = stored.x;
    if (sorted.given('Y')) on.to.y = stored.y;
    if (sorted.given('Z')) on.to.z = stored.z;
  }
  result_.line.second_move = on;
  next.position = on.to;
}

// The centre of an arc from I, J, K or R, in the plane in effect.
bool MotionMoves::arc_centre(const LineWords& sorted, const ModalState& next, Move& move) {
  auto given = [&](char letter) { return sorted.given(letter); };
  Plane plane = next.plane;
  move.plane = plane;
  Position from = move.from;
  char first_axis = plane == Plane::xy ? 'X' : plane == Plane::zx ? 'Z' : 'Y';
  char second_axis = plane == Plane::xy ? 'Y' : plane == Plane::zx ? 'X' : 'Z';
  // With only an axis across the plane an arc given by its centre makes whole turns back over
  // its start, as a helix; given by R it has no end in its plane.
  if (!given(first_axis) && !given(second_axis) && sorted.axes() && given('R')) {
    return result_.refuse(Rule::arc_without_end, std::string("arc with no end point in ") +
                                                     first_axis + " or " + second_axis);
  }
  char first_offset = plane == Plane::xy ? 'I' : plane == Plane::zx ? 'K' : 'J';
  char second_offset = plane == Plane::xy ? 'J' : plane == Plane::zx ? 'I' : 'K';
  const Word* r = given('R');
  bool offsets = given(first_offset) || given(second_offset);
  if (r && offsets) return result_.refuse(Rule::arc_with_r_and_ij, "arc with both R and I, J");
  Position centre = from;
  if (r) {
    if (!r_centre(sorted, next, move, centre)) return false;
  } else if (offsets) {
    auto at = [&](char letter, double start, double origin) {
      double value = given(letter) ? given(letter)->value : 0;
      return next.centre_absolute ? value + origin : start + value;
    };
    Position origin = next.origin;
    first_of(plane, centre) = at(first_offset, first_of(plane, from), first_of(plane, origin));
    second_of(plane, centre) = at(second_offset, second_of(plane, from), second_of(plane, origin));
  } else {
    return result_.refuse(Rule::arc_without_centre,
                          plane == Plane::xy   ? "arc with no centre (I and J)"
                          : plane == Plane::zx ? "arc with no centre (I and K)"
                                               : "arc with no centre (J and K)");
  }
  move.centre_x = centre.x;
  move.centre_y = centre.y;
  move.centre_z = centre.z;
  if (const Word* p = given('P')) move.turns = static_cast<int>(std::min(p->value, 1e6));
  return true;
}

// The centre of an arc given by its radius R, on the side R's sign and the turn choose.
bool MotionMoves::r_centre(const LineWords& sorted, const ModalState& next, const Move& move,
                           Position& centre) {
  const Word* r = sorted.given('R');
  Plane plane = next.plane;
  Position from = move.from;
  Position to = move.to;
  double a0 = first_of(plane, from), b0 = second_of(plane, from);
  double da = first_of(plane, to) - a0;
  double db = second_of(plane, to) - b0;
  double chord = std::hypot(da, db);
  if (chord == 0)
    return result_.refuse(Rule::r_arc_closed, "an arc given by R cannot end where it starts");
  double half = chord / 2;
  double radius = std::fabs(r->value);
  double short_by = profile_.arc.r_short_inch * (next.millimetres ? kMillimetresPerInch : 1);
  if (radius < half - short_by && radius < half * (1 - 1e-12)) {
    return result_.refuse(Rule::radius_too_small,
                          "radius " + r->text() + " too small for the end point");
  }
  double offset = std::sqrt(std::max(0.0, radius * radius - half * half));
  double side = (move.motion == Motion::clockwise ? 1 : -1) * (r->value > 0 ? 1 : -1);
  first_of(plane, centre) = a0 + da / 2 + side * offset * db / chord;
  second_of(plane, centre) = b0 + db / 2 - side * offset * da / chord;
  return true;
}

// Whether the controller takes a cut by the G code of `tenths` (G01, G81...) at the feed in
// effect. The code's name is made only for a finding.
bool MotionMoves::feed_refusal(const LineWords& sorted, const ModalState& next, int tenths) {
  auto code = [tenths] { return code_name('G', tenths); };
  if (next.feed_mode == FeedMode::inverse_time) {
    if (!sorted.given('F')) {
      return result_.refuse(Rule::inverse_time_without_feed,
                            code() + " in inverse time (G93) needs an F word on its line");
    }
    // The interpreter plans it, at no speed: its time is not counted.
    if (next.feed == 0) {
      result_.warn(Rule::inverse_time_zero_feed,
                   code() + " in inverse time (G93) at F0: the move has no speed, and no time is "
                            "counted for it");
    }
    return true;
  }
  if (next.feed_mode == FeedMode::per_revolution && next.spindle_speed == 0) {
    return result_.refuse(Rule::feed_per_rev_without_speed,
                          code() + " in feed per revolution (G95) while the spindle speed is zero "
                                   "(S0)");
  }
  if (next.feed > 0) return true;
  if (!next.feed_given) {
    return result_.refuse(Rule::zero_feed, "cannot cut (" + code() + ") before any feed rate "
                                           "(F): the feed rate is zero");
  }
  return result_.refuse(Rule::zero_feed, "cannot cut (" + code() + ") at a feed rate of zero (F0)");
}

// M2, M30, or M99 in the main program: the program ends, the spindle stops.
[[gnu::always_inline]] inline
bool MotionMoves::end_of_program(const LineWords& sorted, ModalState& next) {
  if (const MCode* stop = sorted.m(MGroup::stop)) {
    if (stop->action == MAction::end || stop->action == MAction::end_and_rewind) {
      result_.line.ends_program = true;
      next.ended = true;
      next.spindle_on = false;
    }
  }
  const MCode* sub = sorted.m(MGroup::subprogram);
  // M98 runs a subprogram O<P> ... M99 that the interpreter looks for in the whole file; this
  // reader reads the file once, in order, and follows none of them.
  if (sub && sub->action == MAction::subprogram_call) {
    const Word* p = sorted.given('P');
    std::string label = p ? p->text().substr(1) : std::string("?");
    return result_.refuse(Rule::sub_unknown, "M98 P" + label + ": the subprogram O" + label +
                                                 " is not followed (M98 subprograms are not read)");
  }
  // M99 in the main program starts it again: what follows it is never read.
  if (sub && sub->action == MAction::subprogram_return) {
    result_.line.ends_program = true;
    next.ended = true;
  }
  return true;
}

// Polar coordinates: '@' the distance and '^' the angle (degrees) about the program's zero, in
// place of X and Y; in G91 each adds to the distance and angle of where the tool stands.
bool MotionMoves::polar_words(LineWords& sorted, const ModalState& current,
                              const ModalState& next) {
  if (sorted.given('X') || sorted.given('Y'))
    return result_.refuse(Rule::code_misused,
                          "X and Y cannot be given with polar coordinates (@, ^)");
  const Word* at = sorted.given('@');
  const Word* turn = sorted.given('^');
  double x = known(current.position.x - next.origin.x);
  double y = known(current.position.y - next.origin.y);
  double distance = std::hypot(x, y);
  if (distance == 0 && !turn && !next.incremental) {
    return result_.refuse(Rule::code_misused,
                          "polar coordinates at the program's zero need ^, the angle");
  }
  if (next.incremental && distance == 0) {
    return result_.refuse(Rule::code_misused, "polar coordinates in G91 have no angle to add to "
                                              "at the program's zero");
  }
  double angle = std::atan2(y, x) * 180 / std::numbers::pi;
  if (at) distance = next.incremental ? distance + at->value : at->value;
  if (turn) angle = next.incremental ? angle + turn->value : turn->value;
  double radians = angle * std::numbers::pi / 180;
  double to_x = distance * std::cos(radians), to_y = distance * std::sin(radians);
  std::string_view written = at ? at->written : turn->written;
  polar_words_[0] = {'X', next.incremental ? to_x - x : to_x, written};
  polar_words_[1] = {'Y', next.incremental ? to_y - y : to_y, written};
  sorted.by_letter[letter_index('X')] = &polar_words_[0];
  sorted.by_letter[letter_index('Y')] = &polar_words_[1];
  sorted.letters |= letter_bit('X') | letter_bit('Y');
  return true;
}

bool MotionMoves::each_within_travel(const ModalState& next) {
  // The controller stops at a move past its travel: the line is refused, and reading stops.
  bool within = true;
  auto hold = [&](const Move& move) { within = within && move_within_travel(move, next); };
  for_each_move(result_.line, hold);
  for (const ReadLine& more : result_.queued) for_each_move(more, hold);
  if (!within) result_.stop_reading = true;
  return within;
}

// Whether a move's end stays within each axis's travel (MIN_LIMIT, MAX_LIMIT, in the machine's
// units, on its own axes); else the line is refused, naming the axis.
bool MotionMoves::move_within_travel(const Move& move, const ModalState& state) {
  double to_file = modal_.table_to_file(state.millimetres);
  // The tool's length (G43, G43.1) lifts the spindle above the tip the path follows.
  const double ends[3] = {move.to.x, move.to.y, move.to.z + state.tool_length};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    double at = ends[axis];
    double low = axes_[axis].min_limit * to_file, high = axes_[axis].max_limit * to_file;
    if (std::isnan(at) || (at >= low - 1e-9 && at <= high + 1e-9)) continue;
    char name = static_cast<char>('X' + axis);
    bool below = at < low;
    std::string length = axis == 2 && state.tool_length != 0
                             ? " (the tool's length " + decimal_text(state.tool_length) +
                                   " included)"
                             : std::string();
    result_.refuse(Rule::beyond_travel,
                   std::string("the move goes past the machine's travel in ") + name + ": " +
                       name + " " + decimal_text(at) + length + " is " +
                       (below ? "below its MIN_LIMIT " : "above its MAX_LIMIT ") +
                       decimal_text(below ? low : high) + "; the controller stops here",
                   {{"axis", static_cast<double>(axis)}, {"position", at},
                    {"limit", below ? low : high}});
    return false;
  }
  return true;
}

// The moves of a motion code made of straight lines, `move` made to its end point: G05.1 as
// chords of its spline, G33 in step with the spindle, G33.1 in and back out, G38.2 to G38.5 at
// feed to the end point given.
bool MotionMoves::special_move(const LineWords& sorted, ModalState& next, Move& move) {
  move.motion = Motion::line;
  int code = next.special;
  if (code == 51) return spline_moves(sorted, next, move);
  if (code == 52) return nurbs_point(sorted, next, move);
  if (code == 330 || code == 331) return thread_move(sorted, next, move);
  return probe_move(sorted, next, move);
}

// G33 and G33.1: K the way moved in a turn of the spindle.
bool MotionMoves::thread_move(const LineWords& sorted, ModalState& next, Move& move) {
  int code = next.special;
  const Word* k = sorted.given('K');
  if (!k || !(k->value > 0)) {
    return result_.refuse(Rule::code_misused, code_name('G', code) + " needs K, the way moved "
                                                                     "in a turn of the spindle, "
                                                                     "above zero");
  }
  if (!next.spindle_on || next.spindle_speed <= 0) {
    return result_.refuse(Rule::cycle_without_spindle,
                          code_name('G', code) + " needs the spindle turning (M3 or M4, and S)");
  }
  move.feed_mode = FeedMode::per_revolution;
  move.feed = k->value;
  if (code == 331) {
    // In to the end point and back out again at the same pitch.
    Move out = move;
    out.from = move.to;
    out.to = move.from;
    result_.line.second_move = out;
    return true;
  }
  next.position = move.to;
  return true;
}

// G38.2 to G38.5.
bool MotionMoves::probe_move(const LineWords& sorted, ModalState& next, Move& move) {
  int code = next.special;
  if (!feed_for(sorted, next, code)) return false;
  // The interpreter refuses a G38.2 that would not move.
  double scale = next.millimetres ? kMillimetresPerInch : 1;
  bool start_known = !std::isnan(move.from.x + move.from.y + move.from.z);
  if (code == 382 && start_known && move_length(move) < 0.0001 * scale) {
    return result_.refuse(Rule::code_misused,
                          code_name('G', code) + ": the start point is the end point");
  }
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
  ParameterStore& parameters = parameters_.store();
  parameters.set_numbered(5061, known(stop.x - next.origin.x));
  parameters.set_numbered(5062, known(stop.y - next.origin.y));
  parameters.set_numbered(5063, known(stop.z - next.origin.z));
  parameters.set_numbered(5070, 0);
  return true;
}

double MotionMoves::chord_tolerance(const ModalState& next) const {
  return chord_tolerance_ > 0 ? chord_tolerance_
                              : (next.millimetres ? kMillimetresPerInch : 1) * 0.125 / 100;
}

// G05.1: the quadratic spline from where the tool stands to the end point, its control point
// at I, J from the start, cut into chords that keep within the tolerance of it.
bool MotionMoves::spline_moves(const LineWords& sorted, ModalState& next, Move& move) {
  if (next.plane != Plane::xy)
    return result_.refuse(Rule::code_misused, "G05.1 is read only in the XY plane (G17)");
  const Word* i = sorted.given('I');
  const Word* j = sorted.given('J');
  // Its row needs I and J, the control point, on every line of it.
  const GCode* spline = find_g_code(profile_, next.special);
  if (spline && (spline->needs & ~sorted.letters))
    return result_.refuse(Rule::arc_without_centre, "G05.1 needs I and J, its control point");
  if (!feed_for(sorted, next, 51)) return false;
  Position start = move.from, end = move.to;
  if (std::isnan(start.x) || std::isnan(start.y)) {
    next.position = end;
    return true;  // from an unknown start, one move that is not measured
  }
  double cx = start.x + (i ? i->value : 0), cy = start.y + (j ? j->value : 0);
  // A quadratic's chords of n even steps stray at most |P0 - 2 P1 + P2| / (4 n^2) from it.
  double bend = std::hypot(start.x - 2 * cx + end.x, start.y - 2 * cy + end.y);
  double tolerance = chord_tolerance(next);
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

void MotionMoves::chord_moves(const Move& made, Position from,
                              const std::vector<Position>& points) {
  Move model = made;
  for (std::size_t n = 0; n < points.size(); ++n) {
    Move& chord = n == 0 ? result_.line.move.emplace(model)
                         : result_.queued.emplace_back().move.emplace(model);
    if (n > 0) {
      result_.queued.back().number = result_.number;
      result_.queued.back().has_command = true;
    }
    chord.from = from;
    chord.to = points[n];
    from = points[n];
  }
}

// A control point of the G05.2 block: X and Y, both, and P, its weight (on the G05.2 line
// itself 1 unless given; L there the order). Nothing moves until G05.3.
bool MotionMoves::nurbs_point(const LineWords& sorted, ModalState& next, Move& move) {
  const Word* p = sorted.given('P');
  bool opening = sorted.has(GAction::nurbs_start);
  if (!sorted.given('X') || !sorted.given('Y'))
    return result_.refuse(Rule::code_misused, "a control point of G05.2 needs both X and Y");
  if (!opening && !(p && p->value > 0)) {
    return result_.refuse(Rule::code_misused,
                          "a control point of G05.2 needs P, its weight, above zero");
  }
  NurbsChange& change = nurbs_change_;
  if (opening) {
    if (!feed_for(sorted, next, 52)) return false;
    const Word* l = sorted.given('L');
    change.order = l ? static_cast<int>(std::clamp(l->value, 2.0, 64.0)) : 3;
    change.first_given = true;
    change.first = move.from;
  }
  std::size_t held = change.restart ? (change.first_given ? 1 : 0) : nurbs_points_.size();
  if (held >= kMostKeptLines) {
    return result_.refuse(Rule::program_too_long, "a G05.2 block of more than " +
                                                      std::to_string(kMostKeptLines) + " points");
  }
  change.point_given = true;
  change.point = move.to;
  change.weight = p && p->value > 0 ? p->value : 1;
  result_.line.move.reset();
  next.position = move.to;
  return true;
}

void MotionMoves::change_nurbs() {
  const NurbsChange& change = nurbs_change_;
  if (change.restart) {
    nurbs_points_.clear();
    nurbs_weights_.clear();
    if (change.first_given) {
      nurbs_order_ = change.order;
      nurbs_points_.push_back(change.first);
      nurbs_weights_.push_back(1);
    }
  }
  if (change.point_given) {
    nurbs_points_.push_back(change.point);
    nurbs_weights_.push_back(change.weight);
  }
}

bool MotionMoves::nurbs_moves(const ModalState& current, ModalState& next) {
  if (current.special != 52)
    return result_.refuse(Rule::code_misused, "G05.3 with no G05.2 block open");
  // A G05.2 on the line itself has emptied the block.
  std::size_t n = nurbs_change_.restart ? 0 : nurbs_points_.size();
  auto k = static_cast<std::size_t>(nurbs_order_);
  next.motion.reset();
  next.special = 0;
  if (n < k) {
    return result_.refuse(Rule::code_misused,
                          "G05.2 needs at least as many control points as its order L");
  }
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
        for (std::size_t c = 0; c < 4; ++c) d[j][c] = (1 - a) * d[j - 1][c] + a * d[j][c];
      }
    }
    return Position{d[k - 1][0] / d[k - 1][3], d[k - 1][1] / d[k - 1][3],
                    std::isnan(start.z) ? start.z : d[k - 1][2] / d[k - 1][3]};
  };
  double tolerance = chord_tolerance(next);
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
