// Reading a G-code file as GRBL 1.1 reads it: each line stripped of blanks and comments and put
// in capitals as its serial protocol does, its words parsed and checked in GRBL's order against
// its profile's table, the first fault refusing the line with GRBL's error number, and only a
// line checked whole acted on; the modal state carried on from GRBL's power-on state
// (millimetres, G90, G0, at 0), and each line's move.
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
  // Reads in as the profile's table says (GRBL's by default) on the machine given.
  explicit GrblReader(std::istream& in, const GrblMachine& machine = {},
                      const ControllerProfile& profile = grbl_profile());

  // Reads the next line into line(); false at the end of the file.
  bool next();

  const ReadLine& line() const { return line_; }
  const ModalState& state() const { return state_; }

 private:
  struct Words;       // the words of one line, by letter and by modal group
  struct Block;       // what the line does, worked out while it is checked
  struct ArcInPlane;  // an arc's end and centre on the axes of its plane

  bool next_raw_line();
  void interpret();
  void system_command();
  // The words read and checked one by one, each refusing the line at its first fault.
  bool parse(Words& words);
  bool read_word(Words& words, std::size_t& at);
  bool take_code(Words& words, char letter, std::string_view number, const std::string& text);
  bool runs(const Refusal& refusal, Rule unknown, const std::string& text);
  template <typename Code>
  bool take_group(const Code*& place, const Code* code, std::string& place_text,
                  const std::string& text, bool motion);
  bool take_value(Words& words, std::size_t at, double value, const std::string& text);
  // The whole line checked against the table and the state, then acted on.
  bool check_and_act(const Words& words);
  bool check_line_number(const Words& words);
  void work_out_modes(const Words& words, Block& block) const;
  bool check_codes(const Words& words, const Block& block);
  bool check_set_offsets(const Words& words, const Block& block);
  bool check_motion(const Words& words, Block& block);
  bool check_arc(const Words& words, Block& block);
  bool arc_by_radius(const Words& words, Block& block, ArcInPlane& arc);
  bool arc_by_centre(const Words& words, Block& block, ArcInPlane& arc, int axis_0, int axis_1);
  bool check_words_used(const Words& words, const Block& block);
  void act_on_modes(const Words& words, const Block& block);
  void act_on_offsets(const Words& words, Block& block);
  bool within_travel(const Block& block);
  void act_on_move(const Words& words, const Block& block);
  void act_on_stop(const Words& words);
  // Where the line's axis words take the tool, in mm and single precision, as GRBL works it.
  std::array<float, 3> single_target(const Words& words, bool millimetres, bool incremental) const;
  // The line refused with GRBL's error: nothing of it takes effect; false, to return at once.
  bool refuse(Rule rule, int error, const std::string& detail,
              std::vector<FindingFigure> figures = {});

  // Alarm 2, a soft limit: the line refused and nothing more read.
  bool refuse_alarm(const std::string& detail, int axis, double at);

  std::istream& in_;
  GrblMachine machine_;
  const ControllerProfile& profile_;
  bool stopped_ = false;                       // an alarm stopped the machine
  bool moving_ = false;                        // moves were sent since the last wait
  std::array<double, 3> machine_offset_mm_{};  // machine position less the file's: G92's shift
  std::uint64_t number_ = 0;

  std::string kept_;          // the line as GRBL keeps it: no blanks, no comments, capitals
  bool overflow_ = false;     // more was kept than GRBL's line buffer holds

  ReadLine line_;
  ModalState state_;
  std::array<float, 3> single_position_{};  // GRBL's own position, mm, in single precision
  Plane plane_ = Plane::xy;   // G17, G18 or G19
  bool inverse_time_ = false; // G93 in effect
  bool units_warned_ = false;
  unsigned coolant_ = 0;      // 1 mist (M7), 2 flood (M8)
  MAction spindle_ = MAction::spindle_stop;  // M3, M4 or M5
  double spindle_speed_ = 0;
  double tool_offset_mm_ = 0;  // G43.1's offset in Z
};

}  // namespace wux::readback
