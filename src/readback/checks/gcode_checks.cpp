#include "readback/checks/gcode_checks.h"

#include <algorithm>
#include <cmath>

#include "readback/reading/move_geometry.h"
#include "readback/readback_text.h"
#include "readback/rules/length_units.h"

namespace wux::readback {

namespace {

bool below_surface(const Move& move) { return move.from.z < 0 || move.to.z < 0; }

// The lower of the two Z values of a move that goes below the surface.
double lowest(const Move& move) {
  if (std::isnan(move.from.z)) return move.to.z;
  return std::min(move.from.z, move.to.z);
}

}  // namespace

GcodeChecks::GcodeChecks(const ControllerProfile& profile) : profile_(profile) {}

void GcodeChecks::observe(const ReadLine& line, const ModalState& state,
                          std::vector<Diagnostic>& found) {
  if (!line.findings.empty()) found.insert(found.end(), line.findings.begin(), line.findings.end());
  if (line.ends_program) ended_ = true;
  if (line.after_end && !after_end_warned_) {
    after_end_warned_ = true;
    found.push_back({line.number, Rule::lines_after_end,
                     "lines after the program end are not run", {}, {}});
  }
  for_each_move(line, [&](const Move& move) { observe_move(line.number, move, state, found); });
}

void GcodeChecks::observe_move(std::uint64_t number, const Move& move, const ModalState& state,
                               std::vector<Diagnostic>& found) {
  auto add = [&](Rule rule, std::string text, std::vector<FindingFigure> figures = {}) {
    found.push_back({number, rule, std::move(text), std::move(figures), {}});
  };
  // The GRBL reader holds each arc to its controller's rule as it reads it.
  if (is_arc(move) && arc_plane_known(move) && !profile_.reader_holds_arcs) {
    double r0 = start_radius(move);
    double r1 = end_radius(move);
    if (!arc_radii_accepted(profile_.arc, r0, r1, state.millimetres)) {
      add(Rule::arc_end_off_circle,
          "arc end point does not fit its centre: radius " + decimal_text(r0) + " at the start, " +
              decimal_text(r1) + " at the end",
          {{"start_radius", r0}, {"end_radius", r1}});
    } else if (r0 == 0) {
      add(Rule::arc_radius_zero, "arc of radius zero: its centre is its start point");
    } else if (arc_radius_too_small(profile_.arc, r0, r1, state.millimetres)) {
      add(Rule::arc_radius_zero,
          "arc of radius " + decimal_text(std::min(r0, r1), 6) +
              ": below the smallest this controller takes (" +
              decimal_text(profile_.arc.smallest_radius_inch * (state.millimetres ? kMillimetresPerInch : 1), 6) +
              ")",
          {{"radius", std::min(r0, r1)}});
    }
  }
  if (move.motion == Motion::rapid) {
    feedless_run_ = false;
    bool in_plane = !(move.from.x == move.to.x) || !(move.from.y == move.to.y);
    if (in_plane && below_surface(move)) {
      add(Rule::rapid_below_surface,
          "rapid move (G00) in X or Y below the surface (Z " + decimal_text(lowest(move)) + ")",
          {{"z", lowest(move)}});
    }
    return;
  }
  if (!move.spindle_on && below_surface(move)) {
    add(Rule::cut_with_spindle_off,
        "cutting move below the surface (Z " + decimal_text(lowest(move)) +
            ") with the spindle off",
        {{"z", lowest(move)}});
  }
  // Where the controller takes a cut with no feed rate, the first of each run of them is said.
  bool feedless = !state.feed_given && !(move.feed > 0);  // G33 moves by its K, not F
  if (feedless && !feedless_run_) add(Rule::cut_before_feed, "cutting move before any feed rate (F)");
  feedless_run_ = feedless;
}

void GcodeChecks::finish(std::uint64_t last_line, std::vector<Diagnostic>& found) const {
  if (!ended_ && last_line > 0) {
    Diagnostic d{last_line, Rule::no_program_end,
                 profile_.percent_ends ? "no program end (M2, M30 or a closing %)"
                                       : "no program end (M2 or M30)",
                 {}, {}};
    if (profile_.program_end_required) d.profile_severity = Severity::error;
    found.push_back(std::move(d));
  }
}

}  // namespace wux::readback
