// The time a GRBL board takes over a tool path, worked out as its planner moves: each move cut
// into blocks at whole steps, arcs into GRBL's chords, each block's speed at its ends held by the
// junction deviation at the corner before it, the look-ahead over the blocks in the buffer, and
// every block run as a trapezoid or a triangle of speed at its axes' acceleration, no step slower
// than its step timer's slowest tick; the motors held $1 ms at each stop and dwells in 50 ms steps.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "readback/reading/gcode_reader.h"
#include "readback/summary/grbl_settings.h"

namespace wux::readback {

// Blocks the planner looks ahead over, the running one among them. The sender is taken to keep
// the buffer full, as a streaming sender does on a file of short lines.
inline constexpr std::size_t kGrblPlannerBlocks = 15;
// Steps a float counts exactly: GRBL's time over a longer block is not its planner's.
inline constexpr std::int64_t kGrblExactSteps = std::int64_t{1} << 24;

class GrblPlanner {
 public:
  explicit GrblPlanner(const GrblSettings& settings = {});

  // Where the tool stands, in mm, before the first move; the machine starts at 0.
  void start_at(const std::array<double, 3>& position);
  // A straight move to target (mm): at rapid, or at feed (mm/min; in inverse time, G93, feed is
  // the move's inverse of its minutes).
  void line(const std::array<double, 3>& target, double feed, bool rapid,
            bool inverse_time = false);
  // An arc in the X-Y plane around (centre_x, centre_y) to target, its Z changing evenly, cut
  // into chords as GRBL cuts it. The radius is that of the start. In inverse time GRBL 1.1 runs
  // each chord at feed times the number of chords, in mm/min; an arc of no chord takes 1/feed
  // minutes as one move.
  void arc(const std::array<double, 3>& target, double centre_x, double centre_y, bool clockwise,
           double feed, bool inverse_time = false);
  // An arc in any plane: its end and centre (mm), the two axes of its plane in the order that
  // makes G03 counter-clockwise (0 X, 1 Y, 2 Z), then the axis across it, which changes evenly.
  struct ArcInPlane {
    std::array<double, 3> target;
    std::array<double, 3> centre;
    std::array<std::size_t, 3> axes;
    // The centre from the start on the plane's two axes as GRBL read it, in single precision;
    // else worked out from centre.
    std::optional<std::array<float, 2>> offset = std::nullopt;
  };
  void arc(const ArcInPlane& arc, bool clockwise, double feed, bool inverse_time = false);
  // What waits for the moves planned so far to end: a dwell, a spindle or coolant change, a
  // program stop or end. The machine stops, holds its motors $1 ms when it moved, then waits
  // the dwell, which GRBL counts in whole steps of 50 ms, rounded up.
  void stop(double dwell_seconds = 0);
  // The pause GRBL makes of a dwell of P seconds, worked out in single precision as it does.
  static double dwell_pause(double p);

  // The time of everything given so far, the moves still in the buffer run out to a stop.
  double seconds();
  // The stops after moves, so far.
  std::uint64_t stops() const { return stops_; }

  // A feed that the slowest step rate made faster than given: the feed asked (mm/min), the
  // speed it ran at, the blocks where it did. Reported by the caller once per file.
  struct FastFeed {
    double feed = 0;
    double floor = 0;
    std::uint64_t blocks = 0;
  };
  const FastFeed& fast_feed() const { return fast_feed_; }
  // The fewest steps a second GRBL's step timer makes: about 30.5.
  static double slowest_step_rate();
  // The most steps of one axis in one block so far.
  std::int64_t longest_steps() const { return longest_steps_; }

 private:
  struct Block {
    double millimetres = 0;        // length at whole steps
    double nominal_sqr = 0;        // the speed it cruises at, squared ((mm/min)²)
    double acceleration = 0;       // mm/min², limited by each axis it moves
    double max_entry_sqr = 0;      // the fastest the corner before it is taken, squared
    double entry_sqr = 0;          // planned entry speed, squared
    double shortest_minutes = 0;   // its steps at the step timer's slowest tick
  };

  // Plans the buffer (its first block's entry is fixed) and runs its first block.
  void run_first();

  GrblSettings settings_;
  std::array<std::int64_t, 3> position_steps_{};
  std::array<double, 3> position_{};     // the last target, mm
  std::array<double, 3> previous_unit_{};
  double previous_nominal_sqr_ = 0;
  bool after_stop_ = true;               // the next block starts from standstill
  std::deque<Block> buffer_;
  double minutes_ = 0;
  double dwell_seconds_ = 0;
  bool ran_since_stop_ = false;
  std::uint64_t stops_ = 0;
  FastFeed fast_feed_;
  std::int64_t longest_steps_ = 0;
};

// The planner fed with the lines of a file as GRBL reads it: its moves in mm, whatever units the
// file is in, axes not yet known taken at 0, where the machine starts.
class GrblTime {
 public:
  explicit GrblTime(const GrblSettings& settings) : planner_(settings) {}
  void observe(const ReadLine& line, const ModalState& state);
  double seconds() { return planner_.seconds(); }
  // Whether a move of more than 2^24 steps was given, whose time GRBL's single precision loses.
  bool beyond_precision() const { return planner_.longest_steps() > kGrblExactSteps; }
  // The lines whose feed the slowest step rate made faster, with the first such feed and its
  // speed (mm/min), as one finding at the first of them; none when there is none.
  std::optional<Diagnostic> fast_feed_finding() const;

 private:
  GrblPlanner planner_;
  std::vector<std::uint64_t> fast_lines_;
};

}  // namespace wux::readback
