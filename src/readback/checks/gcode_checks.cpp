#include "readback/checks/gcode_checks.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "readback/reading/move_geometry.h"
#include "readback/readback_text.h"
#include "readback/rules/length_units.h"

namespace wux::readback {

namespace {

// What a rule is shown: a line once read, each of its moves, or the end of the file.
enum class Shown { line, move, end };

struct Observed {
  const ControllerProfile& profile;
  std::uint64_t number;                // the line's number; at the end, the last line's
  const ReadLine* line = nullptr;      // the line, when a line or a move is shown
  const Move* move = nullptr;          // the move shown
  const ModalState* state = nullptr;   // the state after the line
};

// A rule's findings, each on the line shown.
class Findings {
 public:
  Findings(std::uint64_t number, std::vector<Diagnostic>& found) : number_(number), found_(found) {}
  void add(Rule rule, std::string text, std::vector<FindingFigure> figures = {}) {
    found_.push_back({number_, rule, std::move(text), std::move(figures), {}});
  }
  std::vector<Diagnostic>& all() { return found_; }

 private:
  std::uint64_t number_;
  std::vector<Diagnostic>& found_;
};

using Memory = GcodeChecks::Memory;

// An unknown Z is NaN and compares false, so it alone never counts as below the surface.
bool below_surface(const Move& move) { return move.from.z < 0 || move.to.z < 0; }

// The lower of the two Z values of a move that goes below the surface.
double lowest(const Move& move) {
  // Only the start needs this test: std::min returns its first argument when the second is NaN.
  if (std::isnan(move.from.z)) return move.to.z;
  return std::min(move.from.z, move.to.z);
}

// Lines after the program's end, said once.
void lines_after_end(const Observed& seen, Memory& memory, Findings& findings) {
  if (!seen.line->after_end || memory.after_end_warned) return;
  memory.after_end_warned = true;
  findings.add(Rule::lines_after_end, "lines after the program end are not run");
}

// An arc's end on the circle of its start, its radius not zero nor below the smallest the
// controller takes.
void arc_radii(const Observed& seen, Findings& findings) {
  const Move& move = *seen.move;
  const ControllerProfile& profile = seen.profile;
  if (!arc_plane_known(move)) return;
  bool millimetres = seen.state->millimetres;
  double r0 = start_radius(move);
  double r1 = end_radius(move);
  if (!arc_radii_accepted(profile.arc, r0, r1, millimetres)) {
    findings.add(Rule::arc_end_off_circle,
                 "arc end point does not fit its centre: radius " + decimal_text(r0) +
                     " at the start, " + decimal_text(r1) + " at the end",
                 {{"start_radius", r0}, {"end_radius", r1}});
  } else if (r0 == 0) {
    findings.add(Rule::arc_radius_zero, "arc of radius zero: its centre is its start point");
  } else if (arc_radius_too_small(profile.arc, r0, r1, millimetres)) {
    double smallest =
        profile.arc.smallest_radius_inch * (millimetres ? kMillimetresPerInch : 1);
    findings.add(Rule::arc_radius_zero,
                 "arc of radius " + decimal_text(std::min(r0, r1), 6) +
                     ": below the smallest this controller takes (" + decimal_text(smallest, 6) +
                     ")",
                 {{"radius", std::min(r0, r1)}});
  }
}

// An arc held to the profile's arc rule, where its reader does not hold it so already (the test
// of every move kept apart from the arc's own, which inlines).
void arc_fits_centre(const Observed& seen, Memory&, Findings& findings) {
  if (is_arc(*seen.move) && !seen.profile.reader_holds_arcs) arc_radii(seen, findings);
}

void rapid_below_surface(const Observed& seen, Memory&, Findings& findings) {
  const Move& move = *seen.move;
  if (move.motion != Motion::rapid) return;
  bool in_plane = !(move.from.x == move.to.x) || !(move.from.y == move.to.y);
  if (in_plane && below_surface(move)) {
    findings.add(Rule::rapid_below_surface,
                 "rapid move (G00) in X or Y below the surface (Z " + decimal_text(lowest(move)) +
                     ")",
                 {{"z", lowest(move)}});
  }
}

void cut_with_spindle_off(const Observed& seen, Memory&, Findings& findings) {
  const Move& move = *seen.move;
  if (move.motion == Motion::rapid || move.spindle_on || !below_surface(move)) return;
  findings.add(Rule::cut_with_spindle_off,
               "cutting move below the surface (Z " + decimal_text(lowest(move)) +
                   ") with the spindle off",
               {{"z", lowest(move)}});
}

// Where the controller takes a cut with no feed rate, the first of each run of them is said; a
// rapid ends the run.
void cut_before_feed(const Observed& seen, Memory& memory, Findings& findings) {
  const Move& move = *seen.move;
  if (move.motion == Motion::rapid) {
    memory.feedless_run = false;
    return;
  }
  bool feedless = !seen.state->feed_given && !(move.feed > 0);  // G33 moves by its K, not F
  if (feedless && !memory.feedless_run)
    findings.add(Rule::cut_before_feed, "cutting move before any feed rate (F)");
  memory.feedless_run = feedless;
}

// A file with no program end: warned, or refused where the profile requires one.
void no_program_end(const Observed& seen, Memory& memory, Findings& findings) {
  if (memory.ended || seen.number == 0) return;
  const ControllerProfile& profile = seen.profile;
  findings.add(Rule::no_program_end, profile.percent_ends
                                         ? "no program end (M2, M30 or a closing %)"
                                         : "no program end (M2 or M30)");
  if (profile.program_end_required) findings.all().back().profile_severity = Severity::error;
}

// Every rule of the checks, in the order its findings on one line are given.
struct CheckRule {
  Rule rule;  // the rule it finds (an arc's check also finds arc-radius-zero)
  Shown shown;
  void (*check)(const Observed&, Memory&, Findings&);
};

constexpr CheckRule kRules[] = {
    {Rule::lines_after_end, Shown::line, lines_after_end},
    {Rule::arc_end_off_circle, Shown::move, arc_fits_centre},
    {Rule::rapid_below_surface, Shown::move, rapid_below_surface},
    {Rule::cut_with_spindle_off, Shown::move, cut_with_spindle_off},
    {Rule::cut_before_feed, Shown::move, cut_before_feed},
    {Rule::no_program_end, Shown::end, no_program_end},
};

// The rules shown what `shown` names, in the registry's order. The registry is known when this
// compiles, so each rule is called directly, as if written out here: this runs on every move.
template <Shown shown>
void run_rules(const Observed& seen, Memory& memory, std::vector<Diagnostic>& found) {
  Findings findings(seen.number, found);
  [&]<std::size_t... rule>(std::index_sequence<rule...>) {
    ((kRules[rule].shown == shown ? kRules[rule].check(seen, memory, findings) : void()), ...);
  }(std::make_index_sequence<std::size(kRules)>{});
}

}  // namespace

// Only a reference is kept, so the profile must outlive this object.
GcodeChecks::GcodeChecks(const ControllerProfile& profile) : profile_(profile) {}

void GcodeChecks::observe(const ReadLine& line, const ModalState& state,
                          std::vector<Diagnostic>& found) {
  if (!line.findings.empty()) found.insert(found.end(), line.findings.begin(), line.findings.end());
  if (line.ends_program) memory_.ended = true;
  Observed seen{profile_, line.number, &line, nullptr, &state};
  run_rules<Shown::line>(seen, memory_, found);
  for_each_move(line, [&](const Move& move) {
    seen.move = &move;
    run_rules<Shown::move>(seen, memory_, found);
  });
}

void GcodeChecks::finish(std::uint64_t last_line, std::vector<Diagnostic>& found) const {
  Memory memory = memory_;
  run_rules<Shown::end>(Observed{profile_, last_line}, memory, found);
}

}  // namespace wux::readback
