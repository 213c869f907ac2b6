// The linuxcnc profile: LinuxCNC's RS274/NGC interpreter, its G and M codes with the words each
// reads and needs, and its row of the profiles.
#include <array>
#include <numbers>

#include "readback/rules/controller_profile.h"

namespace wux::readback {

namespace {

using G = GGroup;
using GA = GAction;
using M = MGroup;
using MA = MAction;

// The axes of a motion, and every word: the lathe cycles read their own.
constexpr Letters kAxes = letters("XYZABC");
constexpr Letters kAny = letters("ABCDEFGHIJKLMNPQRSTXYZ");
constexpr Letters kCycle = kAxes | letters("RL");  // a canned cycle's hole, R plane and repeats
constexpr Letters kArc = kAxes | letters("IJKRP");  // an arc's end, centre or radius, turns

// The interpreter's codes but its cubic spline G5, the planes G17.1 to G19.1, the boring cycles
// G87 and G88, G43.2, and M19. What a code reads is what the reader takes on its line beside it
// (G05.1, G33 and G10 take I, J, K or R as words of their own, not an arc's); what it needs, what
// the reader refuses it without on its own line; a canned cycle's R, Z, P and Q carry over from
// the lines before it, as an arc's words serve the arc mode in effect.
constexpr std::array kGCodes = {
    GCode{0, G::motion, GA::rapid, kAxes},
    GCode{10, G::motion, GA::line, kAxes},
    GCode{20, G::motion, GA::clockwise, kArc},
    GCode{30, G::motion, GA::counter_clockwise, kArc},
    GCode{40, G::non_modal, GA::dwell, letters("P"), letters("P")},
    GCode{51, G::motion, GA::spline, kAxes | letters("IJKR"), letters("IJ")},
    GCode{52, G::motion, GA::nurbs_start, kAxes | letters("PL"), letters("XY")},
    GCode{53, G::motion, GA::nurbs_end},
    GCode{70, G::lathe_diameter, GA::diameter_mode},
    GCode{80, G::lathe_diameter, GA::radius_mode},
    GCode{100, G::non_modal, GA::set_offsets, kAxes | letters("LPQR"), letters("L")},
    GCode{170, G::plane, GA::plane_xy},
    GCode{180, G::plane, GA::plane_zx},
    GCode{190, G::plane, GA::plane_yz},
    GCode{200, G::units, GA::inch},
    GCode{210, G::units, GA::millimetres},
    GCode{280, G::non_modal, GA::home, kAxes},
    GCode{281, G::non_modal, GA::store_home},
    GCode{300, G::non_modal, GA::home_second, kAxes},
    GCode{301, G::non_modal, GA::store_home},
    GCode{330, G::motion, GA::thread, kAxes | letters("IJKR"), letters("K")},
    GCode{331, G::motion, GA::rigid_tap, kAxes | letters("IJKR"), letters("K")},
    GCode{382, G::motion, GA::probe, kAxes},
    GCode{383, G::motion, GA::probe, kAxes},
    GCode{384, G::motion, GA::probe, kAxes},
    GCode{385, G::motion, GA::probe, kAxes},
    GCode{400, G::cutter_radius, GA::compensation_off},
    GCode{410, G::cutter_radius, GA::compensation_left, letters("DL")},
    GCode{411, G::cutter_radius, GA::compensation_left, letters("DL"), letters("D")},
    GCode{420, G::cutter_radius, GA::compensation_right, letters("DL")},
    GCode{421, G::cutter_radius, GA::compensation_right, letters("DL"), letters("D")},
    GCode{430, G::tool_length, GA::length_on, letters("H")},
    GCode{431, G::tool_length, GA::length_dynamic, kAxes},
    GCode{490, G::tool_length, GA::length_off},
    GCode{520, G::non_modal, GA::local_origin, kAxes, 0, kAxes},
    GCode{530, G::non_modal, GA::machine_coordinates},
    GCode{540, G::coordinates, GA::work_offset},
    GCode{550, G::coordinates, GA::work_offset},
    GCode{560, G::coordinates, GA::work_offset},
    GCode{570, G::coordinates, GA::work_offset},
    GCode{580, G::coordinates, GA::work_offset},
    GCode{590, G::coordinates, GA::work_offset},
    GCode{591, G::coordinates, GA::work_offset},
    GCode{592, G::coordinates, GA::work_offset},
    GCode{593, G::coordinates, GA::work_offset},
    GCode{610, G::path_control, GA::path_mode},
    GCode{611, G::path_control, GA::path_mode},
    GCode{640, G::path_control, GA::path_mode, letters("PQ")},
    GCode{700, G::non_modal, GA::lathe_cycle, kAny, letters("Q")},
    GCode{710, G::non_modal, GA::lathe_cycle, kAny, letters("Q")},
    GCode{711, G::non_modal, GA::lathe_cycle, kAny, letters("Q")},
    GCode{712, G::non_modal, GA::lathe_cycle, kAny, letters("Q")},
    GCode{720, G::non_modal, GA::lathe_cycle, kAny, letters("Q")},
    GCode{721, G::non_modal, GA::lathe_cycle, kAny, letters("Q")},
    GCode{722, G::non_modal, GA::lathe_cycle, kAny, letters("Q")},
    GCode{730, G::motion, GA::canned_cycle, kCycle | letters("Q")},
    GCode{760, G::non_modal, GA::lathe_cycle, kAny},
    GCode{800, G::motion, GA::motion_off},
    GCode{810, G::motion, GA::canned_cycle, kCycle},
    GCode{820, G::motion, GA::canned_cycle, kCycle | letters("P")},
    GCode{830, G::motion, GA::canned_cycle, kCycle | letters("Q")},
    GCode{840, G::motion, GA::canned_cycle, kCycle},
    GCode{850, G::motion, GA::canned_cycle, kCycle},
    GCode{860, G::motion, GA::canned_cycle, kCycle | letters("P")},
    GCode{890, G::motion, GA::canned_cycle, kCycle | letters("P")},
    GCode{900, G::distance, GA::absolute},
    GCode{901, G::arc_distance, GA::centre_absolute},
    GCode{910, G::distance, GA::incremental},
    GCode{911, G::arc_distance, GA::centre_incremental},
    GCode{920, G::non_modal, GA::set_origin, kAxes, 0, kAxes},
    GCode{921, G::non_modal, GA::clear_origin},
    GCode{922, G::non_modal, GA::drop_origin},
    GCode{923, G::non_modal, GA::restore_origin},
    GCode{930, G::feed_mode, GA::inverse_time},
    GCode{940, G::feed_mode, GA::per_minute},
    GCode{950, G::feed_mode, GA::per_revolution},
    GCode{960, G::spindle_mode, GA::surface_speed, letters("DS"), letters("S")},
    GCode{970, G::spindle_mode, GA::spindle_rpm},
    GCode{980, G::cycle_return, GA::return_to_start},
    GCode{990, G::cycle_return, GA::return_to_r},
};

constexpr std::array kMCodes = {
    MCode{0, M::stop, MA::pause},
    MCode{10, M::stop, MA::optional_pause},
    MCode{20, M::stop, MA::end},
    MCode{30, M::spindle, MA::spindle_clockwise},
    MCode{40, M::spindle, MA::spindle_counter_clockwise},
    MCode{50, M::spindle, MA::spindle_stop},
    MCode{60, M::tool_change, MA::tool_change},
    MCode{70, M::coolant, MA::coolant_mist},
    MCode{80, M::coolant, MA::coolant_flood},
    MCode{90, M::coolant, MA::coolant_off},
    MCode{300, M::stop, MA::end_and_rewind},
    MCode{480, M::overrides, MA::override_switch},
    MCode{490, M::overrides, MA::override_switch},
    MCode{500, M::overrides, MA::override_switch, letters("P")},
    MCode{510, M::overrides, MA::override_switch, letters("P")},
    MCode{520, M::overrides, MA::override_switch, letters("P")},
    MCode{530, M::overrides, MA::override_switch, letters("P")},
    MCode{600, M::stop, MA::pallet_pause},
    MCode{610, M::tool_change, MA::tool_number, letters("Q"), letters("Q")},
    MCode{620, M::io, MA::io_output, letters("P"), letters("P")},
    MCode{630, M::io, MA::io_output, letters("P"), letters("P")},
    MCode{640, M::io, MA::io_output, letters("P"), letters("P")},
    MCode{650, M::io, MA::io_output, letters("P"), letters("P")},
    MCode{660, M::io, MA::io_wait, letters("PELQ"), 0, letters("PE")},
    MCode{670, M::io, MA::io_output, letters("EQ"), letters("E")},
    MCode{680, M::io, MA::io_output, letters("EQ"), letters("E")},
    MCode{700, M::modal_state, MA::save_state},
    MCode{710, M::modal_state, MA::drop_state},
    MCode{720, M::modal_state, MA::restore_state},
    MCode{730, M::modal_state, MA::save_state_for_call},
    MCode{980, M::subprogram, MA::subprogram_call, letters("PL")},
    MCode{990, M::subprogram, MA::subprogram_return, letters("PL")},
};

constexpr CodeTable<GCode> kGTable{kGCodes};
constexpr CodeTable<MCode> kMTable{kMCodes};

// Where the linuxcnc profile reads a file otherwise than rs274, each for its reason.
constexpr std::array kChoices = {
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
    .g_codes = &kGTable,
    .m_codes = &kMTable,
    // E: M66 to M68's input or output, G76's taper; '@' and '^' stand for polar coordinates.
    .letters = "ABCDEFGHIJKLMNPQRSTXYZ",
    .every_line_reads = letters("FNST"),
    // A line of 253 characters is refused; the CR of a CR LF ending counts as one of them.
    .longest_line = 252,
    .line_counted = "characters, a CR counted",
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
    .reader_holds_arcs = false,
    .choices = kChoices,
    .machine_file = "the machine's ini (subroutine path, start-up code, parameter file, units)",
};

}  // namespace

const ControllerProfile& linuxcnc_profile() { return kLinuxcnc; }

}  // namespace wux::readback
