// What each controller reads, as numbered profiles: each a row of facts (its letters, longest
// line, arc rule, program end, start-up units, reader) and one table of its G and M codes, each
// code with its modal group, action, the words it reads and needs, and its refusal.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wux::readback {

// The modal groups of G codes. A line holds at most one code of each group.
enum class GGroup : unsigned char {
  non_modal,      // G04, G28, G30, G53, G92...: act on their own line only
  motion,         // G00, G01, G02, G03, G80, the canned cycles G81 to G89
  plane,          // G17, G18, G19
  distance,       // G90, G91
  arc_distance,   // G90.1, G91.1: how I, J and K are counted
  feed_mode,      // G93, G94, G95
  units,          // G20, G21
  cutter_radius,  // G40, G41, G42
  tool_length,    // G43, G49
  coordinates,    // G54 to G59.3
  path_control,   // G61, G61.1, G64
  cycle_return,   // G98, G99: where a canned cycle goes back to after each hole
  lathe_diameter, // G07, G08: X words as diameters or as radii
  spindle_mode,   // G96, G97: constant surface speed or turns per minute
};
inline constexpr int kGGroups = 14;

// What a G code does once its line is read.
enum class GAction : unsigned char {
  rapid, line, clockwise, counter_clockwise, motion_off,  // the motion group
  dwell,
  home, home_second,                  // G28, G30: through the point given to a stored one
  store_home,                         // G28.1, G30.1: the stored point, not simulated
  machine_coordinates,                // G53: this line's words in the machine's own frame
  set_origin, clear_origin, drop_origin, restore_origin,  // G92, G92.1, G92.2, G92.3
  local_origin,                       // G52: the program's zero put at the point given
  plane_xy, plane_zx, plane_yz,
  absolute, incremental,
  centre_absolute, centre_incremental,
  inverse_time, per_minute, per_revolution,
  inch, millimetres,
  compensation_off, compensation_left, compensation_right,
  length_on, length_off,
  work_offset,                        // G54 to G59.3: offsets the file does not give
  path_mode,                          // G61, G64: how corners are joined, no change to the path
  canned_cycle,                       // G73, G81 to G86, G89: the cycle is the code's number
  return_to_start, return_to_r,       // G98, G99
  probe,                              // G38.2 to G38.5: a straight move toward a probe (grbl)
  set_offsets,                        // G10: stored offsets set from the line's words
  length_dynamic,                     // G43.1: a tool length given on the line
  spline,                             // G05.1: a quadratic spline to the end point, by I, J
  nurbs_start, nurbs_end,             // G05.2, G05.3: a NURBS given by the lines between
  thread,                             // G33: a move in step with the spindle, K a turn
  rigid_tap,                          // G33.1: in to the end point and back out, K a turn
  lathe_cycle,                        // G70 to G72, G76: taken, their moves not followed
  diameter_mode, radius_mode,         // G07, G08
  surface_speed, spindle_rpm,         // G96, G97
};

// A set of word letters: bit n for the letter 'A' + n, then '@' and '^' (polar coordinates).
using Letters = std::uint32_t;
constexpr unsigned letter_index(char letter) {
  return letter == '@' ? 26u : letter == '^' ? 27u : static_cast<unsigned>(letter - 'A');
}
constexpr Letters letter_bit(char letter) { return Letters{1} << letter_index(letter); }
constexpr Letters letters(std::string_view text) {
  Letters set = 0;
  for (char letter : text) set |= letter_bit(letter);
  return set;
}
constexpr bool holds(Letters set, char letter) { return (set & letter_bit(letter)) != 0; }

// What a machine may be built with, which lifts a code's refusal.
enum class BuildOption : unsigned char { none, mist_coolant };

// Where a controller refuses a code it has a row for: the error it answers with, what the code
// stands for, and the build option on which it is run after all.
struct Refusal {
  int error = 0;                           // the controller's own number; 0: the code is run
  std::string_view note = {};              // "canned cycle", said with the refusal
  BuildOption unless = BuildOption::none;  // a machine built with this runs it
};

// Whether a controller runs a code of this refusal, on some build of it.
constexpr bool may_run(const Refusal& refusal) {
  return refusal.error == 0 || refusal.unless != BuildOption::none;
}

// One G code of a controller's table.
struct GCode {
  int tenths;  // the code in tenths of its number: G91.1 is 911
  GGroup group;
  GAction action;
  Letters reads = 0;      // the words of its line it reads (beyond those every line may hold)
  Letters needs = 0;      // those it cannot do without, every one of them
  Letters needs_one = 0;  // those of which it needs one at least (G10: L or P)
  Refusal refusal = {};
};

// The modal groups of M codes.
enum class MGroup : unsigned char {
  stop, tool_change, spindle, coolant, subprogram, overrides,
  io,            // M62 to M68: outputs set, an input waited for
  modal_state,   // M70 to M73: the modal state saved, dropped, restored
};
inline constexpr int kMGroups = 8;

enum class MAction : unsigned char {
  pause, optional_pause, end, end_and_rewind, pallet_pause,  // M0, M1, M2, M30, M60
  spindle_clockwise, spindle_counter_clockwise, spindle_stop,
  tool_change,
  coolant_mist, coolant_flood, coolant_off,
  subprogram_call, subprogram_return,  // M98, M99
  override_switch,  // M48 to M53: the operator's feed and speed overrides, no change to the path
  tool_number,      // M61 Q: the tool in the spindle named, with no change
  io_output,        // M62 to M65 (P), M67, M68 (E, Q): outputs, no change to the path
  io_wait,          // M66: an input waited for (P or E, L, Q)
  save_state, drop_state, restore_state, save_state_for_call,  // M70, M71, M72, M73
};

// One M code of a controller's table.
struct MCode {
  int tenths;
  MGroup group;
  MAction action;
  Letters reads = 0;
  Letters needs = 0;
  Letters needs_one = 0;
  Refusal refusal = {};
};

// The highest code in tenths a table may hold (G999.9 is 9999).
inline constexpr int kHighestTenths = 10000;

// A controller's codes of one letter with their index by tenths, made once at compile time: a
// code of no row, or two rows of one code, or more rows than the index counts, does not compile.
template <typename Code>
class CodeTable {
 public:
  template <std::size_t n>
  consteval explicit CodeTable(const std::array<Code, n>& rows) : rows_(rows) {
    static_assert(n < 256, "a row's place fits in a byte");
    for (std::size_t c = 0; c < n; ++c) {
      int tenths = rows[c].tenths;
      if (tenths < 0 || tenths > kHighestTenths) throw "a code beyond the index";
      auto& place = place_[static_cast<std::size_t>(tenths)];
      if (place != 0) throw "two rows of one code";
      place = static_cast<std::uint8_t>(c + 1);
    }
  }

  // The row of the code with these tenths, refused or not; nullptr for none.
  const Code* row(int tenths) const {
    if (tenths < 0 || tenths > kHighestTenths) return nullptr;
    std::uint8_t at = place_[static_cast<std::size_t>(tenths)];
    return at ? &rows_[at - 1u] : nullptr;
  }
  std::span<const Code> rows() const { return rows_; }

 private:
  std::span<const Code> rows_;
  std::array<std::uint8_t, kHighestTenths + 1> place_{};
};

// How close to the circle of its start an arc must end, and how small it may be. With d the
// difference of the start and end radii and r the reference radius, the arc is refused when d
// exceeds the absolute tolerance and also the relative one times r, or, whatever r is, when d
// exceeds cap_factor times the absolute tolerance.
struct ArcRule {
  double tolerance_inch;    // the absolute tolerance in a G20 file
  double tolerance_mm;      // and in a G21 file
  double relative;          // of the reference radius
  double cap_factor;        // beyond this many absolute tolerances no radius helps (0: no cap)
  bool start_radius_reference;  // r is the start radius; else the larger of the two
  double smallest_radius_inch;  // an arc of a smaller radius is refused (inch, scaled for mm)
  double r_short_inch;      // an R that falls short of half the chord by this much is taken
};

// Where a profile reads a file otherwise than its controller by design: the name the README,
// the manual page and the agreement's choices know it by, and why.
struct ProfileChoice {
  std::string_view name;
  std::string_view reason;
};

// The reader a profile's files are read with.
enum class LineReader : unsigned char {
  usual,  // the RS274/NGC reader, its rules from this table
  grbl,   // GRBL's own line reader, with its numbered errors
};

struct ControllerProfile {
  std::string_view name;              // "linuxcnc", as --controller names it
  LineReader reader;                  // which reader reads its files
  const CodeTable<GCode>* g_codes;    // its G codes, those it refuses with their errors
  const CodeTable<MCode>* m_codes;    // and its M codes
  std::string_view letters;           // the letters of the words it knows, upper case
  Letters every_line_reads;           // the words any line may hold, whatever its codes
  std::size_t longest_line;           // characters before the line feed, a CR counted (grbl:
                                      // those kept once blanks and comments are dropped)
  std::string_view line_counted;      // how the rule table says the longest line is counted
  ArcRule arc;
  bool program_end_required;          // a file with no program end is refused, not warned
  bool millimetres_at_start;          // the units before any G20 or G21
  bool zero_feed_refused;             // a cut at F0, or before any F, is refused
  bool percent_ends;                  // a file opened by a % line ends at the next one
  bool reads_language;                // parameters, expressions and O words are read
  bool cycles_back_to_r_at_start;     // canned cycles retract to R (G99) until a G98
  bool reader_holds_arcs;             // its reader holds each arc to the arc rule as it reads
                                      // it; else the checks do
  std::span<const ProfileChoice> choices;  // what it reads otherwise than its controller
  std::string_view machine_file;      // what check and view's --machine names for it, for the help
};

// The controllers --controller names, by number, in the order the help lists them.
enum class Controller : unsigned char { linuxcnc, grbl };
inline constexpr std::size_t kControllers = 2;

// The profile of each controller, in the order of Controller; each is defined with its tables
// in a unit of its own (linuxcnc_codes.cpp, grbl_codes.cpp).
std::span<const ControllerProfile* const> profiles();
const ControllerProfile& profile_of(Controller controller);
const ControllerProfile& linuxcnc_profile();
const ControllerProfile& grbl_profile();

// The profiles in the order convert names them: the controller it writes for most, GRBL, first.
std::span<const ControllerProfile* const> conversion_targets();

// The names of the profiles that pass, as a list is said: "grbl", "linuxcnc or grbl", "a, b or
// c" with joint ", " and last_joint " or "; "linuxcnc|grbl" with both "|".
template <typename Passes>
std::string names_of(std::span<const ControllerProfile* const> profiles, std::string_view joint,
                     std::string_view last_joint, Passes passes) {
  std::vector<std::string_view> names;
  for (const ControllerProfile* p : profiles)
    if (passes(*p)) names.push_back(p->name);
  std::string said;
  for (std::size_t n = 0; n < names.size(); ++n) {
    if (n > 0) said += n + 1 == names.size() ? last_joint : joint;
    said += names[n];
  }
  return said;
}
inline std::string names_of(std::span<const ControllerProfile* const> profiles,
                            std::string_view joint, std::string_view last_joint) {
  return names_of(profiles, joint, last_joint, [](const ControllerProfile&) { return true; });
}

// What says makes of each profile, in their order, joined: "linuxcnc: 252; grbl: 79".
template <typename Says>
std::string said_of_each(std::string_view joint, Says says) {
  std::string said;
  for (const ControllerProfile* p : profiles()) {
    if (!said.empty()) said += joint;
    said += std::string(p->name) + ": " + says(*p);
  }
  return said;
}

// The profile --controller names; nullptr for a name no profile has.
const ControllerProfile* profile_named(std::string_view name);

// The code with these tenths that the profile runs (on some build of its controller); nullptr
// when it has no row for it or refuses it always.
const GCode* find_g_code(const ControllerProfile& profile, int tenths);
const MCode* find_m_code(const ControllerProfile& profile, int tenths);

// Whether the profile knows words of this letter (upper case).
bool knows_letter(const ControllerProfile& profile, char letter);

// The longest line a profile of any controller reads, a bound for the reader's buffer.
inline constexpr std::size_t kLongestLineOfAny = 255;

}  // namespace wux::readback
