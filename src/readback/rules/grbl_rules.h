// What GRBL 1.1 reads beyond its row of the controller profiles: a G or M number as its parser
// takes it, its numbered errors with their meanings, the bounds of its line and tool numbers,
// and what of the machine changes what it reads.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "readback/rules/controller_profile.h"

namespace wux::readback {

// A G or M word's number as GRBL's parser takes it: its whole part and its hundredths, then the
// code of the profile's table they name (one it refuses too), or the error it answers: 23 for a
// fraction on a code that takes none (M3.5, G1.5, G59.1), 20 for a code it does not have (G61.1,
// G28.2, G43 with a fraction). G49 takes any fraction.
struct GrblCodeReading {
  int tenths = -1;  // the code's row, in tenths; -1 with an error
  int error = 0;
};
GrblCodeReading grbl_read_code(const ControllerProfile& profile, char letter, float value);

// The error numbers of GRBL the reading side gives, each the one place its number is spelled.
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

// One of GRBL's numbered errors and its meaning.
struct GrblError {
  GrblErrorNumber number;
  const char* meaning;  // GRBL's own words for it
};

std::span<const GrblError> grbl_errors();
// "error 33: Motion command target is invalid".
std::string grbl_error_text(int number);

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

  // Whether the machine was built with the option (never with none).
  bool has(BuildOption option) const {
    return option == BuildOption::mist_coolant && mist_coolant;
  }
};

}  // namespace wux::readback
