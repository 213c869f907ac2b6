// What the stock simulation is fed: the reader's own move of the tool centre, a straight line or
// an arc (in any of the three planes, of one or more turns, its axis across the plane changing
// linearly with the angle), in the units of the file, with the line that makes it, and the
// tolerances of those units. The sweep itself takes lines and arcs of one turn in the X-Y plane;
// the simulation cuts the others into those.
#pragma once

#include <cstdint>

#include "readback/reading/gcode_reader.h"

namespace wux::readback {

// One move of the tool as the reader makes it, and the line of the file that makes it.
struct StockMove : Move {
  std::uint64_t line = 0;
};

// How far a cut may stand off its intended place before the simulation says so: 0.001 in,
// or 0.025 mm in a G21 file.
inline double stock_tolerance(bool millimetres) { return millimetres ? 0.025 : 0.001; }

}  // namespace wux::readback
