// The time of a path on a LinuxCNC machine whose ini gives its axes' highest speeds and
// accelerations: each move at its feed (rapids at the highest speed), held to what each axis
// allows along it, and run from rest to rest.
#pragma once

#include <array>

#include "readback/reading/gcode_reader.h"
#include "readback/reading/machine_ini.h"

namespace wux::readback {

class MachineTime {
 public:
  // `axes` as the ini gives them, in its units (`millimetres`: LINEAR_UNITS mm).
  MachineTime(const std::array<MachineAxis, 3>& axes, bool millimetres)
      : axes_(axes), millimetres_(millimetres) {}
  void observe(const ReadLine& line, const ModalState& state);
  double seconds() const { return seconds_; }
  // Whether the ini gives a speed for every axis, so that rapids can be timed.
  static bool times_rapids(const std::array<MachineAxis, 3>& axes);

 private:
  void observe_move(const Move& move, const ModalState& state);
  std::array<MachineAxis, 3> axes_;
  bool millimetres_;
  double seconds_ = 0;
};

}  // namespace wux::readback
