// The grbl profile: GRBL 1.1h's G and M codes with the words each reads and needs, the codes it
// answers with an error of its own, and its row of the profiles.
#include <array>

#include "readback/rules/controller_profile.h"
#include "readback/rules/grbl_rules.h"
#include "readback/rules/length_units.h"

namespace wux::readback {

namespace {

using G = GGroup;
using GA = GAction;
using M = MGroup;
using MA = MAction;

constexpr Letters kAxes = letters("XYZ");
constexpr Letters kArc = kAxes | letters("IJKR");

// What files ask of GRBL that it does not do: refused with error 20, and what the code is.
constexpr Refusal refused(std::string_view note) { return {kGrblUnsupported, note}; }
constexpr Refusal kCannedCycle = refused("canned cycle");

// The codes a line's X, Y and Z serve: a motion's, or those that read them for themselves (G10,
// G28, G30, G92, G43.1, and G49, which GRBL counts among them though it reads no axis word).
constexpr std::array kGCodes = {
    GCode{0, G::motion, GA::rapid, kAxes},
    GCode{10, G::motion, GA::line, kAxes},
    GCode{20, G::motion, GA::clockwise, kArc},
    GCode{30, G::motion, GA::counter_clockwise, kArc},
    GCode{40, G::non_modal, GA::dwell, letters("P"), letters("P")},
    GCode{100, G::non_modal, GA::set_offsets, kAxes | letters("LP"), 0, letters("LP")},
    GCode{170, G::plane, GA::plane_xy},
    GCode{180, G::plane, GA::plane_zx},
    GCode{190, G::plane, GA::plane_yz},
    GCode{200, G::units, GA::inch},
    GCode{210, G::units, GA::millimetres},
    GCode{280, G::non_modal, GA::home, kAxes},
    GCode{281, G::non_modal, GA::store_home},
    GCode{300, G::non_modal, GA::home_second, kAxes},
    GCode{301, G::non_modal, GA::store_home},
    GCode{382, G::motion, GA::probe, kAxes, 0, kAxes},
    GCode{383, G::motion, GA::probe, kAxes, 0, kAxes},
    GCode{384, G::motion, GA::probe, kAxes, 0, kAxes},
    GCode{385, G::motion, GA::probe, kAxes, 0, kAxes},
    GCode{400, G::cutter_radius, GA::compensation_off},
    GCode{410, G::cutter_radius, GA::compensation_left, 0, 0, 0, refused("cutter compensation")},
    GCode{420, G::cutter_radius, GA::compensation_right, 0, 0, 0, refused("cutter compensation")},
    GCode{430, G::tool_length, GA::length_on, 0, 0, 0,
          refused("tool length from a table: GRBL has only G43.1")},
    GCode{431, G::tool_length, GA::length_dynamic, letters("Z"), letters("Z")},
    GCode{490, G::tool_length, GA::length_off, kAxes},
    GCode{530, G::non_modal, GA::machine_coordinates},
    GCode{540, G::coordinates, GA::work_offset},
    GCode{550, G::coordinates, GA::work_offset},
    GCode{560, G::coordinates, GA::work_offset},
    GCode{570, G::coordinates, GA::work_offset},
    GCode{580, G::coordinates, GA::work_offset},
    GCode{590, G::coordinates, GA::work_offset},
    GCode{610, G::path_control, GA::path_mode},
    GCode{640, G::path_control, GA::path_mode, 0, 0, 0, refused("path blending")},
    GCode{730, G::motion, GA::canned_cycle, 0, 0, 0, kCannedCycle},
    GCode{800, G::motion, GA::motion_off},
    GCode{810, G::motion, GA::canned_cycle, 0, 0, 0, kCannedCycle},
    GCode{820, G::motion, GA::canned_cycle, 0, 0, 0, kCannedCycle},
    GCode{830, G::motion, GA::canned_cycle, 0, 0, 0, kCannedCycle},
    GCode{840, G::motion, GA::canned_cycle, 0, 0, 0, kCannedCycle},
    GCode{850, G::motion, GA::canned_cycle, 0, 0, 0, kCannedCycle},
    GCode{860, G::motion, GA::canned_cycle, 0, 0, 0, kCannedCycle},
    GCode{870, G::motion, GA::canned_cycle, 0, 0, 0, kCannedCycle},
    GCode{880, G::motion, GA::canned_cycle, 0, 0, 0, kCannedCycle},
    GCode{890, G::motion, GA::canned_cycle, 0, 0, 0, kCannedCycle},
    GCode{900, G::distance, GA::absolute},
    GCode{901, G::arc_distance, GA::centre_absolute, 0, 0, 0,
          refused("absolute arc centres: GRBL has only G91.1")},
    GCode{910, G::distance, GA::incremental},
    GCode{911, G::arc_distance, GA::centre_incremental},
    GCode{920, G::non_modal, GA::set_origin, kAxes, 0, kAxes},
    GCode{921, G::non_modal, GA::clear_origin},
    GCode{930, G::feed_mode, GA::inverse_time},
    GCode{940, G::feed_mode, GA::per_minute},
    GCode{950, G::feed_mode, GA::per_revolution, 0, 0, 0, refused("feed per revolution")},
    GCode{980, G::cycle_return, GA::return_to_start, 0, 0, 0, refused("canned-cycle return")},
    GCode{990, G::cycle_return, GA::return_to_r, 0, 0, 0, refused("canned-cycle return")},
};

constexpr std::array kMCodes = {
    MCode{0, M::stop, MA::pause},
    MCode{10, M::stop, MA::optional_pause},
    MCode{20, M::stop, MA::end},
    MCode{30, M::spindle, MA::spindle_clockwise},
    MCode{40, M::spindle, MA::spindle_counter_clockwise},
    MCode{50, M::spindle, MA::spindle_stop},
    MCode{60, M::tool_change, MA::tool_change, 0, 0, 0, refused("tool change")},
    // Its default build leaves mist coolant out; a machine built with it runs M7.
    MCode{70, M::coolant, MA::coolant_mist, 0, 0, 0,
          {kGrblUnsupported, "mist coolant, left out of GRBL's default build",
           BuildOption::mist_coolant}},
    MCode{80, M::coolant, MA::coolant_flood},
    MCode{90, M::coolant, MA::coolant_off},
    MCode{300, M::stop, MA::end_and_rewind},
    MCode{600, M::stop, MA::pallet_pause, 0, 0, 0, refused("pallet change")},
    MCode{980, M::subprogram, MA::subprogram_call, 0, 0, 0,
          refused("subprogram call: GRBL has no subprograms")},
    MCode{990, M::subprogram, MA::subprogram_return, 0, 0, 0,
          refused("subprogram return: GRBL has no subprograms")},
};

constexpr CodeTable<GCode> kGTable{kGCodes};
constexpr CodeTable<MCode> kMTable{kMCodes};

constexpr ControllerProfile kGrbl{
    .name = "grbl",
    .reader = LineReader::grbl,
    .g_codes = &kGTable,
    .m_codes = &kMTable,
    .letters = "FGIJKLMNPRSTXYZ",
    .every_line_reads = letters("FNST"),
    // Its line buffer keeps 79 characters once blanks and comments are dropped; one more
    // overflows it (error 11).
    .longest_line = 79,
    .line_counted = "once blanks and comments are dropped",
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
    .reader_holds_arcs = true,
    .choices = {},
    .machine_file =
        "a `$$` dump, the settings its planner times the file with (else GRBL's defaults)",
};

}  // namespace

const ControllerProfile& grbl_profile() { return kGrbl; }

}  // namespace wux::readback
