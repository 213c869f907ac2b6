#include "readback/rules/controller_profile.h"
#include "readback/rules/length_units.h"

#include <array>
#include <numbers>

namespace wux::readback {

namespace {

using G = GGroup;
using GA = GAction;
using M = MGroup;
using MA = MAction;

constexpr unsigned char L = kLinuxcncBit;
constexpr unsigned char R = kGrblBit;

// Every G code a profile knows, with its modal group and the profiles that know it: for
// linuxcnc the RS274/NGC interpreter's codes but its cubic spline G5, the planes G17.1 to G19.1, the boring cycles G87 and G88, G43.2, and M19; for grbl the g-code set
// of GRBL 1.1.
constexpr std::array kGCodes = {
    GCode{0, G::motion, GA::rapid, L | R},
    GCode{10, G::motion, GA::line, L | R},
    GCode{20, G::motion, GA::clockwise, L | R},
    GCode{30, G::motion, GA::counter_clockwise, L | R},
    GCode{40, G::non_modal, GA::dwell, L | R},
    GCode{51, G::motion, GA::spline, L},
    GCode{52, G::motion, GA::nurbs_start, L},
    GCode{53, G::motion, GA::nurbs_end, L},
    GCode{70, G::lathe_diameter, GA::diameter_mode, L},
    GCode{80, G::lathe_diameter, GA::radius_mode, L},
    GCode{100, G::non_modal, GA::set_offsets, L | R},
    GCode{170, G::plane, GA::plane_xy, L | R},
    GCode{180, G::plane, GA::plane_zx, L | R},
    GCode{190, G::plane, GA::plane_yz, L | R},
    GCode{200, G::units, GA::inch, L | R},
    GCode{210, G::units, GA::millimetres, L | R},
    GCode{280, G::non_modal, GA::home, L | R},
    GCode{281, G::non_modal, GA::store_home, L | R},
    GCode{300, G::non_modal, GA::home_second, L | R},
    GCode{301, G::non_modal, GA::store_home, L | R},
    GCode{330, G::motion, GA::thread, L},
    GCode{331, G::motion, GA::rigid_tap, L},
    GCode{382, G::motion, GA::probe, L | R},
    GCode{383, G::motion, GA::probe, L | R},
    GCode{384, G::motion, GA::probe, L | R},
    GCode{385, G::motion, GA::probe, L | R},
    GCode{400, G::cutter_radius, GA::compensation_off, L | R},
    GCode{410, G::cutter_radius, GA::compensation_left, L},
    GCode{411, G::cutter_radius, GA::compensation_left, L},
    GCode{420, G::cutter_radius, GA::compensation_right, L},
    GCode{421, G::cutter_radius, GA::compensation_right, L},
    GCode{430, G::tool_length, GA::length_on, L},
    GCode{431, G::tool_length, GA::length_dynamic, L | R},
    GCode{490, G::tool_length, GA::length_off, L | R},
    GCode{520, G::non_modal, GA::local_origin, L},
    GCode{530, G::non_modal, GA::machine_coordinates, L | R},
    GCode{540, G::coordinates, GA::work_offset, L | R},
    GCode{550, G::coordinates, GA::work_offset, L | R},
    GCode{560, G::coordinates, GA::work_offset, L | R},
    GCode{570, G::coordinates, GA::work_offset, L | R},
    GCode{580, G::coordinates, GA::work_offset, L | R},
    GCode{590, G::coordinates, GA::work_offset, L | R},
    GCode{591, G::coordinates, GA::work_offset, L},
    GCode{592, G::coordinates, GA::work_offset, L},
    GCode{593, G::coordinates, GA::work_offset, L},
    GCode{610, G::path_control, GA::path_mode, L | R},
    GCode{611, G::path_control, GA::path_mode, L},
    GCode{640, G::path_control, GA::path_mode, L},
    GCode{700, G::non_modal, GA::lathe_cycle, L},
    GCode{710, G::non_modal, GA::lathe_cycle, L},
    GCode{711, G::non_modal, GA::lathe_cycle, L},
    GCode{712, G::non_modal, GA::lathe_cycle, L},
    GCode{720, G::non_modal, GA::lathe_cycle, L},
    GCode{721, G::non_modal, GA::lathe_cycle, L},
    GCode{722, G::non_modal, GA::lathe_cycle, L},
    GCode{730, G::motion, GA::canned_cycle, L},
    GCode{760, G::non_modal, GA::lathe_cycle, L},
    GCode{800, G::motion, GA::motion_off, L | R},
    GCode{810, G::motion, GA::canned_cycle, L},
    GCode{820, G::motion, GA::canned_cycle, L},
    GCode{830, G::motion, GA::canned_cycle, L},
    GCode{840, G::motion, GA::canned_cycle, L},
    GCode{850, G::motion, GA::canned_cycle, L},
    GCode{860, G::motion, GA::canned_cycle, L},
    GCode{890, G::motion, GA::canned_cycle, L},
    GCode{900, G::distance, GA::absolute, L | R},
    GCode{901, G::arc_distance, GA::centre_absolute, L},
    GCode{910, G::distance, GA::incremental, L | R},
    GCode{911, G::arc_distance, GA::centre_incremental, L | R},
    GCode{920, G::non_modal, GA::set_origin, L | R},
    GCode{921, G::non_modal, GA::clear_origin, L | R},
    GCode{922, G::non_modal, GA::drop_origin, L},
    GCode{923, G::non_modal, GA::restore_origin, L},
    GCode{930, G::feed_mode, GA::inverse_time, L | R},
    GCode{940, G::feed_mode, GA::per_minute, L | R},
    GCode{950, G::feed_mode, GA::per_revolution, L},
    GCode{960, G::spindle_mode, GA::surface_speed, L},
    GCode{970, G::spindle_mode, GA::spindle_rpm, L},
    GCode{980, G::cycle_return, GA::return_to_start, L},
    GCode{990, G::cycle_return, GA::return_to_r, L},
};

constexpr std::array kMCodes = {
    MCode{0, M::stop, MA::pause, L | R},
    MCode{10, M::stop, MA::optional_pause, L | R},
    MCode{20, M::stop, MA::end, L | R},
    MCode{30, M::spindle, MA::spindle_clockwise, L | R},
    MCode{40, M::spindle, MA::spindle_counter_clockwise, L | R},
    MCode{50, M::spindle, MA::spindle_stop, L | R},
    MCode{60, M::tool_change, MA::tool_change, L},
    MCode{70, M::coolant, MA::coolant_mist, L | R},
    MCode{80, M::coolant, MA::coolant_flood, L | R},
    MCode{90, M::coolant, MA::coolant_off, L | R},
    MCode{300, M::stop, MA::end_and_rewind, L | R},
    MCode{480, M::overrides, MA::override_switch, L},
    MCode{490, M::overrides, MA::override_switch, L},
    MCode{500, M::overrides, MA::override_switch, L},
    MCode{510, M::overrides, MA::override_switch, L},
    MCode{520, M::overrides, MA::override_switch, L},
    MCode{530, M::overrides, MA::override_switch, L},
    MCode{600, M::stop, MA::pallet_pause, L},
    MCode{610, M::tool_change, MA::tool_number, L},
    MCode{620, M::io, MA::io_output, L},
    MCode{630, M::io, MA::io_output, L},
    MCode{640, M::io, MA::io_output, L},
    MCode{650, M::io, MA::io_output, L},
    MCode{660, M::io, MA::io_wait, L},
    MCode{670, M::io, MA::io_output, L},
    MCode{680, M::io, MA::io_output, L},
    MCode{700, M::modal_state, MA::save_state, L},
    MCode{710, M::modal_state, MA::drop_state, L},
    MCode{720, M::modal_state, MA::restore_state, L},
    MCode{730, M::modal_state, MA::save_state_for_call, L},
    MCode{980, M::subprogram, MA::subprogram_call, L},
    MCode{990, M::subprogram, MA::subprogram_return, L},
};

// Where the linuxcnc profile reads a file otherwise than rs274, each for its reason.
constexpr std::array kLinuxcncChoices = {
    ProfileChoice{"tool-not-in-table",
                  "the tool table belongs to the machine: any tool is taken unless --machine names "
                  "the machine's ini and its table"},
    ProfileChoice{"cutter-comp-geometry",
                  "cutter compensation is read but not simulated, so what rs274 refuses on the "
                  "geometry of the tool is not found"},
    ProfileChoice{"codes-left-out",
                  "G5, G17.1-G19.1, G43.2, G87, G88, M19 and the U, V, W axes are "
                  "refused as unknown, so a file that needs them is never passed unread"},
    ProfileChoice{"lathe-cycle-moves",
                  "G70-G72 and G76 are taken without their moves, so what rs274 refuses in their "
                  "profile is not found"},
    ProfileChoice{"start-unknown",
                  "rs274 starts at zero on every axis; the start is taken as unknown"},
    ProfileChoice{"subprogram-defined-later",
                  "a subroutine called from another before its definition, and M98's subprograms, "
                  "are not looked for"},
    ProfileChoice{"binary-data",
                  "at a NUL byte the file is not text and reading stops; rs274 drops the rest of "
                  "the line"},
    ProfileChoice{"large-numbers",
                  "a number of 1e9 or more is beyond any machine and refused; rs274 runs it"},
};

constexpr ControllerProfile kLinuxcnc{
    .name = "linuxcnc",
    .reader = LineReader::usual,
    .bit = kLinuxcncBit,
    // E: M66 to M68's input or output, G76's taper; '@' and '^' stand for polar coordinates.
    .letters = "ABCDEFGHIJKLMNPQRSTXYZ",
    // A line of 253 characters is refused; the CR of a CR LF ending counts as one of them.
    .longest_line = 252,
    // Measured in inch mode: 0.002 * sqrt(2) in, 0.02 * sqrt(2) after G21; above that also
    // 0.001 of the larger radius; never more than 100 times the tolerance.
    .arc = {.tolerance_inch = 0.002 * std::numbers::sqrt2,
            .tolerance_mm = 0.02 * std::numbers::sqrt2,
            .relative = 0.001,
            .cap_factor = 100,
            .start_radius_reference = false,
            .smallest_radius_inch = 0.00005,
            .r_short_inch = 0.00005},
    .program_end_required = true,
    .millimetres_at_start = false,
    .zero_feed_refused = true,
    .percent_ends = true,
    .reads_language = true,
    // The interpreter starts in G99, as rs274 shows: a cycle retracts to R until a G98.
    .cycles_back_to_r_at_start = true,
    .choices = kLinuxcncChoices,
};

constexpr ControllerProfile kGrbl{
    .name = "grbl",
    .reader = LineReader::grbl,
    .bit = kGrblBit,
    .letters = "FGIJKLMNPRSTXYZ",
    // Its line buffer keeps 79 characters once blanks and comments are dropped; one more
    // overflows it (error 11).
    .longest_line = 79,
    // The end point within 0.005 mm, or within 0.1% of the start radius, and never beyond
    // 0.5 mm.
    .arc = {.tolerance_inch = 0.005 / kMillimetresPerInch,
            .tolerance_mm = 0.005,
            .relative = 0.001,
            .cap_factor = 100,
            .start_radius_reference = true,
            .smallest_radius_inch = 0,
            .r_short_inch = 0},
    .program_end_required = false,
    .millimetres_at_start = true,
    .zero_feed_refused = true,
    .percent_ends = false,
    .reads_language = false,
    .cycles_back_to_r_at_start = false,  // GRBL has no canned cycles
    .choices = {},
};

}  // namespace

std::span<const GCode> g_codes() { return kGCodes; }
std::span<const MCode> m_codes() { return kMCodes; }

const ControllerProfile& linuxcnc_profile() { return kLinuxcnc; }
const ControllerProfile& grbl_profile() { return kGrbl; }

const ControllerProfile* profile_named(std::string_view name) {
  for (const ControllerProfile* p : {&kLinuxcnc, &kGrbl})
    if (p->name == name) return p;
  return nullptr;
}

namespace {

// The codes of a table by their tenths (0 to 1000), for each profile's bit: the place of the
// code in the table plus one, 0 where the profile knows none. Looked up for every G and M word.
constexpr int kHighestTenths = 10000;
template <typename Code, std::size_t n>
constexpr auto code_index(const std::array<Code, n>& codes) {
  std::array<std::array<unsigned char, kHighestTenths + 1>, 2> index{};
  for (std::size_t c = n; c-- > 0;) {
    for (int profile = 0; profile < 2; ++profile) {
      if (codes[c].known_by & (1 << profile))
        index[static_cast<std::size_t>(profile)][static_cast<std::size_t>(codes[c].tenths)] =
            static_cast<unsigned char>(c + 1);
    }
  }
  return index;
}
static_assert(kGCodes.size() < 256 && kMCodes.size() < 256, "a code's place fits in a byte");
static_assert(kLinuxcncBit == 1 && kGrblBit == 2, "the index has a row for each profile's bit");
constexpr auto kGIndex = code_index(kGCodes);
constexpr auto kMIndex = code_index(kMCodes);

template <typename Code, std::size_t n, typename Index>
const Code* find_code(const std::array<Code, n>& codes, const Index& index,
                      const ControllerProfile& profile, int tenths) {
  if (tenths < 0 || tenths > kHighestTenths) return nullptr;
  unsigned char at = index[profile.bit == kGrblBit][static_cast<std::size_t>(tenths)];
  return at ? &codes[at - 1u] : nullptr;
}

}  // namespace

const GCode* find_g_code(const ControllerProfile& profile, int tenths) {
  return find_code(kGCodes, kGIndex, profile, tenths);
}

const MCode* find_m_code(const ControllerProfile& profile, int tenths) {
  return find_code(kMCodes, kMIndex, profile, tenths);
}

bool knows_letter(const ControllerProfile& profile, char letter) {
  return profile.letters.find(letter) != std::string_view::npos;
}

}  // namespace wux::readback
