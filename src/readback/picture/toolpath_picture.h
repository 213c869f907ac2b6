// The picture of a tool path read back: the plan (X right, Y up) with each cut as a stroke as
// wide as the tool, coloured by its depth, and a side view (X and Z) under it; written as one
// self-contained SVG file. Its size is bounded by the picture, not by the file: a segment traced
// at several depths is kept once, at the deepest, and runs of collinear moves are merged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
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

// What the title of the picture tells.
struct PictureTitle {
  std::string file_name;
  double tool_diameter = 0;
  std::string tool_source;  // where the diameter came from ("--tool", "WUXPARAM.PAR", ...)
  double seconds = 0;       // estimated machining time
  std::uint64_t errors = 0; // refusals found while reading
};

class ToolpathPicture {
 public:
  void observe(const ReadLine& line, const ModalState& state);
  // Draws what was observed; call once after the last line.
  void write_svg(std::ostream& out, const ToolpathSummary& summary, const PictureTitle& title);
  bool incomplete() const { return incomplete_; }

 private:
  // A straight move being extended while the next ones continue it in a line.
  struct Run {
    bool open = false;  // a run is being extended
    int kind = 0;       // 0 cut, 1 feed in the air, 2 rapid
    double z = 0;       // the depth of a cut
    Stroke stroke;      // from the run's first point to its last, in the direction travelled
  };
  // Side view: a move in X and Z.
  struct Side {
    double x0, z0;  // one end (the one further to -X)
    double x1, z1;  // the other end
    bool operator==(const Side&) const = default;
  };
  struct SideHash {
    std::size_t operator()(const Side& s) const;
  };
  struct Label {
    long number;  // the feature's number
    double x, y;  // where it first cuts
  };

  // The moves of one view, each kept once: plan strokes or side-view moves.
  template <class Key, class Hash>
  struct Kept {
    std::unordered_map<Key, double, Hash> cuts;  // each cut at its deepest Z
    std::unordered_set<Key, Hash> air;           // feed moves above the surface
    std::unordered_set<Key, Hash> rapids;        // rapid moves
  };

  void add_plan(int kind, double z, const Stroke& stroke);
  void add_line(int kind, double z, const Stroke& stroke);
  void flush_run();
  void add_side(int kind, double z, double x0, double z0, double x1, double z1);
  template <class Key, class Hash>
  void keep(Kept<Key, Hash>& kept, int kind, double z, const Key& key);
  bool room();

  Run run_;
  Kept<Stroke, StrokeHash> plan_;  // the plan's strokes
  std::map<double, std::map<double, double>> side_levels_;  // Z: X intervals cut at that Z
  Kept<Side, SideHash> side_;  // the side view's other moves: plunges, ramps, air and rapids
  std::size_t strokes_ = 0;
  bool incomplete_ = false;

  std::vector<Label> labels_;
  long open_feature_ = -1;       // the feature a "THIS IS FEATURE" comment opened
  bool feature_cut_ = false;     // the current feature has cut
  double first_cut_x_ = 0, first_cut_y_ = 0;
  bool label_placed_ = false;

  Extent plan_x_, plan_y_, side_z_;
};

}  // namespace wux::readback
