// What the stock simulation is fed: one move of the tool centre, a straight line or an arc in the
// X-Y plane with Z changing linearly along it, in the units of the file, and the tolerances of
// those units.
#pragma once

#include <cstdint>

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
  double feed = 0;            // units per minute; 0 when the file gives none
  std::uint64_t line = 0;     // the line of the file that makes the move
};

// How far a cut may stand off its intended place before the simulation says so: 0.001 in,
// or 0.025 mm in a G21 file.
inline double stock_tolerance(bool millimetres) { return millimetres ? 0.025 : 0.001; }

}  // namespace wux::readback
