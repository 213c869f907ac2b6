/*
 * Turns the findings of a stock result into diagnostics, each with a line, a rule, a sentence and
 * named figures. stock_diagnostics takes the findings in order and gives one diagnostic for each,
 * so order and count carry over. For the two pocket kinds it first finds the pocket whose header
 * stands on the finding's line; finding_text then lets standing_cause or beyond_cause add a reason
 * drawn from that header. A cause is a fragment starting with "; ", or empty where the header
 * explains nothing, so it can be appended unconditionally. Nothing is kept between calls.
 */
#include "readback/checks/stock_checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "readback/readback_text.h"

namespace wux::readback {

namespace {

// A number of the header: beyond seven digits in exponent form, as WUX itself writes it.
std::string header_number(double value) {
  // From 1e7 up the exponent reaches the precision of %.7G, which forces exponent form: 12345678
  // becomes 1.234568E+07.
  if (std::fabs(value) < 1e7) return decimal_text(value);
  char text[32];
  std::snprintf(text, sizeof text, "%.7G", value);
  return text;
}

// A place found on the grid, to the decimals its cells can tell.
std::string at(double x, double y, double cell) {
  // One decimal fewer than the cell size would need: a cell of 0.005 gives ceil(2.30) - 1 = 2
  // places, one of 0.5 gives 0. The clamp keeps cells above 1 from asking for a negative count.
  int places = std::clamp(static_cast<int>(std::ceil(-std::log10(cell))) - 1, 0, 4);
  return "X " + decimal_text(x, places) + " Y " + decimal_text(y, places);
}

// Why the pocket leaves the region, where its header shows it.
std::string standing_cause(const StockFinding& f, const PocketIntent& p) {
  switch (f.shape) {
    case StandingShape::centre_pin:
      // A start diameter of zero counts as none given, so the first circle is named instead. The
      // parentheses make the closing advice follow either wording.
      return (p.start_diameter == 0
                  ? "; the first circle (" + header_number(f.first_circle) +
                        " across: the tool and one radial increment) leaves it"
                  : "; the start diameter " + header_number(p.start_diameter) + " leaves it") +
             ", and a start diameter below the tool diameter clears it";
    case StandingShape::ring:
      if (p.increment > p.mill_diameter) {
        return "; the radial increment " + header_number(p.increment) +
               " is more than the tool diameter " + header_number(p.mill_diameter);
      }
      return "";
    case StandingShape::region:
      break;
  }
  // Only a region gets this far, as pins and rings have returned. With a Y increment of 0.3 and a
  // tool of 0.25, neighbouring passes leave a strip 0.05 wide; equal values leave none and are not
  // blamed.
  if (p.shape == PocketShape::rectangle && p.increment > p.mill_diameter) {
    return "; the Y increment " + header_number(p.increment) + " is more than the tool diameter " +
           header_number(p.mill_diameter);
  }
  return "";
}

// Why the pocket cuts past its outline, where its header shows it. The first cause that fits is
// the only one given, so the order of the tests matters.
std::string beyond_cause(const PocketIntent& p) {
  if (p.shape == PocketShape::circle) {
    // Tested before the first circle: with an end diameter below the tool the limit further down
    // is negative, and the first circle would be blamed instead.
    if (p.end_diameter < p.mill_diameter) {
      return "; the end diameter " + header_number(p.end_diameter) +
             " is below the tool diameter " + header_number(p.mill_diameter);
    }
    // With a tool of 0.25, an increment of 0.1 and no start diameter the first circle is 0.35
    // across; an end diameter of 0.5 leaves room for only 0.25, so it is too wide.
    double first = p.start_diameter == 0 ? p.mill_diameter + p.increment : p.start_diameter;
    if (first > p.end_diameter - p.mill_diameter) {
      return "; the first circle (" + header_number(first) +
             " across) is wider than the end diameter less the tool";
    }
    return "";
  }
  // Swapped corners make the width or height negative, which the size test below would report as a
  // pocket too small for the tool.
  if (p.corner_x[1] < p.corner_x[0] || p.corner_y[1] < p.corner_y[0]) {
    return "; its corners are typed the wrong way round: the upper right corner lies below or "
           "left of the lower left one";
  }
  double width = p.corner_x[1] - p.corner_x[0];
  double height = p.corner_y[1] - p.corner_y[0];
  if (std::min(width, height) < p.mill_diameter) {
    return std::string("; the pocket is ") + (width < height ? "narrower" : "lower") +
           " than the tool diameter " + header_number(p.mill_diameter);
  }
  return "";
}

// The message of a finding; pocket is the pocket it belongs to (none for rapids and passes).
std::string finding_text(const StockFinding& f, const PocketIntent* pocket, bool millimetres,
                         double cell) {
  const char* unit = millimetres ? " mm" : " in";
  switch (f.kind) {
    case StockFindingKind::material_left_standing: {
      std::string what = f.shape == StandingShape::centre_pin ? "a pin "
                         : f.shape == StandingShape::ring     ? "a ring "
                                                              : "";
      std::string size = f.shape == StandingShape::centre_pin
                             ? decimal_text(f.width) + " in diameter "
                             : decimal_text(f.width) + " wide and " + decimal_text(f.long_side) +
                                   " long ";
      std::string text = "material left standing in the pocket: " + what + size +
                         (f.shape == StandingShape::ring ? "about " : "at ") + at(f.x, f.y, cell) +
                         ", " + decimal_text(f.height) + " above the floor";
      if (pocket) text += standing_cause(f, *pocket);
      return text;
    }
    case StockFindingKind::cut_beyond_outline: {
      std::string text = "the pocket cuts " + decimal_text(f.beyond) + " past its outline, at " +
                         at(f.x, f.y, cell);
      if (pocket) text += beyond_cause(*pocket);
      return text;
    }
    case StockFindingKind::rapid_through_material:
      return "rapid move (G00) through material: the tool meets it at " + at(f.x, f.y, cell) +
             " with its bottom at Z " + decimal_text(f.z) +
             (f.count > 1 ? ", " + std::to_string(f.count) + " times (the line is run again)"
                          : std::string());
    case StockFindingKind::pass_removes_nothing: {
      std::string lines = f.last_line > f.line ? "lines " + std::to_string(f.line) + " to " +
                                                     std::to_string(f.last_line)
                                               : "line " + std::to_string(f.line);
      // The share is a fraction, shown as a whole percentage: 0.254 gives 25%.
      return lines + " cut no material: " + decimal_text(f.length) + unit + " at feed, " +
             decimal_text(std::round(f.share * 100), 0) +
             "% of the length cut below the surface, " + duration_text(f.minutes * 60);
    }
  }
  return "";
}

// A kind without its own case would come out as pass_removes_nothing, so a new kind needs a case
// here.
Rule rule_of(StockFindingKind kind) {
  switch (kind) {
    case StockFindingKind::material_left_standing:
      return Rule::material_left_standing;
    case StockFindingKind::cut_beyond_outline:
      return Rule::cut_beyond_outline;
    case StockFindingKind::rapid_through_material:
      return Rule::rapid_through_material;
    case StockFindingKind::pass_removes_nothing:
      break;
  }
  return Rule::pass_removes_nothing;
}

}  // namespace

std::vector<Diagnostic> stock_diagnostics(const StockResult& result, bool millimetres) {
  std::vector<Diagnostic> found;
  for (const StockFinding& f : result.findings) {
    const PocketIntent* pocket = nullptr;
    // For these kinds the finding's line is the pocket's header line. If no pocket matches, the
    // pointer stays null and the message goes without a cause.
    if (f.kind == StockFindingKind::material_left_standing ||
        f.kind == StockFindingKind::cut_beyond_outline) {
      for (const PocketIntent& p : result.pockets) {
        if (p.header_line == f.line) pocket = &p;
      }
    }
    Diagnostic d{f.line, rule_of(f.kind), finding_text(f, pocket, millimetres, result.layout.cell),
                 {}, {}};
    // Places and sizes to a millionth: what lies beyond is the grid's rounding.
    auto figure = [&](const char* name, double value) {
      // 1.23456789 becomes 1.234568. From 1e12 up neighbouring doubles lie more than a millionth
      // apart, so rounding would gain nothing; infinities and NaN fail the test too and pass
      // unchanged.
      if (std::fabs(value) < 1e12) value = std::round(value * 1e6) / 1e6;
      d.figures.push_back({name, value});
    };
    switch (f.kind) {
      case StockFindingKind::material_left_standing:
        figure("x", f.x);
        figure("y", f.y);
        // Given only as a figure; the message does not mention it.
        figure("across", f.across);
        figure("width", f.width);
        figure("length", f.long_side);
        figure("height", f.height);
        break;
      case StockFindingKind::cut_beyond_outline:
        figure("beyond", f.beyond);
        figure("x", f.x);
        figure("y", f.y);
        break;
      case StockFindingKind::rapid_through_material:
        figure("x", f.x);
        figure("y", f.y);
        figure("z", f.z);
        figure("count", static_cast<double>(f.count));
        break;
      case StockFindingKind::pass_removes_nothing:
        figure("last_line", static_cast<double>(f.last_line));
        figure("length", f.length);
        figure("minutes", f.minutes);
        // Stays a fraction here, unlike the percentage in the message.
        figure("share", f.share);
        break;
    }
    // A feature number of zero or less is left out rather than reported as a figure.
    if (f.feature > 0) figure("feature", static_cast<double>(f.feature));
    // The figure lambda holds d by reference, so all figures must be added before this move.
    found.push_back(std::move(d));
  }
  return found;
}

}  // namespace wux::readback
