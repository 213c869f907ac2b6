// What the stock simulation is fed: one move of the tool centre, a straight line or an arc (in
// any of the three planes, of one or more turns, its axis across the plane changing linearly with
// the angle), in the units of the file, and the tolerances of those units. The sweep itself takes
// lines and arcs of one turn in the X-Y plane; the simulation cuts the others into those.
#pragma once

#include <cstdint>

#include "readback/reading/gcode_reader.h"

namespace wux::readback {

enum class StockPath { rapid, line, clockwise, counter_clockwise };

// A point of the tool centre at the tool's bottom.
struct StockPoint {
  double x = 0;
  double y = 0;
  double z = 0;
};

// One move of the tool.
struct ToolMove {
  StockPath path = StockPath::line;
  StockPoint from;            // where the move starts
  StockPoint to;              // where it ends
  double centre_x = 0;        // arcs: the centre of the circle the tool centre runs on
  double centre_y = 0;
  double centre_z = 0;
  Plane plane = Plane::xy;    // arcs: the plane of the circle
  int turns = 1;              // arcs: the turns it makes; the last one ends at its end point
  double feed = 0;            // units per minute; 0 when the file gives none
  std::uint64_t line = 0;     // the line of the file that makes the move
};

// The move as the reading side's geometry takes it.
inline Move as_read(const ToolMove& m) {
  Move move;
  move.motion = m.path == StockPath::rapid               ? Motion::rapid
                : m.path == StockPath::clockwise         ? Motion::clockwise
                : m.path == StockPath::counter_clockwise ? Motion::counter_clockwise
                                                         : Motion::line;
  move.from = {m.from.x, m.from.y, m.from.z};
  move.to = {m.to.x, m.to.y, m.to.z};
  move.plane = m.plane;
  move.centre_x = m.centre_x;
  move.centre_y = m.centre_y;
  move.centre_z = m.centre_z;
  move.turns = m.turns;
  return move;
}

// How far a cut may stand off its intended place before the simulation says so: 0.001 in,
// or 0.025 mm in a G21 file.
inline double stock_tolerance(bool millimetres) { return millimetres ? 0.025 : 0.001; }

}  // namespace wux::readback
