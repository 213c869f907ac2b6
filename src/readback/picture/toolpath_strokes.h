// The strokes of a tool path read back, reduced to what a picture needs: each cut in the plan
// once at its deepest Z, runs of collinear moves merged, the side view's level cuts joined into
// intervals, the place where each feature first cuts, and where each refused line stands.
// Bounded by kMostStrokes and kMostRefusedMarks, not by the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "readback/reading/gcode_reader.h"
#include "readback/summary/toolpath_summary.h"

namespace wux::readback {

// Most distinct strokes a picture keeps; past it the rest of the file is not drawn.
inline constexpr std::size_t kMostStrokes = 200000;

// One stroke of the picture, in file units: a straight segment, an arc (always counted
// counter-clockwise from its start) or a point where the tool only went up or down.
struct Stroke {
  enum Shape : std::uint8_t { segment, arc, point } shape = segment;
  double x0 = 0, y0 = 0;  // start (a segment's lower end, so that both directions are one)
  double x1 = 0, y1 = 0;  // end
  double cx = 0, cy = 0;  // an arc's centre
  bool operator==(const Stroke&) const = default;
};

struct StrokeHash {
  std::size_t operator()(const Stroke& s) const;
};

// A move of the side view, in X and Z.
struct SideMove {
  double x0, z0;  // one end (the one further to -X)
  double x1, z1;  // the other end
  bool operator==(const SideMove&) const = default;
};

struct SideMoveHash {
  std::size_t operator()(const SideMove& s) const;
};

// The moves of one view, each kept once: plan strokes or side-view moves.
template <class Key, class Hash>
struct KeptMoves {
  std::unordered_map<Key, double, Hash> cuts;  // each cut at its deepest Z
  std::unordered_set<Key, Hash> air;           // feed moves above the surface
  std::unordered_set<Key, Hash> rapids;        // rapid moves
};

// A feature's number where it first cuts.
struct FeatureLabel {
  long number;  // the feature's number
  double x, y;  // where it first cuts
};

// Most refused lines a picture marks; the rest are counted.
inline constexpr std::size_t kMostRefusedMarks = 1000;

// A line the controller refuses, marked where the tool stands when it comes to it.
struct RefusedLine {
  const char* code;    // the rule of the line's first error, from the rule table
  std::uint64_t line;  // its line number
  double x, y;         // the last point known before it (0 on an axis the file has not named)
};

class ToolpathStrokes {
 public:
  // Takes the line's moves and comments, and marks it when found holds an error about it.
  void observe(const ReadLine& line, const ModalState& state,
               std::span<const Diagnostic> found = {});
  // Closes the run being extended; call once after the last line.
  void finish() { flush_run(); }

  // More distinct moves came than kMostStrokes; the rest were left out.
  bool incomplete() const { return incomplete_; }
  const KeptMoves<Stroke, StrokeHash>& plan() const { return plan_; }
  // The side view's level cuts: at each Z, the X intervals cut at it.
  const std::map<double, std::map<double, double>>& side_levels() const { return side_levels_; }
  // The side view's other moves: plunges, ramps, air and rapids.
  const KeptMoves<SideMove, SideMoveHash>& side() const { return side_; }
  const std::vector<FeatureLabel>& labels() const { return labels_; }
  const std::vector<RefusedLine>& refused() const { return refused_; }
  // Refused lines beyond kMostRefusedMarks, not marked.
  std::uint64_t refused_unmarked() const { return refused_unmarked_; }
  const Extent& plan_x() const { return plan_x_; }
  const Extent& plan_y() const { return plan_y_; }
  const Extent& side_z() const { return side_z_; }

 private:
  void observe_move(const Move& move);
  // A straight move, or a chord of an arc: a segment in the plan (a dot where it only goes up
  // or down, when it cuts) and in the side view.
  void add_straight(int kind, double z, const Position& from, const Position& to);
  // A straight move being extended while the next ones continue it in a line.
  struct Run {
    bool open = false;  // a run is being extended
    int kind = 0;       // 0 cut, 1 feed in the air, 2 rapid
    double z = 0;       // the depth of a cut
    Stroke stroke;      // from the run's first point to its last, in the direction travelled
  };

  void add_plan(int kind, double z, const Stroke& stroke);
  void add_line(int kind, double z, const Stroke& stroke);
  void flush_run();
  void add_side(int kind, double z, double x0, double z0, double x1, double z1);
  template <class Key, class Hash>
  void keep(KeptMoves<Key, Hash>& kept, int kind, double z, const Key& key);
  bool room();

  Run run_;
  KeptMoves<Stroke, StrokeHash> plan_;
  std::map<double, std::map<double, double>> side_levels_;
  KeptMoves<SideMove, SideMoveHash> side_;
  std::size_t strokes_ = 0;
  bool incomplete_ = false;

  std::vector<FeatureLabel> labels_;
  long open_feature_ = -1;       // the feature a "THIS IS FEATURE" comment opened
  bool feature_cut_ = false;     // the current feature has cut
  double first_cut_x_ = 0, first_cut_y_ = 0;
  bool label_placed_ = false;

  std::vector<RefusedLine> refused_;
  std::uint64_t refused_unmarked_ = 0;

  Extent plan_x_, plan_y_, side_z_;
};

}  // namespace wux::readback
