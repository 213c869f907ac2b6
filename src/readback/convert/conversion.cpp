/*
 * Rewrites a G-code program as a flat one for another controller, reading it by LinuxCNC's rules
 * and consulting the target's tables only for what is written. Each line passes through in a fixed
 * order: its comments, its codes, its moves, then a pause or the program's end. The first thing
 * that cannot be carried over stops the run with a line number and a reason. Comments and words
 * met before the output's units are settled wait in a list, which is emptied into the program when
 * it is begun. For a GRBL target the finished text can be read back and checked before it is
 * handed out.
 */
#include "readback/convert/conversion.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <sstream>

#include "readback/convert/arc_mend.h"
#include "readback/convert/flat_program.h"
#include "readback/convert/wux_source.h"
#include "readback/checks/gcode_checks.h"
#include "readback/reading/gcode_reader.h"
#include "readback/reading/grbl_reader.h"
#include "readback/reading/move_geometry.h"
#include "readback/readback_text.h"
#include "readback/summary/toolpath_summary.h"

namespace wux::readback {

namespace {

// NaN compares unequal to every number, itself included, so a speed that starts with this value
// makes the first S word count as a change.
constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();
// Files that give their numbers to fewer places are held to this resolution, and to no finer
// one than this.
constexpr int kFewestPlaces = 3;
constexpr int kMostPlaces = 6;

// The code's name, "M3", "G61.1"; put together in a buffer: g++ 12 at -O3 warns falsely
// (-Wrestrict) on string sums here.
std::string code_text(char letter, int tenths) {
  char text[24];
  // Codes are held in tenths: 611 with the letter G gives "G61.1", while 30 with M has no
  // remainder and gives "M3".
  if (tenths % 10 != 0) {
    std::snprintf(text, sizeof text, "%c%d.%d", letter, tenths / 10, tenths % 10);
  } else {
    std::snprintf(text, sizeof text, "%c%d", letter, tenths / 10);
  }
  return text;
}

// Appends the pieces one by one (g++ 12 at -O3 warns falsely, -Wrestrict, on their sum).
void append(std::string& text, std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) text += piece;
}

// The first error GRBL's reader and the checks find in the program on that machine ("line 12:
// ..."), or an empty text.
std::string grbl_refusal(const std::string& program, const GrblMachine& machine) {
  std::istringstream in(program);
  GrblReader reader(in, machine);
  GcodeChecks checks(grbl_profile());
  std::vector<Diagnostic> found;
  std::uint64_t lines = 0;
  while (reader.next()) {
    checks.observe(reader.line(), reader.state(), found);
    // Kept for finish(), which runs after the loop and needs the number of the last line read.
    lines = reader.line().number;
    for (const Diagnostic& d : found)
      if (d.severity() == Severity::error) return "line " + std::to_string(d.line) + ": " + d.text;
    // Emptied after each line, so that only errors end the search and milder findings do not pile
    // up through a long program.
    found.clear();
  }
  checks.finish(lines, found);
  for (const Diagnostic& d : found)
    if (d.severity() == Severity::error) return "line " + std::to_string(d.line) + ": " + d.text;
  return "";
}

// Carries one conversion from source to result. The step methods return false once a refusal is
// recorded in result_, and run() then hands result_ back at once. Because run() moves result_ out,
// a converter serves for one run; it also keeps references to the request and its target, which
// must outlive it.
class Converter {
 public:
  Converter(const ConvertRequest& request, bool wux, double resolution)
      : request_(request), target_(*request.target), wux_(wux), resolution_(resolution) {}

  Conversion run(std::istream& in);

 private:
  // Returns false so that a step can record its reason and fail in one statement. A second call
  // would overwrite the first reason, so callers must stop at the first failure. Warnings already
  // collected stay in the result.
  bool refuse(std::uint64_t line, std::string why) {
    result_.refused = true;
    result_.line = line;
    result_.refusal = std::move(why);
    return false;
  }
  bool cannot(std::uint64_t line, const std::string& what) {
    return refuse(line, what + ": " + std::string(target_.name) + " has no equivalent");
  }
  // The flat program, begun at the first move, when the units it is written in are known.
  FlatProgram& program(const ModalState& state, std::uint64_t line);
  void comment(const std::string& text, bool millimetres);
  void words(const std::string& text);
  bool line_codes(const GcodeReader& reader, const ModalState& state);
  bool carried(const GcodeReader& reader, const ModalState& state);
  bool path_control(const GcodeReader& reader);
  bool spindle_words(const GcodeReader& reader, const ModalState& state);
  bool move(const GcodeReader& reader, const Move& move, const ModalState& state);
  bool arc(const ReadLine& line, const Move& move, const ModalState& state);
  std::string layer_cause() const;

  const ConvertRequest& request_;
  const ControllerProfile& target_;
  bool wux_;
  double resolution_;  // in the source's units
  Conversion result_;
  // Empty until the first move or dwell, or the end of the file if there is neither; until then
  // comment() and words() add to pending_.
  std::optional<FlatProgram> program_;
  // The lines before the program is begun: comments (with the units they were read in) and
  // words, in order.
  struct Pending {
    bool is_comment;
    bool millimetres;
    std::string text;
  };
  std::vector<Pending> pending_;
  // The comment as written: a tool diameter comment in the units written.
  void write_comment(const std::string& text, bool millimetres);
  double speed_ = kUnknown;
  // A WUX job's open path: a later layer has begun and no move in the plane has been made since.
  bool layer_begun_ = false;
};

// Only the call that begins the program uses its arguments; later calls return the program as it
// stands. The units are therefore fixed once, and a G20 or G21 further on changes only the scale
// applied to later moves.
FlatProgram& Converter::program(const ModalState& state, std::uint64_t line) {
  if (program_) return *program_;
  if (!state.units_given && !wux_) {
    result_.warnings.push_back("line " + std::to_string(line) +
                               ": no G20 or G21 before the first move: the file is taken to be in "
                               "inches, as LinuxCNC starts");
  }
  // Units asked for in the request win; otherwise the program takes those in force at this point
  // of the source.
  bool millimetres = request_.millimetres.value_or(state.millimetres);
  program_.emplace(target_, millimetres);
  program_->comment("converted by wux convert for " + std::string(target_.name) + " from " +
                    request_.source_name);
  program_->first_block();
  if (request_.tool)
    program_->comment(std::string(kMillDiameter) + " " +
                      FlatProgram::number_text(*request_.tool, program_->places()));
  // Replayed in the order they were read, so a spindle start or path mode given before the first
  // move still comes before it in the output.
  for (const Pending& line : pending_) {
    if (line.is_comment) {
      write_comment(line.text, line.millimetres);
    } else {
      program_->words(line.text);
    }
  }
  pending_.clear();
  return *program_;
}

void Converter::write_comment(const std::string& text, bool millimetres) {
  // The tool that check and view take from "(MILL DIAMETER .25 )", in the units written, the
  // source's figure kept after it.
  std::optional<double> tool = mill_diameter_comment(text);
  // A comment that names no tool, or was read in the units being written, needs no conversion and
  // is kept word for word.
  if (!tool || millimetres == program_->millimetres()) {
    program_->comment(text);
    return;
  }
  // The units are known to differ here, so the program's own units alone decide the direction. A
  // tool of .25 read in inches becomes .25 * 25.4 = 6.35 in a millimetre program, followed by the
  // old text and "in" in brackets.
  double scale = program_->millimetres() ? kMillimetresPerInch : 1 / kMillimetresPerInch;
  program_->comment(std::string(kMillDiameter) + " " +
                    FlatProgram::number_text(*tool * scale, program_->places()) +
                    " [" + text + (millimetres ? " mm]" : " in]"));
}

void Converter::comment(const std::string& text, bool millimetres) {
  if (program_) {
    write_comment(text, millimetres);
  } else {
    // The units are stored with the text because the source may switch them before the program is
    // begun, and a tool diameter has to be scaled from those it was read in.
    pending_.push_back({true, millimetres, text});
  }
}

void Converter::words(const std::string& text) {
  if (program_) {
    program_->words(text);
  } else {
    pending_.push_back({false, false, text});
  }
}

// A hint added to the end of arc refusals. It is empty unless the source is a WUX job and no cut
// in the plane has followed the start of the layer, so other refusals are not given a misleading
// cause.
std::string Converter::layer_cause() const {
  if (!wux_ || !layer_begun_) return "";
  return "; WUX cuts each later layer of an open path from where the layer before ended, so its "
         "first arc counts I and J from the wrong point: make the path closed, or cut it in one "
         "layer";
}

// The codes of the line that the flat program keeps, in the order the controller acts on them:
// the path control, then the spindle and coolant before the moves, then a dwell. Whatever the
// target cannot do is refused.
bool Converter::line_codes(const GcodeReader& reader, const ModalState& state) {
  // The short circuit matters: carried() writes nothing and comes first, so a line it refuses
  // leaves no words behind, and path control is written ahead of the spindle words.
  if (!carried(reader, state) || !path_control(reader) || !spindle_words(reader, state)) {
    return false;
  }
  if (const GCode* g = reader.line_code(GGroup::non_modal)) {
    if (g->action == GAction::dwell) {
      std::uint64_t n = reader.line().number;
      // A dwell is written straight into the program and not through pending_, so one that comes
      // before any move begins the program and settles its units.
      FlatProgram& p = program_ ? *program_ : program(state, n);
      p.dwell(reader.line().dwell_seconds);
    }
  }
  return true;
}

// What a flat program cannot carry: a rotary axis, a probe (its result decides what follows),
// motion in step with the spindle, a spline, the lathe cycles (whose moves the reading does not
// follow), constant surface speed, the machine's outputs and inputs, and cutter and tool length
// compensation, whose paths the program would have to give instead.
bool Converter::carried(const GcodeReader& reader, const ModalState& state) {
  std::uint64_t n = reader.line().number;
  const bool grbl = target_.reader == LineReader::grbl;
  for (char letter : {'A', 'B', 'C'}) {
    if (reader.line_word(letter)) {
      return refuse(n, std::string(1, letter) + ": a rotary axis is not converted; the flat "
                                                 "program moves X, Y and Z only");
    }
  }
  // The special code is in tenths as well: 330 and 331 are G33 and G33.1, and from 382 on come the
  // G38 probing codes.
  if (state.special == 330 || state.special == 331 || state.special >= 382) {
    return refuse(n, code_text('G', state.special) +
                         (state.special >= 382 ? ": probing"
                                               : ": motion in step with the spindle") +
                         " is not carried into a flat program");
  }
  const GCode* motion = reader.line_code(GGroup::motion);
  if (state.special == 51 || state.special == 52 ||
      (motion && motion->action == GAction::nurbs_end)) {
    return refuse(n, "G05.1, G05.2: a spline is not converted, as the target's own reading of it "
                     "cannot be held to the chords; give its lines instead");
  }
  const GCode* g = reader.line_code(GGroup::non_modal);
  if (g && g->action == GAction::lathe_cycle) {
    return refuse(n, code_text('G', g->tenths) +
                         ": a lathe cycle is not carried into a flat program");
  }
  g = reader.line_code(GGroup::spindle_mode);
  if (g && g->action == GAction::surface_speed)
    return refuse(n, "G96: constant surface speed is not carried into a flat program");
  // No action is looked at here: whatever code the line has in this group is refused.
  if (const MCode* m = reader.line_code(MGroup::io))
    return refuse(n, code_text('M', m->tenths) + ": the machine's outputs and inputs are not "
                                                  "carried into a flat program");
  g = reader.line_code(GGroup::cutter_radius);
  // The code that switches compensation off passes, but is not written, as the flat program never
  // switches it on. The tool length test below works the same way.
  if (g && g->action != GAction::compensation_off) {
    return refuse(n, code_text('G', g->tenths) + ": cutter compensation " +
                         (grbl ? std::string("cannot be done by GRBL")
                               : std::string("is not carried into a flat program")) +
                         "; give the tool centre's path instead");
  }
  g = reader.line_code(GGroup::tool_length);
  if (g && g->action != GAction::length_off) {
    // GRBL has G43.1, a length given on the line, but no table for G43 to look in.
    bool from_table = g->action == GAction::length_on;
    return refuse(n, code_text('G', g->tenths) + ": a tool length offset " +
                         (grbl && from_table
                              ? std::string("from a tool table cannot be done by GRBL")
                              : std::string("is not carried into a flat program")) +
                         "; give the path of the tool's tip instead");
  }
  return true;
}

// The path control mode (G61, G64 with its tolerances where the target reads them), as words.
bool Converter::path_control(const GcodeReader& reader) {
  const GCode* g = reader.line_code(GGroup::path_control);
  if (!g) return true;
  std::string text = code_text('G', g->tenths);
  // Looked up in the target's own table, so a mode that the source's controller knows and the
  // target lacks is refused and not silently dropped.
  if (!find_g_code(target_, g->tenths)) {
    return cannot(reader.line().number, text + " (path blending)");
  }
  if (target_.reader != LineReader::grbl) {
    for (char letter : {'P', 'Q'})
      if (auto v = reader.line_word(letter))
        append(text, {" ", std::string(1, letter), FlatProgram::number_text(*v, 4)});
  }
  words(text);
  return true;
}

// The tool change, the spindle's speed and turning, the coolant and the overrides, as one line
// of words before the moves.
bool Converter::spindle_words(const GcodeReader& reader, const ModalState& state) {
  std::uint64_t n = reader.line().number;
  // Each piece below adds a trailing space, and the last one is taken off before the line is
  // written. The order of the pieces is the order of the words: tool change, speed, spindle,
  // coolant, overrides.
  std::string before;
  if (const MCode* m = reader.line_code(MGroup::tool_change)) {
    if (!find_m_code(target_, m->tenths))
      return refuse(n, "M6: a tool change cannot be done by " + std::string(target_.name) +
                           "; convert each tool's part of the file on its own");
    if (auto t = reader.line_word('T')) append(before, {"T", FlatProgram::number_text(*t, 0), " "});
    before += "M6 ";
  }
  // S is written only where the line gives one and the speed differs from the last written: S12000
  // on two lines running appears once.
  if (state.spindle_speed != speed_ && reader.line_word('S')) {
    speed_ = state.spindle_speed;
    append(before, {"S", FlatProgram::number_text(state.spindle_speed, 3), " "});
  }
  if (const MCode* m = reader.line_code(MGroup::spindle)) {
    append(before, {code_text('M', m->tenths), " "});
  }
  if (const MCode* m = reader.line_code(MGroup::coolant)) {
    if (!find_m_code(target_, m->tenths))
      return cannot(n, code_text('M', m->tenths) + " (mist coolant)");
    // The code being in GRBL's table is not enough for mist, since support for it is a build
    // option; the machine's description has to confirm it.
    if (target_.reader == LineReader::grbl && m->action == MAction::coolant_mist &&
        !request_.machine.mist_coolant) {
      return refuse(n, "M7: mist coolant is left out of GRBL's default build; name a machine "
                       "that has it with --machine FILE, or use M8");
    }
    append(before, {code_text('M', m->tenths), " "});
  }
  if (const MCode* m = reader.line_code(MGroup::overrides)) {
    if (!find_m_code(target_, m->tenths))
      return cannot(n, code_text('M', m->tenths) + " (the operator's overrides switched)");
    append(before, {code_text('M', m->tenths)});
    if (auto p = reader.line_word('P')) append(before, {" P", FlatProgram::number_text(*p, 0)});
    before += " ";
  }
  // A line with none of these codes adds nothing, and pop_back() on an empty string would be
  // undefined.
  if (!before.empty()) {
    before.pop_back();
    words(before);
  }
  return true;
}

bool Converter::arc(const ReadLine& line, const Move& move, const ModalState& state) {
  if (!arc_plane_known(move)) return refuse(line.number, "an arc from a point not yet known");
  // The source's controller refuses an arc too small to turn about (a circle of radius zero).
  if (arc_radius_too_small(linuxcnc_profile().arc, start_radius(move), end_radius(move),
                           state.millimetres)) {
    return refuse(line.number, "an arc of radius " + decimal_text(start_radius(move)) +
                                   ": LinuxCNC refuses an arc this small" + layer_cause());
  }
  // The mend is judged in the source's units, which the resolution is in too; scaling happens only
  // when the move is written.
  ArcOutcome outcome = mend_arc(in_plane(move.plane, move.from), in_plane(move.plane, move.to),
                                arc_centre(move), arc_sweep(move), resolution_);
  FlatProgram& p = program(state, line.number);
  // Scale from the source's units in force to the program's: 1 where they agree, 25.4 from inches
  // to millimetres, 1/25.4 the other way.
  double scale = state.millimetres == p.millimetres() ? 1
                 : p.millimetres()                    ? kMillimetresPerInch
                                                      : 1 / kMillimetresPerInch;
  std::optional<std::string> failure;
  switch (outcome.mend) {
    case ArcMend::refused:
      return refuse(line.number,
                    "the arc's end point lies " + decimal_text(outcome.miss) +
                        " off the circle through its start, more than the file's resolution of " +
                        decimal_text(resolution_) + "; " + std::string(target_.name) +
                        " would refuse it or cut another path" + layer_cause());
    // Start and end coincide within the resolution and the sweep is half a turn or less, so a line
    // to the end replaces the arc; written as an arc, it could be taken for a full circle.
    case ArcMend::as_chord:
      failure = p.straight(Motion::line, move.to, scale, move.feed);
      break;
    case ArcMend::as_circle:
      failure = p.arc(move, scale, true);
      break;
    case ArcMend::on_circle:
      failure = p.arc(move, scale, false);
      break;
  }
  // The program's own objection becomes the refusal, tied to the source line that caused it.
  if (failure) return refuse(line.number, *failure);
  return true;
}

bool Converter::move(const GcodeReader& reader, const Move& move, const ModalState& state) {
  const ReadLine& line = reader.line();
  // Rapids are let through in any feed mode because they do not use the feed.
  if (move.feed_mode != FeedMode::per_minute && move.motion != Motion::rapid) {
    return refuse(line.number, std::string(move.feed_mode == FeedMode::inverse_time
                                               ? "G93: a feed in inverse time"
                                               : "G95: a feed per spindle turn") +
                                   " is not converted; give the feed in units per minute (G94)");
  }
  // An axis word that leaves its axis unknown moved it by G91 from a point not yet known.
  const double ends[3] = {move.to.x, move.to.y, move.to.z};
  // NaN marks an axis whose position is not known. An axis the line does not name may stay
  // unknown; only one with a word of its own is refused. Comparing addresses limits the test to
  // the line's own move, leaving out others that for_each_move may pass.
  for (int axis = 0; axis < 3; ++axis) {
    if (std::isnan(ends[axis]) && reader.line_word(static_cast<char>('X' + axis)) &&
        line.move && &move == &*line.move)
      return refuse(line.number, "an incremental move from a point not yet known");
  }
  if (is_arc(move)) {
    bool ok = arc(line, move, state);
    // Cleared only after arc() has run, since its refusals ask layer_cause(), which reads this
    // flag. Clearing it earlier would lose the hint for the very arc it is about.
    layer_begun_ = false;
    return ok;
  }
  FlatProgram& p = program(state, line.number);
  double scale = state.millimetres == p.millimetres() ? 1
                 : p.millimetres()                    ? kMillimetresPerInch
                                                      : 1 / kMillimetresPerInch;
  const GCode* non_modal = reader.line_code(GGroup::non_modal);
  // G53 holds for a single move, so the prefix goes only on the line's own move.
  bool machine = non_modal && non_modal->action == GAction::machine_coordinates &&
                 &move == &*line.move;
  if (auto failure = p.straight(move.motion, move.to, scale, move.feed, machine ? "G53" : ""))
    return refuse(line.number, *failure);
  // A rapid or a plunge straight down in Z leaves the flag set, because the layer's first arc may
  // still follow it.
  if (move.motion != Motion::rapid &&
      (move.to.x != move.from.x || move.to.y != move.from.y))
    layer_begun_ = false;
  return true;
}

Conversion Converter::run(std::istream& in) {
  GcodeReader reader(in, linuxcnc_profile());
  bool ended = false;
  bool rewind = false;
  while (!ended && reader.next()) {
    const ReadLine& line = reader.line();
    const ModalState& state = reader.state();
    if (line.after_end) continue;
    if (line.refused) {
      std::string why = "refused";
      bool arc_rule = false;
      // The first error gives the reason; findings of lesser severity are passed over. The layer
      // hint is added only for the two arc rules it can explain.
      for (const Diagnostic& d : line.findings) {
        if (d.severity() == Severity::error) {
          why = d.text;
          arc_rule = d.rule == Rule::arc_end_off_circle || d.rule == Rule::arc_radius_zero;
          break;
        }
      }
      refuse(line.number, why + (arc_rule ? layer_cause() : ""));
      // A member is not moved implicitly on return, so without std::move the whole result would be
      // copied.
      return std::move(result_);
    }
    // Comments come before the line's codes and moves, so a layer mark already counts for an arc
    // on the same line.
    for (const std::string& text : line.comments) {
      comment(text, state.millimetres);
      if (wux_ && (begins_with_words(text, CommentWord::new_depth) ||
                   begins_with_words(text, CommentWord::full_depth_increment)))
        layer_begun_ = true;
      if (wux_ && begins_with_words(text, CommentWord::feature_end)) layer_begun_ = false;
    }
    if (!line_codes(reader, state)) return std::move(result_);
    bool ok = true;
    // Once a move fails, `ok &&` keeps the remaining ones from running, so nothing more is written
    // and the first refusal is not overwritten.
    for_each_move(line, [&](const Move& m) { ok = ok && move(reader, m, state); });
    if (!ok) return std::move(result_);
    // Handled after the moves, so a pause on a line with motion takes effect when the motion is
    // done. A program end is not written here but noted in rewind and left to p.end().
    if (const MCode* m = reader.line_code(MGroup::stop)) {
      if (m->action == MAction::pause || m->action == MAction::optional_pause ||
          m->action == MAction::pallet_pause) {
        if (!find_m_code(target_, m->tenths)) {
          cannot(line.number, code_text('M', m->tenths) + " (a pallet change)");
          return std::move(result_);
        }
        words(code_text('M', m->tenths));
      }
      rewind = m->action == MAction::end_and_rewind;
    }
    ended = line.ends_program;
  }
  if (in.bad()) {
    refuse(0, "cannot read: input/output error");
    return std::move(result_);
  }
  if (!ended && !wux_) {
    refuse(0, "no program end (M2 or M30): LinuxCNC refuses such a file; end it where its last "
              "move is meant to be");
    return std::move(result_);
  }
  // Begins the program if no move or dwell has done so, which also writes out the comments and
  // words still waiting.
  FlatProgram& p = program(reader.state(), 0);
  p.end(rewind);
  if (request_.read_back && target_.reader == LineReader::grbl) {
    if (std::string error = grbl_refusal(p.text(), request_.machine); !error.empty()) {
      refuse(0, "the program written would be refused on the machine: " + error);
      return std::move(result_);
    }
  }
  result_.program = std::move(p.text());
  return std::move(result_);
}

bool digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Takes the most decimal places found in any X, Y, Z, I, J, K or R word outside comments, held
// between 3 and 6, as a power of ten. A file whose finest word is X1.23456 gives 0.00001; one with
// nothing finer than Y2.5 gives 0.001. Feeds and other words do not count.
double source_resolution(std::string_view text, bool wux_file) {
  if (wux_file) return kWuxResolutionInch;
  int places = kFewestPlaces;
  bool in_comment = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (in_comment) {
      // A newline closes the comment too, so an unclosed bracket hides only the rest of its own
      // line.
      in_comment = c != ')' && c != '\n';
      continue;
    }
    if (c == '(' ) { in_comment = true; continue; }
    if (c == ';') {
      while (i < text.size() && text[i] != '\n') ++i;
      continue;
    }
    // Clearing bit 0x20 turns a lower-case letter into its capital, so x1.5 counts like X1.5.
    char u = static_cast<char>(c & ~0x20);
    if (u != 'X' && u != 'Y' && u != 'Z' && u != 'I' && u != 'J' && u != 'K' && u != 'R') continue;
    std::size_t at = i + 1;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    while (at < text.size() && digit(text[at])) ++at;
    // A number without a decimal point says nothing about places and is passed over.
    if (at >= text.size() || text[at] != '.') continue;
    int after = 0;
    for (++at; at < text.size() && digit(text[at]); ++at) ++after;
    if (after > places) places = after;
  }
  if (places > kMostPlaces) places = kMostPlaces;
  return std::pow(10.0, -places);
}

Conversion convert_program(std::string_view source, const ConvertRequest& request) {
  bool wux = is_wux_file(source);
  std::istringstream in(wux ? wux_numbers_read(source) : std::string(source));
  // The resolution is measured on the source as given, not on the text rewritten for a WUX file.
  Converter converter(request, wux, source_resolution(source, wux));
  return converter.run(in);
}

}  // namespace wux::readback
