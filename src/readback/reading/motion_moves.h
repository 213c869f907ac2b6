// Motion and cycles: the moves a line makes in the modes it leaves (lines, arcs, G28 and G30,
// polar coordinates, splines and NURBS as chords, threads, probes, canned cycles), the feed each
// cut needs, the program's end, and the machine's travel that every move is held to.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "readback/reading/coordinate_offsets.h"
#include "readback/reading/line_result.h"
#include "readback/reading/machine_ini.h"
#include "readback/reading/modal_state.h"
#include "readback/reading/word_checks.h"
#include "readback/rules/controller_profile.h"

namespace wux::readback {

struct CycleRequest;
struct CycleStep;

class MotionMoves {
 public:
  MotionMoves(const ControllerProfile& profile, LineResult& result, CoordinateOffsets& offsets,
              const ModalCodes& modal, ReadableParameters& parameters)
      : profile_(profile), result_(result), offsets_(offsets), modal_(modal),
        parameters_(parameters) {}

  // How far a spline's chords may stray from it, in file units; 0 for the default tool's
  // hundredth.
  void set_chord_tolerance(double tolerance) { chord_tolerance_ = tolerance; }
  // The machine's axes and whether their travel is known.
  void set_travel(const MachineIni& machine) {
    axes_ = machine.axes;
    travel_ = machine.travel_given;
  }

  // Polar coordinates: '@' and '^' read as the X and Y words they give, put in `sorted`.
  bool polar_axes(LineWords& sorted, const ModalState& current, const ModalState& next) {
    constexpr std::uint32_t polar = letter_bit('@') | letter_bit('^');
    return !(sorted.letters & polar) || polar_words(sorted, current, next);
  }
  // The moves the line makes from `current` in the modes `next` worked out, the origin it sets,
  // and the program end; false when the line is refused.
  bool next_move(const LineWords& sorted, const ModalState& current, ModalState& next);
  // Whether every move of the line, and those queued after it, stays within the machine's
  // travel (always, where it is not known); else the line is refused.
  bool within_travel(const ModalState& next) { return !travel_ || each_within_travel(next); }

  // A new line; and what it set of a NURBS block, once it takes effect.
  void begin_line() { nurbs_change_ = NurbsChange{}; }
  void commit() {
    if (nurbs_change_.restart || nurbs_change_.point_given) change_nurbs();
  }

 private:
  bool polar_words(LineWords& sorted, const ModalState& current, const ModalState& next);
  bool each_within_travel(const ModalState& next);
  void change_nurbs();
  // What the line's codes make of its axis words.
  struct AxisUse;
  AxisUse axis_use(const LineWords& sorted, const ModalState& next) const;
  bool axis_checks(const LineWords& sorted, const ModalState& next, const AxisUse& use);
  bool placed_move(const LineWords& sorted, const ModalState& current, ModalState& next,
                   const AxisUse& use, Move& move);
  void home_moves(const LineWords& sorted, ModalState& next, Move& move);
  bool axis_move(const LineWords& sorted, ModalState& next, Move& move);
  bool arc_centre(const LineWords& sorted, const ModalState& next, Move& move);
  bool r_centre(const LineWords& sorted, const ModalState& next, const Move& move,
                Position& centre);
  bool feed_for(const LineWords& sorted, const ModalState& next, int tenths) {
    // Most cuts are at a feed per minute above zero.
    return !profile_.zero_feed_refused ||
           (next.feed_mode == FeedMode::per_minute && next.feed > 0) ||
           feed_refusal(sorted, next, tenths);
  }
  bool feed_refusal(const LineWords& sorted, const ModalState& next, int tenths);
  bool end_of_program(const LineWords& sorted, ModalState& next);
  bool special_move(const LineWords& sorted, ModalState& next, Move& move);
  bool thread_move(const LineWords& sorted, ModalState& next, Move& move);
  bool probe_move(const LineWords& sorted, ModalState& next, Move& move);
  bool spline_moves(const LineWords& sorted, ModalState& next, Move& move);
  bool nurbs_point(const LineWords& sorted, ModalState& next, Move& move);
  bool nurbs_moves(const ModalState& current, ModalState& next);
  double chord_tolerance(const ModalState& next) const;
  // Hands out the chords of a curve from `from` through `points` as the line's moves, the
  // first on the line and the others after it.
  void chord_moves(const Move& made, Position from, const std::vector<Position>& points);
  bool cycle_moves(const LineWords& sorted, const ModalState& current, ModalState& next);
  bool cycle_request(const LineWords& sorted, const ModalState& current, ModalState& next,
                     CycleRequest& q);
  bool cycle_words(const LineWords& sorted, const ModalState& next, CycleRequest& q);
  void hand_out(const std::vector<CycleStep>& steps, ModalState& next);
  bool move_within_travel(const Move& move, const ModalState& state);

  const ControllerProfile& profile_;
  LineResult& result_;
  CoordinateOffsets& offsets_;
  const ModalCodes& modal_;
  ReadableParameters& parameters_;
  double chord_tolerance_ = 0;
  std::array<MachineAxis, 3> axes_{};
  bool travel_ = false;          // the machine's travel is known: moves are held to it
  Word polar_words_[2]{};        // the X and Y that a line's polar coordinates give
  // The control points of the open G05.2 block, their weights, its order (L) and where it began.
  std::vector<Position> nurbs_points_;
  std::vector<double> nurbs_weights_;
  int nurbs_order_ = 3;
  // What the line does to them once it takes effect: the block begun again (from `first`, of
  // order `order`, or emptied by a G05.2 with no point), and a control point added.
  struct NurbsChange {
    bool restart = false;
    bool first_given = false;
    Position first{};
    int order = 3;
    bool point_given = false;
    Position point{};
    double weight = 1;
  };
  NurbsChange nurbs_change_;
};

}  // namespace wux::readback
