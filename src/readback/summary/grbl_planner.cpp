#include "readback/summary/grbl_planner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "readback/readback_text.h"
#include "readback/rules/length_units.h"

namespace wux::readback {

namespace {

constexpr double kSecondsPerMinute = 60;
// A corner this close to straight on is taken at full speed, this close to a reversal from rest.
constexpr double kStraight = 0.999999;
// An arc whose end lies this close to its start angle is a full circle.
constexpr float kSameAngle = 5e-7F;
// GRBL works an arc's chord ends out exactly every this many chords.
constexpr int kArcCorrection = 12;
// The slowest rate a block is planned at, mm/min.
constexpr double kSlowestRate = 1;
constexpr double kNoLimit = std::numeric_limits<double>::infinity();

// The largest value along direction unit that no axis's own limit exceeds.
double axis_limit(const std::array<double, 3>& limits, const std::array<double, 3>& unit) {
  double limit = kNoLimit;
  for (std::size_t axis = 0; axis < 3; ++axis)
    if (unit[axis] != 0) limit = std::min(limit, std::fabs(limits[axis] / unit[axis]));
  return limit;
}

// GRBL's step timer at its slowest: 65535 ticks of its 16 MHz clock, each step eight ticks
// apart at its deepest step smoothing. No step takes longer, so a slower speed runs faster.
constexpr double kSlowestStepSeconds = 8.0 * 65535 / 16e6;
// GRBL counts a dwell in steps of this many seconds.
constexpr float kDwellStep = 0.05F;

// The step a position (mm) stands at, worked out in single precision as GRBL does.
std::int64_t whole_steps(double mm, double steps_per_mm) {
  return std::llround(static_cast<float>(mm) * static_cast<float>(steps_per_mm));
}

// Minutes a block of length l takes from entry speed v0 to exit speed v1 (squares given), at
// most at nominal speed, accelerating and braking at a.
double block_minutes(double l, double v0_sqr, double v1_sqr, double nominal_sqr, double a) {
  double accelerate = (nominal_sqr - v0_sqr) / (2 * a);
  double brake = (nominal_sqr - v1_sqr) / (2 * a);
  double v0 = std::sqrt(v0_sqr);
  double v1 = std::sqrt(v1_sqr);
  if (accelerate + brake <= l) {
    double nominal = std::sqrt(nominal_sqr);
    return (nominal - v0) / a + (nominal - v1) / a + (l - accelerate - brake) / nominal;
  }
  // A triangle: the speed the two slopes meet at.
  double peak = std::sqrt(std::max({(2 * a * l + v0_sqr + v1_sqr) / 2, v0_sqr, v1_sqr}));
  return (peak - v0) / a + (peak - v1) / a;
}

}  // namespace

GrblPlanner::GrblPlanner(const GrblSettings& settings) : settings_(settings) {
  for (double& a : settings_.acceleration) a *= kSecondsPerMinute * kSecondsPerMinute;
}

double GrblPlanner::dwell_pause(double p) {
  // GRBL: ceil(1000 / 50 * seconds) steps of 50 ms, in float.
  float steps = std::ceil(20.0F * static_cast<float>(p));
  return static_cast<double>(steps) * static_cast<double>(kDwellStep);
}

void GrblPlanner::start_at(const std::array<double, 3>& position) {
  position_ = position;
  for (std::size_t axis = 0; axis < 3; ++axis)
    position_steps_[axis] = whole_steps(position[axis], settings_.steps_per_mm[axis]);
}

void GrblPlanner::line(const std::array<double, 3>& target, double feed, bool rapid,
                       bool inverse_time) {
  position_ = target;
  std::array<std::int64_t, 3> steps{};
  std::array<double, 3> unit{};
  bool moves = false;
  double length_sqr = 0;
  std::int64_t step_events = 0;  // the steps of the axis that steps most, one per timer step
  for (std::size_t axis = 0; axis < 3; ++axis) {
    steps[axis] = whole_steps(target[axis], settings_.steps_per_mm[axis]);
    std::int64_t delta = steps[axis] - position_steps_[axis];
    step_events = std::max(step_events, delta < 0 ? -delta : delta);
    moves = moves || delta != 0;
    unit[axis] = static_cast<double>(delta) / settings_.steps_per_mm[axis];
    length_sqr += unit[axis] * unit[axis];
  }
  // A move of no whole step is no block at all: it changes neither the speed nor the corner.
  if (!moves) return;
  position_steps_ = steps;
  longest_steps_ = std::max(longest_steps_, step_events);
  Block block;
  block.millimetres = std::sqrt(length_sqr);
  for (double& u : unit) u /= block.millimetres;
  block.acceleration = axis_limit(settings_.acceleration, unit);
  double rapid_rate = axis_limit(settings_.max_rate, unit);
  if (inverse_time) feed *= block.millimetres;
  double nominal = rapid ? rapid_rate : std::min(feed, rapid_rate);
  nominal = std::max(nominal, kSlowestRate);
  block.nominal_sqr = nominal * nominal;
  block.shortest_minutes =
      kSlowestStepSeconds * static_cast<double>(step_events) / kSecondsPerMinute;
  if (!rapid && nominal * block.shortest_minutes < block.millimetres) {
    if (fast_feed_.blocks == 0) {
      fast_feed_.feed = nominal;
      fast_feed_.floor = block.millimetres / block.shortest_minutes;
    }
    ++fast_feed_.blocks;
  }

  double junction_sqr = 0;
  if (!after_stop_) {
    double cos_theta = 0;
    for (std::size_t axis = 0; axis < 3; ++axis) cos_theta -= previous_unit_[axis] * unit[axis];
    if (cos_theta > kStraight) {
      junction_sqr = 0;  // a reversal: the corner is taken from rest
    } else if (cos_theta < -kStraight) {
      junction_sqr = kNoLimit;  // straight on
    } else {
      std::array<double, 3> turn{};
      double turn_length = 0;
      for (std::size_t axis = 0; axis < 3; ++axis) {
        turn[axis] = unit[axis] - previous_unit_[axis];
        turn_length += turn[axis] * turn[axis];
      }
      turn_length = std::sqrt(turn_length);
      for (double& t : turn) t /= turn_length;
      double turn_acceleration = axis_limit(settings_.acceleration, turn);
      double sin_half = std::sqrt(0.5 * (1 - cos_theta));
      junction_sqr =
          turn_acceleration * settings_.junction_deviation * sin_half / (1 - sin_half);
    }
  }
  block.max_entry_sqr =
      std::min({junction_sqr, block.nominal_sqr, after_stop_ ? 0.0 : previous_nominal_sqr_});
  previous_unit_ = unit;
  previous_nominal_sqr_ = block.nominal_sqr;
  after_stop_ = false;
  if (buffer_.empty()) block.entry_sqr = 0;
  buffer_.push_back(block);
  if (buffer_.size() == kGrblPlannerBlocks) run_first();
}

void GrblPlanner::arc(const std::array<double, 3>& target, double centre_x, double centre_y,
                      bool clockwise, double feed, bool inverse_time) {
  arc({target, {centre_x, centre_y, 0}, {0, 1, 2}}, clockwise, feed, inverse_time);
}

// GRBL 1.1's own chords, in single precision as it works them out: their number from the arc
// tolerance (a 16-bit count), each chord's end turned from the last by the third-order sine and
// cosine of the angle, the exact angle taken every 12th chord.
void GrblPlanner::arc(const ArcInPlane& a, bool clockwise, double feed, bool inverse_time) {
  const auto [first, second, across] = a.axes;
  auto single = [](double v) { return static_cast<float>(v); };
  std::array<float, 3> position{single(position_[0]), single(position_[1]), single(position_[2])};
  const float offset_0 = a.offset ? (*a.offset)[0] : single(a.centre[first]) - position[first];
  const float offset_1 = a.offset ? (*a.offset)[1] : single(a.centre[second]) - position[second];
  const float centre_0 = position[first] + offset_0;
  const float centre_1 = position[second] + offset_1;
  float r_0 = -offset_0;
  float r_1 = -offset_1;
  const float rt_0 = single(a.target[first]) - centre_0;
  const float rt_1 = single(a.target[second]) - centre_1;
  float travel = std::atan2(r_0 * rt_1 - r_1 * rt_0, r_0 * rt_0 + r_1 * rt_1);
  const float full = 2 * std::numbers::pi_v<float>;
  if (clockwise) {
    if (travel >= -kSameAngle) travel -= full;
  } else if (travel <= kSameAngle) {
    travel += full;
  }
  const float radius = std::sqrt(offset_0 * offset_0 + offset_1 * offset_1);
  const float tolerance = single(settings_.arc_tolerance);
  float chords_f = std::floor(std::fabs(0.5F * travel * radius) /
                              std::sqrt(tolerance * (2 * radius - tolerance)));
  // GRBL keeps the count in 16 bits; a NaN or a count beyond them wraps as the PC's conversion
  // does.
  std::uint16_t chords = 0;
  if (chords_f >= 0 && chords_f < 2147483648.0F)
    chords = static_cast<std::uint16_t>(static_cast<std::uint32_t>(chords_f) & 0xffffU);
  if (chords > 0) {
    if (inverse_time) {
      // GRBL 1.1 turns the arc's inverse time into a feed per minute of F times its chords.
      feed *= chords;
      inverse_time = false;
    }
    const float theta = travel / static_cast<float>(chords);
    const float linear = (single(a.target[across]) - position[across]) / static_cast<float>(chords);
    float cos_t = 2.0F - theta * theta;
    const float sin_t = theta * 0.16666667F * (cos_t + 4.0F);
    cos_t *= 0.5F;
    int count = 0;
    for (std::uint16_t i = 1; i < chords; ++i) {
      if (count < kArcCorrection) {
        float r_i = r_0 * sin_t + r_1 * cos_t;
        r_0 = r_0 * cos_t - r_1 * sin_t;
        r_1 = r_i;
        ++count;
      } else {
        float cos_i = std::cos(static_cast<float>(i) * theta);
        float sin_i = std::sin(static_cast<float>(i) * theta);
        r_0 = -offset_0 * cos_i + offset_1 * sin_i;
        r_1 = -offset_0 * sin_i - offset_1 * cos_i;
        count = 0;
      }
      position[first] = centre_0 + r_0;
      position[second] = centre_1 + r_1;
      position[across] += linear;
      line({position[0], position[1], position[2]}, feed, false);
    }
  }
  line(a.target, feed, false, inverse_time);
}

void GrblPlanner::stop(double dwell_seconds) {
  while (!buffer_.empty()) run_first();
  after_stop_ = true;
  if (ran_since_stop_) ++stops_;
  ran_since_stop_ = false;
  dwell_seconds_ += dwell_seconds;
}

// The motors are held at every stop but the last, after which the time ends.
double GrblPlanner::seconds() {
  stop();
  double holds = stops_ > 1 ? static_cast<double>(stops_ - 1) * settings_.idle_hold_ms / 1000.0 : 0;
  return minutes_ * kSecondsPerMinute + dwell_seconds_ + holds;
}

// The plan over the buffer: backward from a stop after its last block, each entry as fast as
// the block can still brake from; then forward from the first block's fixed entry, each entry as
// fast as the block before can reach. The first block then runs from its entry to the next's.
void GrblPlanner::run_first() {
  std::size_t n = buffer_.size();
  double next_entry = 0;
  for (std::size_t k = n; k-- > 1;) {
    Block& b = buffer_[k];
    b.entry_sqr = std::min(b.max_entry_sqr, next_entry + 2 * b.acceleration * b.millimetres);
    next_entry = b.entry_sqr;
  }
  for (std::size_t k = 1; k < n; ++k) {
    const Block& before = buffer_[k - 1];
    buffer_[k].entry_sqr = std::min(
        buffer_[k].entry_sqr, before.entry_sqr + 2 * before.acceleration * before.millimetres);
  }
  const Block& first = buffer_.front();
  double exit_sqr = n > 1 ? buffer_[1].entry_sqr : 0;
  // No step takes longer than the step timer's slowest tick: a block planned slower than that
  // runs in its steps at that tick.
  minutes_ += std::min(block_minutes(first.millimetres, first.entry_sqr, exit_sqr,
                                     first.nominal_sqr, first.acceleration),
                       first.shortest_minutes);
  buffer_.pop_front();
  ran_since_stop_ = true;
}

double GrblPlanner::slowest_step_rate() { return 1 / kSlowestStepSeconds; }

std::optional<Diagnostic> GrblTime::fast_feed_finding() const {
  if (fast_lines_.empty()) return std::nullopt;
  const GrblPlanner::FastFeed& fast = planner_.fast_feed();
  // The lines as runs: "5, 7-9".
  std::string lines;
  constexpr std::size_t kRunsShown = 8;
  std::size_t runs = 0;
  for (std::size_t i = 0; i < fast_lines_.size();) {
    std::size_t j = i;
    while (j + 1 < fast_lines_.size() && fast_lines_[j + 1] == fast_lines_[j] + 1) ++j;
    if (runs < kRunsShown) {
      // Appended a piece at a time: g++ 12 at -O3 warns falsely (-Wrestrict) on "," + ...
      if (runs) lines += ", ";
      lines += std::to_string(fast_lines_[i]);
      if (j > i) {
        lines += '-';
        lines += std::to_string(fast_lines_[j]);
      }
    }
    ++runs;
    i = j + 1;
  }
  if (runs > kRunsShown) {
    lines += " and ";
    lines += std::to_string(runs - kRunsShown);
    lines += " more runs";
  }
  std::string text = "a feed of " + decimal_text(fast.feed) + " mm/min runs at " +
                     decimal_text(fast.floor) + " mm/min: GRBL's step timer makes no fewer than " +
                     decimal_text(GrblPlanner::slowest_step_rate(), 1) +
                     " steps a second, so a slower feed runs faster than asked (" +
                     std::to_string(fast_lines_.size()) +
                     (fast_lines_.size() == 1 ? " line: " : " lines: ") + lines + ")";
  return Diagnostic{fast_lines_.front(),
                    Rule::feed_below_step_rate,
                    text,
                    {{"feed_mm_min", fast.feed},
                     {"runs_at_mm_min", fast.floor},
                     {"lines", static_cast<double>(fast_lines_.size())}},
                    {}};
}

void GrblTime::observe(const ReadLine& line, const ModalState& state) {
  std::uint64_t fast_before = planner_.fast_feed().blocks;
  // GRBL changes the spindle and coolant and dwells before the line's move, and stops or ends
  // the program after it.
  if (line.waits) planner_.stop(GrblPlanner::dwell_pause(line.dwell_seconds));
  if (line.move) {
    const Move& move = *line.move;
    double to_mm = state.millimetres ? 1 : kMillimetresPerInch;
    auto mm = [&](double value) { return std::isnan(value) ? 0 : value * to_mm; };
    std::array<double, 3> from{mm(move.from.x), mm(move.from.y), mm(move.from.z)};
    std::array<double, 3> target{mm(move.to.x), mm(move.to.y), mm(move.to.z)};
    std::optional<std::array<float, 2>> offset;
    if (line.single_set) {
      // Where GRBL itself has the tool, in its single precision.
      for (std::size_t axis = 0; axis < 3; ++axis) {
        from[axis] = line.single_from[axis];
        target[axis] = line.single_to[axis];
      }
      offset = line.single_offset;
    }
    planner_.start_at(from);
    bool inverse = move.feed_mode == FeedMode::inverse_time;
    switch (move.motion) {
      case Motion::rapid:
        planner_.line(target, 0, true);
        break;
      case Motion::line:
        planner_.line(target, inverse ? move.feed : move.feed * to_mm, false, inverse);
        break;
      case Motion::clockwise:
      case Motion::counter_clockwise:
        // The plane's two axes in the order that makes G03 counter-clockwise, and the one across.
        planner_.arc({target,
                      {mm(move.centre_x), mm(move.centre_y), mm(move.centre_z)},
                      move.plane == Plane::xy   ? std::array<std::size_t, 3>{0, 1, 2}
                      : move.plane == Plane::zx ? std::array<std::size_t, 3>{2, 0, 1}
                                                : std::array<std::size_t, 3>{1, 2, 0},
                      offset},
                     move.motion == Motion::clockwise, inverse ? move.feed : move.feed * to_mm,
                     inverse);
        break;
    }
  }
  if (planner_.fast_feed().blocks > fast_before) fast_lines_.push_back(line.number);
  if (line.waits_after_move) planner_.stop();
}

}  // namespace wux::readback
