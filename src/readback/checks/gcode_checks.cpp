#include "readback/checks/gcode_checks.h"

#include <algorithm>
#include <cmath>

#include "readback/reading/move_geometry.h"
#include "readback/readback_text.h"

namespace wux::readback {

namespace {

bool below_surface(const Move& move) { return move.from.z < 0 || move.to.z < 0; }

// The lower of the two Z values of a move that goes below the surface.
double lowest(const Move& move) {
  if (std::isnan(move.from.z)) return move.to.z;
  return std::min(move.from.z, move.to.z);
}

}  // namespace

void GcodeChecks::observe(const ReadLine& line, const ModalState& state,
                          std::vector<Diagnostic>& found) {
  found.insert(found.end(), line.findings.begin(), line.findings.end());
  auto add = [&](Rule rule, std::string text, std::vector<FindingFigure> figures = {}) {
    found.push_back({line.number, rule, std::move(text), std::move(figures)});
  };
  if (line.ends_program) ended_ = true;
  if (line.after_end && !after_end_warned_) {
    after_end_warned_ = true;
    add(Rule::lines_after_end, "lines after the program end (M30 or M2) are not run");
  }
  if (!line.move) return;
  const Move& move = *line.move;
  if (is_arc(move) && plane_known(move.from) && !arcs_checked_) {
    double r0 = start_radius(move);
    double r1 = end_radius(move);
    if (!arc_radii_accepted(r0, r1, state.millimetres)) {
      add(Rule::arc_end_off_circle,
          "arc end point does not fit its centre: radius " + decimal_text(r0) + " at the start, " +
              decimal_text(r1) + " at the end",
          {{"start_radius", r0}, {"end_radius", r1}});
    } else if (r0 == 0) {
      add(Rule::arc_radius_zero, "arc of radius zero: its centre is its start point");
    }
  }
  if (move.motion == Motion::rapid) {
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
  if (move.feed == 0 && !feed_warned_) {
    feed_warned_ = true;
    add(Rule::cut_before_feed, "cutting move before any feed rate (F)");
  }
}

void GcodeChecks::finish(std::uint64_t last_line, std::vector<Diagnostic>& found) const {
  if (!ended_ && last_line > 0) {
    found.push_back({last_line, Rule::no_program_end, "no program end (M30 or M2)", {}});
  }
}

}  // namespace wux::readback
