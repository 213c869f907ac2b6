// The checks made on a file read back: what a controller refuses beyond the reading itself (an
// arc whose end does not fit its centre) and what would run but is plainly dangerous or wrong
// (cutting below the surface with the spindle off, a rapid across the work, no feed rate, no
// program end, which one controller refuses), each rule one function, held to the profile.
#pragma once

#include <vector>

#include "readback/reading/gcode_reader.h"

namespace wux::readback {

class GcodeChecks {
 public:
  explicit GcodeChecks(const ControllerProfile& profile = linuxcnc_profile());

  // Adds to found what the line read last shows, the findings of the reading included.
  void observe(const ReadLine& line, const ModalState& state, std::vector<Diagnostic>& found);

  // Adds what the whole file shows once its last line (numbered last_line) has been read.
  void finish(std::uint64_t last_line, std::vector<Diagnostic>& found) const;

  // What the rules keep from line to line.
  struct Memory {
    bool feedless_run = false;  // the last cutting move had no feed rate
    bool ended = false;         // a line ended the program
    bool after_end_warned = false;
  };

 private:
  const ControllerProfile& profile_;
  Memory memory_;
};

}  // namespace wux::readback
