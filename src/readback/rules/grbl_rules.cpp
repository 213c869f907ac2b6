#include "readback/rules/grbl_rules.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "readback/rules/controller_profile.h"

namespace wux::readback {

namespace {

using enum GrblGroup;


// Whole G codes whose fractions GRBL checks itself, answering error 20 for one it does not have.
constexpr std::array kFractionsChecked = {28, 30, 38, 43, 61, 90, 91, 92};

constexpr GrblGroup group_of(GGroup group) {
  switch (group) {
    case GGroup::non_modal: return non_modal;
    case GGroup::motion: return motion;
    case GGroup::plane: return plane;
    case GGroup::distance: return distance;
    case GGroup::arc_distance: return arc_distance;
    case GGroup::feed_mode: return feed_mode;
    case GGroup::units: return units;
    case GGroup::cutter_radius: return cutter;
    case GGroup::tool_length: return tool_length;
    case GGroup::coordinates: return coordinates;
    case GGroup::path_control: return control;
    case GGroup::cycle_return:  // GRBL has no canned cycles, nor lathe modes
    case GGroup::lathe_diameter:
    case GGroup::spindle_mode: return none;
  }
  return none;
}

constexpr GrblGroup group_of(MGroup group) {
  switch (group) {
    case MGroup::stop: return stopping;
    case MGroup::spindle: return spindle;
    case MGroup::coolant: return coolant;
    case MGroup::tool_change:
    case MGroup::subprogram:
    case MGroup::overrides:
    case MGroup::io:
    case MGroup::modal_state: return none;
  }
  return none;
}

constexpr std::array kErrors = {
    GrblError{1, "G-code words consist of a letter and a value. Letter was not found."},
    GrblError{2, "Missing the expected G-code word value or numeric value format is not valid."},
    GrblError{3, "Grbl '$' system command was not recognized or supported."},
    GrblError{4, "Negative value received for an expected positive value."},
    GrblError{5, "Homing cycle failure. Homing is not enabled via settings."},
    GrblError{8, "Grbl '$' command cannot be used unless Grbl is IDLE. Ensures smooth operation during a job."},
    GrblError{11, "Max characters per line exceeded. Received command line was not executed."},
    GrblError{20, "Unsupported or invalid g-code command found in block."},
    GrblError{21, "More than one g-code command from same modal group found in block."},
    GrblError{22, "Feed rate has not yet been set or is undefined."},
    GrblError{23, "G-code command in block requires an integer value."},
    GrblError{24, "More than one g-code command that requires axis words found in block."},
    GrblError{25, "Repeated g-code word found in block."},
    GrblError{26,
              "No axis words found in block for g-code command or current modal state which "
              "requires them."},
    GrblError{27, "Line number value is invalid."},
    GrblError{28, "G-code command is missing a required value word."},
    GrblError{29, "G59.x work coordinate systems are not supported."},
    GrblError{30, "G53 only allowed with G0 and G1 motion modes."},
    GrblError{31, "Axis words found in block when no command or current modal state uses them."},
    GrblError{32, "G2 and G3 arcs require at least one in-plane axis word."},
    GrblError{33, "Motion command target is invalid."},
    GrblError{34, "Arc radius value is invalid."},
    GrblError{35, "G2 and G3 arcs require at least one in-plane offset word."},
    GrblError{36, "Unused value words found in block."},
    GrblError{37, "G43.1 dynamic tool length offset is not assigned to configured tool length axis."},
    GrblError{38, "Tool number greater than max supported value."},
};

}  // namespace

// The rows of the grbl profile's tables, in hundredths, with what of them the reader asks.
std::span<const GrblCode> grbl_codes() {
  static const std::vector<GrblCode> codes = [] {
    std::vector<GrblCode> all;
    const ControllerProfile& grbl = grbl_profile();
    constexpr Letters axes = letters("XYZ");
    auto refusal = [](const Refusal& r) { return may_run(r) ? 0 : r.error; };
    auto note = [](const Refusal& r) { return r.note.empty() ? "" : r.note.data(); };
    for (const GCode& code : grbl.g_codes->rows()) {
      bool uses_axes = (code.reads & axes) && code.group != GGroup::motion;
      all.push_back({'G', code.tenths * 10, group_of(code.group), uses_axes,
                     refusal(code.refusal), note(code.refusal)});
    }
    for (const MCode& code : grbl.m_codes->rows())
      all.push_back({'M', code.tenths * 10, group_of(code.group), false, refusal(code.refusal),
                     note(code.refusal)});
    return all;
  }();
  return codes;
}

const GrblCode* grbl_code(char letter, int hundredths) {
  std::span<const GrblCode> codes = grbl_codes();
  auto row = std::find_if(codes.begin(), codes.end(), [&](const GrblCode& c) {
    return c.letter == letter && c.hundredths == hundredths;
  });
  return row == codes.end() ? nullptr : &*row;
}

GrblCodeReading grbl_read_code(char letter, float value) {
  // GRBL keeps the whole part in 8 bits; what a larger or negative number turns into is the C
  // conversion's to decide, and no code GRBL has lies there.
  if (!(value >= 0 && value < 256)) return {nullptr, kGrblUnsupported};
  auto whole = static_cast<int>(std::trunc(value));
  auto hundredths = static_cast<int>(std::round(100.0F * (value - static_cast<float>(whole))));
  if (letter == 'M') {
    // GRBL refuses any fraction on an M code before it looks at the code.
    if (hundredths > 0) return {nullptr, kGrblNotInteger};
    const GrblCode* code = grbl_code('M', whole * 100);
    return {code, code ? 0 : kGrblUnsupported};
  }
  if (hundredths < 100) {
    if (const GrblCode* exact = grbl_code('G', whole * 100 + hundredths)) return {exact, 0};
  }
  if (whole == 49) return {grbl_code('G', 4900), 0};
  if (std::find(kFractionsChecked.begin(), kFractionsChecked.end(), whole) !=
      kFractionsChecked.end())
    return {nullptr, kGrblUnsupported};
  const GrblCode* code = grbl_code('G', whole * 100);
  if (code && code->refusal == 0) return {nullptr, kGrblNotInteger};
  return {nullptr, kGrblUnsupported};
}

std::span<const GrblError> grbl_errors() { return kErrors; }

std::string grbl_error_text(int number) {
  auto row = std::find_if(kErrors.begin(), kErrors.end(),
                          [&](const GrblError& e) { return e.number == number; });
  std::string meaning = row == kErrors.end() ? "" : row->meaning;
  if (!meaning.empty() && meaning.back() == '.') meaning.pop_back();
  return "error " + std::to_string(number) + ": " + meaning;
}

}  // namespace wux::readback
