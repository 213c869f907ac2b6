// The machine settings GRBL plans its motion with, as a `$$` dump prints them: steps per
// millimetre, maximum rates and accelerations per axis, junction deviation and arc tolerance,
// with the values a GRBL 1.1 board ships with, and the reading of a dump.
#pragma once

#include <array>
#include <istream>
#include <string>
#include <variant>

#include "readback/rules/grbl_rules.h"

namespace wux::readback {

struct GrblSettings {
  std::array<double, 3> steps_per_mm{250, 250, 250};    // $100-$102: steps of X, Y, Z per mm
  std::array<double, 3> max_rate{500, 500, 500};        // $110-$112: mm/min, rapids move at it
  std::array<double, 3> acceleration{10, 10, 10};       // $120-$122: mm/s²
  double junction_deviation = 0.010;                    // $11: mm, how fast corners are taken
  double arc_tolerance = 0.002;                         // $12: mm, the chords of an arc
  int idle_hold_ms = 25;                                // $1: ms held at a stop; 255: held for good
  GrblMachine machine;                                  // $20, $130-$132, and M7 from `$I`'s [OPT:]
};

// Why a dump was not taken: the line (counted from 1) and what is wrong with it.
struct SettingsFault {
  std::size_t line = 0;
  std::string text;
};

// Reads a `$$` dump: lines "$110=500.000" (a trailing "(...)" note allowed), blank lines and
// "ok", and what `$I` answers: "[VER:...]" passed over, "[OPT:VNM,15,128]" whose letters before
// the first comma name the build's options (M: mist coolant, M7, compiled in). The settings it
// names replace the defaults; those it does not name keep them. Other settings GRBL has are read
// and left aside; a number GRBL has no setting for, a value that is not a plain decimal, or one
// the planner cannot take (a rate of 0, or beyond 10 million) is a fault.
std::variant<GrblSettings, SettingsFault> read_grbl_settings(std::istream& in);

}  // namespace wux::readback
