/*
 * Turns the number of a G or M word into a row of the given profile's code table, or into the
 * error GRBL answers, and puts error numbers into words. Which codes exist is decided by the
 * profile's tables; the order of the checks here decides between errors 20 and 23. The error table
 * is constant and serves both the list and the text lookup, so no state is kept between calls.
 */
#include "readback/rules/grbl_rules.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace wux::readback {

namespace {

// Whole G codes whose fractions GRBL checks itself, answering error 20 for one it does not have.
constexpr std::array kFractionsChecked = {28, 30, 38, 43, 61, 90, 91, 92};

constexpr std::array kErrors = {
    GrblError{kGrblExpectedLetter,
              "G-code words consist of a letter and a value. Letter was not found."},
    GrblError{kGrblBadNumber,
              "Missing the expected G-code word value or numeric value format is not valid."},
    GrblError{kGrblInvalidStatement, "Grbl '$' system command was not recognized or supported."},
    GrblError{kGrblNegativeValue, "Negative value received for an expected positive value."},
    GrblError{kGrblHomingDisabled, "Homing cycle failure. Homing is not enabled via settings."},
    GrblError{kGrblNotIdle,
              "Grbl '$' command cannot be used unless Grbl is IDLE. Ensures smooth operation "
              "during a job."},
    GrblError{kGrblLineOverflow,
              "Max characters per line exceeded. Received command line was not executed."},
    GrblError{kGrblUnsupported, "Unsupported or invalid g-code command found in block."},
    GrblError{kGrblModalGroup,
              "More than one g-code command from same modal group found in block."},
    GrblError{kGrblUndefinedFeed, "Feed rate has not yet been set or is undefined."},
    GrblError{kGrblNotInteger, "G-code command in block requires an integer value."},
    GrblError{kGrblAxisConflict,
              "More than one g-code command that requires axis words found in block."},
    GrblError{kGrblRepeatedWord, "Repeated g-code word found in block."},
    GrblError{kGrblNoAxisWords,
              "No axis words found in block for g-code command or current modal state which "
              "requires them."},
    GrblError{kGrblBadLineNumber, "Line number value is invalid."},
    GrblError{kGrblMissingValue, "G-code command is missing a required value word."},
    GrblError{kGrblUnsupportedCoordinates, "G59.x work coordinate systems are not supported."},
    GrblError{kGrblG53Mode, "G53 only allowed with G0 and G1 motion modes."},
    GrblError{kGrblAxisWordsUnused,
              "Axis words found in block when no command or current modal state uses them."},
    GrblError{kGrblNoAxisInPlane, "G2 and G3 arcs require at least one in-plane axis word."},
    GrblError{kGrblInvalidTarget, "Motion command target is invalid."},
    GrblError{kGrblArcRadius, "Arc radius value is invalid."},
    GrblError{kGrblNoOffsetInPlane, "G2 and G3 arcs require at least one in-plane offset word."},
    GrblError{kGrblUnusedWords, "Unused value words found in block."},
    GrblError{kGrblToolLengthAxis,
              "G43.1 dynamic tool length offset is not assigned to configured tool length axis."},
    GrblError{kGrblToolNumber, "Tool number greater than max supported value."},
};

// Strictly rising numbers rule out duplicates as well as disorder; a row added out of place stops
// the build at the assertion below.
constexpr bool numbers_rise() {
  for (std::size_t e = 1; e < kErrors.size(); ++e)
    if (kErrors[e - 1].number >= kErrors[e].number) return false;
  return true;
}
static_assert(numbers_rise(), "each error once, in the order of its number");

}  // namespace

// The range test is written negated so that a NaN, which fails both comparisons, is refused too.
GrblCodeReading grbl_read_code(const ControllerProfile& profile, char letter, float value) {
  // GRBL keeps the whole part in 8 bits; what a larger or negative number turns into is the C
  // conversion's to decide, and no code GRBL has lies there.
  if (!(value >= 0 && value < 256)) return {-1, kGrblUnsupported};
  auto whole = static_cast<int>(std::trunc(value));
  // Rounding absorbs float error: 43.1 is stored slightly low, yet gives 10 hundredths. A fraction
  // such as .999 rounds up to 100.
  auto hundredths = static_cast<int>(std::round(100.0F * (value - static_cast<float>(whole))));
  // A row that carries a refusal still comes back with error 0, so M6 reads as 60; the caller must
  // look at the row's refusal itself.
  auto found = [](const auto* row) -> GrblCodeReading {
    if (row) return {row->tenths, 0};
    return {-1, kGrblUnsupported};
  };
  if (letter == 'M') {
    // GRBL refuses any fraction on an M code before it looks at the code.
    if (hundredths > 0) return {-1, kGrblNotInteger};
    return found(profile.m_codes->row(whole * 10));
  }
  const CodeTable<GCode>& codes = *profile.g_codes;
  // Only whole tenths can name a row: 38.2 gives 380 + 2 = 382. Without the bound, 1.999 would
  // reach 100 hundredths and be taken for G2.
  if (hundredths < 100 && hundredths % 10 == 0) {
    if (const GCode* exact = codes.row(whole * 10 + hundredths / 10)) return found(exact);
  }
  if (whole == 49) return found(codes.row(490));
  // Must come before the whole code is looked up: G28 has a row, so G28.2 would otherwise answer
  // 23 instead of 20.
  if (std::find(kFractionsChecked.begin(), kFractionsChecked.end(), whole) !=
      kFractionsChecked.end())
    return {-1, kGrblUnsupported};
  const GCode* code = codes.row(whole * 10);
  // The whole code decides the error for a fraction: G1.5 finds G1's row and answers 23, while
  // G5.5 finds none and answers 20.
  if (code && may_run(code->refusal)) return {-1, kGrblNotInteger};
  return {-1, kGrblUnsupported};
}

// The span views a static table, so it stays valid for the whole run.
std::span<const GrblError> grbl_errors() { return kErrors; }

std::string grbl_error_text(int number) {
  auto row = std::find_if(kErrors.begin(), kErrors.end(),
                          [&](const GrblError& e) { return e.number == number; });
  // A number without a row gives an empty meaning, so 99 becomes "error 99: ".
  std::string meaning = row == kErrors.end() ? "" : row->meaning;
  // Drops only the final full stop, leaving the one inside error 8's text; the empty check comes
  // first because back() on an empty string is undefined.
  if (!meaning.empty() && meaning.back() == '.') meaning.pop_back();
  return "error " + std::to_string(number) + ": " + meaning;
}

}  // namespace wux::readback
