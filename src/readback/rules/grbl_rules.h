// What GRBL 1.1 adds to its row of the controller profiles: its modal groups as its reader keeps
// them, which codes take the axis words, which error each code it refuses answers with, its
// numbered errors with their meanings, and the bounds of its line and tool numbers.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace wux::readback {

// GRBL's modal groups; a line holds at most one code of each.
enum class GrblGroup : std::uint8_t {
  non_modal,     // G4, G10, G28, G30, G53, G92 and their variants
  motion,        // G0, G1, G2, G3, G38.2-G38.5, G80
  plane,         // G17, G18, G19
  distance,      // G90, G91
  arc_distance,  // G91.1
  feed_mode,     // G93, G94
  units,         // G20, G21
  cutter,        // G40
  tool_length,   // G43.1, G49
  coordinates,   // G54-G59
  control,       // G61
  stopping,      // M0, M1, M2, M30
  spindle,       // M3, M4, M5
  coolant,       // M7, M8, M9
  none,          // a code GRBL refuses
};

// A code as the GRBL reader sees it: the codes it runs come from the grbl column of the
// controller profiles' table, the refused ones from the errors they answer with.
struct GrblCode {
  char letter;       // 'G' or 'M'
  int hundredths;    // the code in hundredths: G38.2 is 3820, M30 is 3000
  GrblGroup group;   // its modal group
  bool uses_axes;    // it takes the line's X, Y, Z for itself (G10, G28, G30, G92, G43.1)
  int refusal;       // 0 when GRBL runs it, else the error it answers with
  const char* note;  // what a refused code stands for ("canned cycle"), else ""
};

// Every code GRBL runs or answers with an error of its own.
std::span<const GrblCode> grbl_codes();
// The row of a code, or nullptr for a code GRBL has never heard of (error 20).
const GrblCode* grbl_code(char letter, int hundredths);

// A G or M word's number as GRBL's parser takes it: its whole part and its hundredths,
// then the code they name, or the error it answers: 23 for a fraction on a code that takes none
// (M3.5, G1.5, G59.1), 20 for a code it does not have (G61.1, G28.2, G43). G49 takes any fraction.
struct GrblCodeReading {
  const GrblCode* code = nullptr;
  int error = 0;
};
GrblCodeReading grbl_read_code(char letter, float value);

// One of GRBL's numbered errors.
struct GrblError {
  int number;
  const char* meaning;  // GRBL's own words for it
};

std::span<const GrblError> grbl_errors();
// "error 33: Motion command target is invalid".
std::string grbl_error_text(int number);

// The error numbers the checks give.
enum GrblErrorNumber : int {
  kGrblExpectedLetter = 1,
  kGrblBadNumber = 2,
  kGrblInvalidStatement = 3,
  kGrblNegativeValue = 4,
  kGrblHomingDisabled = 5,
  kGrblNotIdle = 8,
  kGrblLineOverflow = 11,
  kGrblUnsupported = 20,
  kGrblModalGroup = 21,
  kGrblUndefinedFeed = 22,
  kGrblNotInteger = 23,
  kGrblAxisConflict = 24,
  kGrblRepeatedWord = 25,
  kGrblNoAxisWords = 26,
  kGrblBadLineNumber = 27,
  kGrblMissingValue = 28,
  kGrblUnsupportedCoordinates = 29,
  kGrblG53Mode = 30,
  kGrblAxisWordsUnused = 31,
  kGrblNoAxisInPlane = 32,
  kGrblInvalidTarget = 33,
  kGrblArcRadius = 34,
  kGrblNoOffsetInPlane = 35,
  kGrblUnusedWords = 36,
  kGrblToolLengthAxis = 37,
  kGrblToolNumber = 38,
};

// The largest line number and tool number it takes.
inline constexpr double kGrblLargestLineNumber = 10000000;
inline constexpr double kGrblLargestTool = 255;
// The coordinate systems G10 sets: P1 to P6 for G54 to G59, P0 the one in effect.
inline constexpr float kGrblCoordinateSystems = 6;

// What of the machine changes what GRBL 1.1 reads: its default build leaves out M7 (mist
// coolant), which then answers error 20; with soft limits on ($20=1) a move beyond the travel
// ($130-$132, mm) raises alarm 2. GRBL's machine zero is at the home switches, the travel below
// it: a move is within it from -travel to 0 on each axis.
struct GrblMachine {
  bool mist_coolant = false;
  bool soft_limits = false;
  bool homing = false;  // $22
  double travel[3] = {200, 200, 200};
};

}  // namespace wux::readback
