/*
 * Turns one finding of the stock simulation into a single line of text. The kind of the finding
 * picks the sentence, built from the finding's own measurements. For standing material and cuts
 * past the outline, a clause is added when the pocket's header numbers explain the fault, and
 * nothing when they don't. Nothing is simulated or converted here: numbers are printed in the
 * units of the file.
 */
#include "readback/stock/stock_report.h"

#include <algorithm>
#include <cmath>

#include "readback/readback_text.h"

namespace wux::readback {

namespace {

std::string at(double x, double y) { return "X " + decimal_text(x) + " Y " + decimal_text(y); }

// Why the pocket leaves the region, where its header shows it.
std::string standing_cause(const StockFinding& f, const PocketIntent& p) {
  switch (f.shape) {
    case StandingShape::centre_pin:
      // A tool centre on a circle 1.2 across with a 0.5 tool cuts inward only to radius 0.6 - 0.25
      // = 0.35, so a pin 0.7 across stays.
      return (p.start_diameter == 0
                  ? "; the first circle (" + decimal_text(f.first_circle) +
                        " across: the tool and one radial increment) leaves it"
                  : "; the start diameter " + decimal_text(p.start_diameter) + " leaves it") +
             ", and a start diameter below the tool diameter clears it";
    case StandingShape::ring:
      // Circles further apart than the tool is wide leave uncut rings between them; at a smaller
      // step the header doesn't explain the ring, so no cause is given.
      if (p.increment > p.mill_diameter) {
        return "; the radial increment " + decimal_text(p.increment) +
               " is more than the tool diameter " + decimal_text(p.mill_diameter);
      }
      return "";
    case StandingShape::region:
      // The simulation sets pin or ring only for circular pockets, so a rectangle's step is tested
      // below.
      break;
  }
  if (p.shape == PocketShape::rectangle && p.increment > p.mill_diameter) {
    return "; the Y increment " + decimal_text(p.increment) + " is more than the tool diameter " +
           decimal_text(p.mill_diameter);
  }
  return "";
}

std::string beyond_cause(const PocketIntent& p) {
  if (p.shape == PocketShape::circle) {
    if (p.end_diameter < p.mill_diameter) {
      return "; the end diameter " + decimal_text(p.end_diameter) + " is below the tool diameter " +
             decimal_text(p.mill_diameter);
    }
    // Must match the first circle the simulation reports for a pin. With a 0.5 tool, increment 0.2
    // and no start diameter it is 0.7; an end diameter of 1.0 allows 0.5, and the cut reaches 1.2
    // across.
    double first = p.start_diameter == 0 ? p.mill_diameter + p.increment : p.start_diameter;
    if (first > p.end_diameter - p.mill_diameter) {
      return "; the first circle (" + decimal_text(first) +
             " across) is wider than the end diameter less the tool";
    }
    return "";
  }
  // Tested before the sizes: swapped corners make a width or height negative, which would read as
  // a pocket too small for the tool.
  if (p.corner_x[1] < p.corner_x[0] || p.corner_y[1] < p.corner_y[0]) {
    return "; its corners are typed the wrong way round: the upper right corner lies below or "
           "left of the lower left one";
  }
  double width = p.corner_x[1] - p.corner_x[0];
  double height = p.corner_y[1] - p.corner_y[0];
  if (std::min(width, height) < p.mill_diameter) {
    return std::string("; the pocket is ") + (width < height ? "narrower" : "lower") +
           " than the tool diameter " + decimal_text(p.mill_diameter);
  }
  return "";
}

}  // namespace

// A null pocket only leaves the cause out.
std::string stock_finding_text(const StockFinding& f, const PocketIntent* pocket,
                               bool millimetres) {
  const char* unit = millimetres ? " mm" : " in";
  switch (f.kind) {
    case StockFindingKind::material_left_standing: {
      std::string what = f.shape == StandingShape::centre_pin ? "a pin "
                         : f.shape == StandingShape::ring     ? "a ring "
                                                              : "";
      std::string text = "material left standing in the pocket: " + what +
                         decimal_text(f.across) + " across " +
                         (f.shape == StandingShape::ring ? "about " : "at ") + at(f.x, f.y) + ", " +
                         decimal_text(f.height) + " above the floor";
      if (pocket) text += standing_cause(f, *pocket);
      // Set only on the last region listed for a pocket: of 7 regions, the fifth adds "and 2 more
      // regions".
      if (f.others > 0) {
        text += " (and " + std::to_string(f.others) +
                (f.others == 1 ? " more region)" : " more regions)");
      }
      return text;
    }
    case StockFindingKind::cut_beyond_outline: {
      std::string text = "the pocket cuts " + decimal_text(f.beyond) + " past its outline, at " +
                         at(f.x, f.y);
      if (pocket) text += beyond_cause(*pocket);
      return text;
    }
    case StockFindingKind::rapid_through_material:
      // X and Y are those of the cell met first, not of the tool's centre.
      return "rapid move (G00) through material: the tool meets it at " + at(f.x, f.y) +
             " with its bottom at Z " + decimal_text(f.z);
    case StockFindingKind::pass_removes_nothing: {
      std::string lines = f.last_line > f.line ? "lines " + std::to_string(f.line) + " to " +
                                                     std::to_string(f.last_line)
                                               : "line " + std::to_string(f.line);
      // The share is a fraction: 0.126 prints as 13%. Minutes stay 0 for moves without a feed.
      return lines + " cut no material: " + decimal_text(f.length) + unit + " at feed, " +
             decimal_text(std::round(f.share * 100), 0) +
             "% of the length cut below the surface, " + duration_text(f.minutes * 60);
    }
  }
  return "";
}

}  // namespace wux::readback
