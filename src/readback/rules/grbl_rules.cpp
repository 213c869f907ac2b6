#include "readback/rules/grbl_rules.h"

#include <algorithm>
#include <array>

namespace wux::readback {

namespace {

using enum GrblGroup;

constexpr GrblCode run(char letter, int hundredths, GrblGroup group, bool uses_axes = false) {
  return {letter, hundredths, group, uses_axes, 0, ""};
}
constexpr GrblCode refused(char letter, int hundredths, int error, const char* note) {
  return {letter, hundredths, none, false, error, note};
}

constexpr std::array kCodes = {
    run('G', 0, motion), run('G', 100, motion), run('G', 200, motion), run('G', 300, motion),
    run('G', 3820, motion), run('G', 3830, motion), run('G', 3840, motion),
    run('G', 3850, motion), run('G', 8000, motion),
    run('G', 400, non_modal), run('G', 1000, non_modal, true), run('G', 2800, non_modal, true),
    run('G', 2810, non_modal), run('G', 3000, non_modal, true), run('G', 3010, non_modal),
    run('G', 5300, non_modal), run('G', 9200, non_modal, true), run('G', 9210, non_modal),
    run('G', 1700, plane), run('G', 1800, plane), run('G', 1900, plane),
    run('G', 9000, distance), run('G', 9100, distance), run('G', 9110, arc_distance),
    run('G', 9300, feed_mode), run('G', 9400, feed_mode),
    run('G', 2000, units), run('G', 2100, units),
    run('G', 4000, cutter), run('G', 4310, tool_length, true), run('G', 4900, tool_length),
    run('G', 5400, coordinates), run('G', 5500, coordinates), run('G', 5600, coordinates),
    run('G', 5700, coordinates), run('G', 5800, coordinates), run('G', 5900, coordinates),
    run('G', 6100, control),
    run('M', 0, stopping), run('M', 100, stopping), run('M', 200, stopping),
    run('M', 3000, stopping),
    run('M', 300, spindle), run('M', 400, spindle), run('M', 500, spindle),
    run('M', 700, coolant), run('M', 800, coolant), run('M', 900, coolant),
    // What files ask of it that it does not do.
    refused('G', 4100, 20, "cutter compensation"), refused('G', 4200, 20, "cutter compensation"),
    refused('G', 4300, 20, "tool length from a table: GRBL has only G43.1"),
    refused('G', 5910, 29, "G59.1-G59.3 coordinate systems"),
    refused('G', 5920, 29, "G59.1-G59.3 coordinate systems"),
    refused('G', 5930, 29, "G59.1-G59.3 coordinate systems"),
    refused('G', 8100, 20, "canned cycle"), refused('G', 8200, 20, "canned cycle"),
    refused('G', 8300, 20, "canned cycle"), refused('G', 8400, 20, "canned cycle"),
    refused('G', 8500, 20, "canned cycle"), refused('G', 8600, 20, "canned cycle"),
    refused('G', 8700, 20, "canned cycle"), refused('G', 8800, 20, "canned cycle"),
    refused('G', 8900, 20, "canned cycle"), refused('G', 7300, 20, "canned cycle"),
    refused('G', 9010, 20, "absolute arc centres: GRBL has only G91.1"),
    refused('G', 9500, 20, "feed per revolution"), refused('G', 9800, 20, "canned-cycle return"),
    refused('G', 9900, 20, "canned-cycle return"), refused('G', 6400, 20, "path blending"),
    refused('M', 600, 20, "tool change"), refused('M', 6000, 20, "pallet change"),
    refused('M', 9800, 20, "subprogram call: GRBL has no subprograms"),
    refused('M', 9900, 20, "subprogram return: GRBL has no subprograms"),
};

constexpr std::array kErrors = {
    GrblError{1, "G-code words consist of a letter and a value. Letter was not found."},
    GrblError{2, "Missing the expected G-code word value or numeric value format is not valid."},
    GrblError{3, "Grbl '$' system command was not recognized or supported."},
    GrblError{4, "Negative value received for an expected positive value."},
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

std::span<const GrblCode> grbl_codes() { return kCodes; }

const GrblCode* grbl_code(char letter, int hundredths) {
  auto row = std::find_if(kCodes.begin(), kCodes.end(), [&](const GrblCode& c) {
    return c.letter == letter && c.hundredths == hundredths;
  });
  return row == kCodes.end() ? nullptr : &*row;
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
