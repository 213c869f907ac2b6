// The drilling and boring cycles G73 and G81 to G89 in the X-Y plane: a cycle's line read (its
// words, kept from line to line, in MotionMoves) and expanded into its moves (to the hole at
// rapid, down to R, its own cut, back to R or to where it began), once per repeat.
#pragma once

#include <vector>

#include "readback/reading/read_line.h"

namespace wux::readback {

// What one line of a canned cycle asks for, its words read in the units of the file.
struct CycleRequest {
  int code = 81;            // 73, or 81 to 89 (87 and 88 excepted)
  Position start{};         // where the tool stands before the line
  double begin_z = std::numeric_limits<double>::quiet_NaN();  // where Z stood when the cycle
                            // began (its first line): G98 retracts to it, G91 counts R from it
  Position hole{};          // X and Y of the first hole (absolute), R and Z (absolute) of below
  double r = 0;             // the R plane, absolute
  double z = 0;             // the bottom of the hole, absolute
  double dx = 0;            // incremental distance mode: the step from hole to hole
  double dy = 0;
  double peck = 0;          // G73, G83: the depth of each peck (Q)
  double pause = 0;         // G82, G89: the pause at the bottom in seconds (P)
  int repeats = 1;          // L
  bool back_to_r = false;   // G99 in effect: retract to R; else to the starting height (G98)
  double feed = 0;
  bool spindle_on = false;
  double clearance = 0.01;  // G83: how far above the last depth a peck starts again, and G73:
                            // how far each peck backs off (file units)
};

// One move of a cycle, and the pause after it.
struct CycleStep {
  Move move;
  double pause = 0;
};

std::vector<CycleStep> expand_cycle(const CycleRequest& request);

}  // namespace wux::readback
