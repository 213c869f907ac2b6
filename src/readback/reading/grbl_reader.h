// Reading a G-code file as GRBL 1.1 reads it: each line stripped of blanks and comments and put
// in capitals as its serial protocol does, its words parsed and checked in GRBL's order, the
// first fault refusing the line with GRBL's error number; the modal state carried on from GRBL's
// power-on state (millimetres, G90, G0, at 0), and each line's move.
#pragma once

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

#include "readback/reading/gcode_reader.h"
#include "readback/rules/grbl_rules.h"

namespace wux::readback {

// The number as GRBL's own reading makes it, in single precision: at most eight digits kept
// in a whole number, the rest counted as powers of ten, then scaled by 0.01, 0.1 and 10 in
// float steps. text is a sign, digits and at most one point.
float grbl_single(std::string_view text);

// GRBL's arc rule for an arc given by its centre, decided as GRBL decides it, in single precision
// and mm: the end (x, y) and the centre (i, j), both from the start, the end off the circle
// through the start by at most 0.005 mm, or by at most 0.5 mm and 0.1% of the radius.
bool grbl_arc_end_accepted(float x, float y, float i, float j);

class GrblReader {
 public:
  explicit GrblReader(std::istream& in, const GrblMachine& machine = {});

  // Reads the next line into line(); false at the end of the file.
  bool next();

  const ReadLine& line() const { return line_; }
  const ModalState& state() const { return state_; }

 private:
  struct Words;  // the words of one line, by letter and by modal group

  bool next_raw_line();
  void interpret();
  bool parse(Words& words);
  bool check_and_act(const Words& words);
  void system_command();
  // Where the line's axis words take the tool, in mm and single precision, as GRBL works it.
  std::array<float, 3> single_target(const Words& words, bool millimetres, bool incremental) const;
  // The line refused with GRBL's error: nothing of it takes effect; false, to return at once.
  bool refuse(Rule rule, int error, const std::string& detail,
              std::vector<FindingFigure> figures = {});

  // Alarm 2, a soft limit: the line refused and nothing more read.
  bool refuse_alarm(const std::string& detail, int axis, double at);

  std::istream& in_;
  GrblMachine machine_;
  bool stopped_ = false;                       // an alarm stopped the machine
  bool moving_ = false;                        // moves were sent since the last wait
  std::array<double, 3> machine_offset_mm_{};  // machine position less the file's: G92's shift
  std::uint64_t number_ = 0;

  std::string kept_;          // the line as GRBL keeps it: no blanks, no comments, capitals
  bool overflow_ = false;     // more was kept than GRBL's line buffer holds

  ReadLine line_;
  ModalState state_;
  std::array<float, 3> single_position_{};  // GRBL's own position, mm, in single precision
  int plane_ = 17;            // G17, G18 or G19
  bool inverse_time_ = false; // G93 in effect
  bool units_warned_ = false;
  unsigned coolant_ = 0;      // 1 mist (M7), 2 flood (M8)
  int spindle_code_ = 500;    // M3, M4 or M5 in hundredths
  double spindle_speed_ = 0;
  double tool_offset_mm_ = 0;  // G43.1's offset in Z
};

}  // namespace wux::readback
