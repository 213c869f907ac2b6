// The modal state a controller carries from line to line (motion, plane, units, distance and
// feed modes, origin, spindle, cycle, tool) and what the modal codes of a line make of it; the
// interpreter's own parameters, which show that state as it stood before the line.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <vector>

#include "readback/reading/machine_ini.h"
#include "readback/reading/parameter_store.h"

namespace wux::readback {

// A word a modal value has not yet been given by.
inline constexpr double kNotGiven = std::numeric_limits<double>::quiet_NaN();

enum class Motion { rapid, line, clockwise, counter_clockwise };

// The plane an arc turns in, its two axes in the order that makes G03 counter-clockwise.
enum class Plane { xy, zx, yz };

// How the F word is read: units per minute (G94), minutes' inverse (G93), units per spindle turn
// (G95).
enum class FeedMode { per_minute, inverse_time, per_revolution };

// A point of the tool centre; an axis the file has not yet named is not known (NaN).
struct Position {
  double x;
  double y;
  double z;
};

// A coordinate not yet known (NaN) taken as 0, as the interpreter shows it in its parameters.
inline double known(double value) { return std::isnan(value) ? 0.0 : value; }

// What a file asks for that the figures read otherwise or leave out, one bit each, for the
// summary to say.
inline constexpr unsigned kNoteDiameterMode = 1;  // G07: X words read as diameters
inline constexpr unsigned kNoteLatheCycle = 2;    // G70 to G72, G76: their moves left out
inline constexpr unsigned kNoteProbe = 4;         // G38.2 to G38.5: taken to the end point given
inline constexpr unsigned kNoteSurfaceSpeed = 8;  // G96: the turns a minute are not known

// The modal state the controller keeps from line to line.
struct ModalState {
  std::optional<Motion> motion;  // the motion code in effect; none before the first
  Plane plane = Plane::xy;       // G17, G18 or G19
  bool millimetres = false;      // G21 in effect; inch (G20) otherwise
  bool units_given = false;      // the file has said G20 or G21; else the units are assumed
  bool units_by_machine = false; // the units are the machine's ini's (LINEAR_UNITS, start-up
                                 // code) until the file says G20 or G21
  bool incremental = false;      // G91 in effect; absolute (G90) otherwise
  bool centre_absolute = false;  // G90.1: I, J and K name the centre itself, not its offset
  FeedMode feed_mode = FeedMode::per_minute;
  double feed = 0;               // the last F word, 0 while none is set
  bool feed_given = false;       // an F word has been read
  double spindle_speed = 0;      // the last S word
  bool spindle_on = false;       // M3 or M4 in effect, not yet stopped by M5 or the end
  Position position{};           // where the tool stands, on the machine's axes (the stored
                                 // offsets of the coordinate systems taken as zero at start)
  Position origin{};             // where the program's zero stands on those axes: the zero of
                                 // the coordinate system in effect, moved by G92 or G52
  int system = 0;                // the coordinate system in effect, 0 to 8 for G54 to G59.3
                                 // (each system's zero, as G10 L2 or L20 sets it, the reader
                                 // keeps apart, so that the state is small to copy)
  Position shift{};              // G92, G52: how far the program's zero is moved from it
  Position saved_shift{};        // G92.2: the shift G92.3 brings back
  bool compensation_used = false;  // G41, G42 or G43 read: the path is not where it is drawn
  bool cutter_on = false;        // G41 or G42 in effect, not yet ended by G40
  bool percent_opened = false;   // the first line is %: the next % line ends the program
  bool ended = false;            // M2, M30, M99 or the closing % has been read
  int cycle = 0;                 // the canned cycle in effect (81 to 89), 0 while none
  bool cycle_back_to_r = false;  // G99 in effect: a cycle retracts to R; to where it began (G98)
  double cycle_r = kNotGiven;    // the cycle's last R, Z, P and Q words, as written
  double cycle_z = kNotGiven;
  double cycle_p = kNotGiven;
  double cycle_q = kNotGiven;
  double cycle_begin_z = kNotGiven;  // Z where the cycle in effect began, on its first line
  int special = 0;               // a motion code made of lines, in tenths (51 for G05.1, 52 for
                                 // G05.2's block, 330, 331, 382 to 385), 0 while the motion is
                                 // G00 to G03 or none
  bool diameter_mode = false;    // G07 in effect: X words are diameters
  bool surface_speed = false;    // G96 in effect: S is a surface speed
  unsigned notes = 0;            // the kNote bits of what the file has asked for
  int tool_selected = 0;         // the last T word
  int tool_in_spindle = -1;      // the tool M6 or M61 put in the spindle; -1 before any
  double table_diameter = kNotGiven;  // its diameter in the machine's tool table, in file units
  double tool_length = 0;        // the tool length in effect (G43 from the table, G43.1 given)
};

// What M72 brings back of the state M70 (or M73) saved: the units, plane, distance and feed
// modes, feed, speed and spindle, coordinate system, cycle return and the lathe's modes. The
// motion code and the position are not part of it.
void restore_modes(const ModalState& saved, ModalState& to);

// The interpreter's own parameters as the modal state `s` stood before line `number`.
void show_state(const ModalState& s, std::uint64_t number, ParameterStore& parameters);

// The parameters as the expressions of a line read them. The interpreter's own show the modal
// state as it stood before the last line of words, and that line's number; they are set from it
// only when an expression is to read them, for till then the state stays where it was.
class ReadableParameters {
 public:
  ParameterStore& store() { return store_; }
  // The state the interpreter's own parameters are to show, and its line; it stays in place
  // until the next line of words.
  void show_later(const ModalState& state, std::uint64_t line) {
    shown_state_ = &state;
    shown_line_ = line;
  }
  const ParameterStore& readable() {
    if (shown_state_) {
      show_state(*shown_state_, shown_line_, store_);
      shown_state_ = nullptr;
    }
    return store_;
  }

 private:
  ParameterStore store_;
  const ModalState* shown_state_ = nullptr;
  std::uint64_t shown_line_ = 0;
};

struct LineWords;
struct LineResult;
class CoordinateOffsets;

// The modes a line's codes and words set, worked out into the state the line leaves: plane,
// units, distance and feed modes, feed, speed, tool, spindle, compensation, motion code and the
// saved modal states (M70 to M73). What lasts beyond the line (a saved state) is held back
// until commit().
class ModalCodes {
 public:
  ModalCodes(LineResult& result, CoordinateOffsets& offsets) : result_(result), offsets_(offsets) {}

  // The machine's tool table and its units.
  void set_tools(const MachineIni& machine);
  // The modes of the line in `next`, worked out from `current`; false when the line is refused.
  // `call_depth` is the subroutine call the line runs in (M73 saves for it).
  bool next_modes(const LineWords& sorted, const ModalState& current, ModalState& next,
                  std::size_t call_depth);
  // The saved modal states a line that took effect set.
  void commit() {
    if (pending_ != Pending::none) keep_saved();
  }
  void drop() { pending_ = Pending::none; }
  // A subroutine of call depth `depth` has returned: the state its M73 saved comes back.
  void call_returned(std::size_t depth, ModalState& state);
  // A length of the machine's tool table in the file's units.
  double table_to_file(bool millimetres) const;

 private:
  void keep_saved();
  bool line_modes(const LineWords& sorted, const ModalState& current, ModalState& next);
  bool compensation_allows(const LineWords& sorted, const ModalState& current,
                           const ModalState& next);
  bool line_words(const LineWords& sorted, ModalState& next);
  bool state_codes(const LineWords& sorted, ModalState& next, std::size_t call_depth);
  bool tool_codes(const LineWords& sorted, ModalState& next);
  bool io_codes(const LineWords& sorted);

  LineResult& result_;
  CoordinateOffsets& offsets_;
  std::map<int, TableTool> tools_;  // the machine's tool table
  bool tool_table_ = false;         // one was given: a tool it does not hold is refused
  bool table_millimetres_ = false;  // the machine's units (LINEAR_UNITS), of its table and travel
  // M70's saved modal state, and M73's for each call depth (restored when the call returns).
  std::optional<ModalState> saved_modes_;
  std::vector<std::optional<ModalState>> call_modes_;
  // What the line's M70, M71 or M73 does to them once it takes effect.
  enum class Pending { none, save, drop, save_for_call };
  Pending pending_ = Pending::none;
  ModalState pending_state_;
  std::size_t pending_depth_ = 0;
};

}  // namespace wux::readback
