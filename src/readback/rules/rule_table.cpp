/*
 * Holds the table of rules as compile-time rows and hands it out with every meaning filled in. A
 * row whose meaning is nullptr gets its text at run time from the controller profiles, so a
 * changed profile changes the wording too. rows() builds the finished table once, and rule_table()
 * and rule_row() read that table, not kRules. Lookup is by position: the value of a Rule is the
 * index of its row, which the static assertions hold to when the unit is compiled.
 */
#include "readback/rules/rule_table.h"

#include <array>
#include <string>

#include "readback/rules/controller_profile.h"

namespace wux::readback {

namespace {

using enum Rule;
// The severity in a row is the table's own. Diagnostic::severity() takes a finding's
// profile_severity first and falls back on this one, which is how no-program-end can be a warning
// here and still an error for the profiles its meaning names.
constexpr Severity E = Severity::error;
constexpr Severity W = Severity::warning;

// The rows whose meaning (nullptr here) names facts of the profiles have it made from them.
constexpr std::array kRules = {
    RuleRow{binary_data, "binary-data", E,
            "a NUL byte: the file is not G-code text; reading stops at it (grbl drops it, as its "
            "serial reading does)"},
    RuleRow{line_too_long, "line-too-long", E, nullptr},
    RuleRow{comment_not_closed, "comment-not-closed", E, "a comment with no closing parenthesis"},
    RuleRow{exponent_number, "exponent-number", E, "a number in exponent form (1E3)"},
    RuleRow{unknown_word, "unknown-word", E, "a word whose letter the controller does not know"},
    RuleRow{word_without_number, "word-without-number", E, "a letter with no number after it"},
    RuleRow{unreadable_number, "unreadable-number", E,
            "a number that is not a plain decimal number"},
    RuleRow{number_out_of_range, "number-out-of-range", E,
            "a number beyond any machine's travel, feed or pause"},
    RuleRow{blank_in_number, "blank-in-number", W,
            "a blank inside a number, read as if it were not there"},
    RuleRow{unexpected_character, "unexpected-character", E,
            "a character that begins no word or comment"},
    RuleRow{unknown_g_code, "unknown-g-code", E, "a G code the controller does not know"},
    RuleRow{unknown_m_code, "unknown-m-code", E, "an M code the controller does not know"},
    RuleRow{two_motion_codes, "two-motion-codes", E, "two motion codes on one line"},
    RuleRow{two_codes_one_group, "two-codes-one-group", E,
            "two codes of one modal group on one line"},
    RuleRow{two_codes_use_axes, "two-codes-use-axes", E,
            "a motion code beside G28, G30 or G92, which also take the axis words"},
    RuleRow{repeated_word, "repeated-word", E, "two words of one letter on one line"},
    RuleRow{line_number_not_first, "line-number-not-first", E,
            "a line number (N) that does not begin its line"},
    RuleRow{negative_feed, "negative-feed", E, "a negative feed rate"},
    RuleRow{dwell_without_pause, "dwell-without-pause", E, "G04 without P, its pause"},
    RuleRow{negative_pause, "negative-pause", E, "a negative pause"},
    RuleRow{centre_without_arc, "centre-without-arc", E,
            "I, J or R without the end point of an arc"},
    RuleRow{axes_without_motion, "axes-without-motion", E, "X, Y or Z before any motion code"},
    RuleRow{arc_without_end, "arc-without-end", E, "an arc with no end point in X or Y"},
    RuleRow{arc_with_r_and_ij, "arc-with-r-and-ij", E, "an arc given both by R and by I, J"},
    RuleRow{r_arc_closed, "r-arc-closed", E, "an arc given by R that ends where it starts"},
    RuleRow{radius_too_small, "radius-too-small", E,
            "an arc radius R shorter than half the way to its end"},
    RuleRow{arc_without_centre, "arc-without-centre", E, "an arc with neither I, J nor R"},
    RuleRow{zero_feed, "zero-feed", E,
            "a cutting move at a feed rate of zero: F0, or no F word yet"},
    RuleRow{inverse_time_without_feed, "inverse-time-without-feed", E,
            "a cutting move in inverse time (G93) with no F word on its line"},
    RuleRow{word_not_used, "word-not-used", E,
            "a word that no code of its line reads: K on a G17 arc, P on G01, D without G41"},
    RuleRow{arc_turns_not_whole, "arc-turns-not-whole", E,
            "an arc's P, its number of turns, that is not a whole number of 1 or more"},
    RuleRow{negative_line_number, "negative-line-number", E, "a line number (N) below zero"},
    RuleRow{negative_spindle_speed, "negative-spindle-speed", E,
            "a negative spindle speed (S)"},
    RuleRow{bad_tool_number, "bad-tool-number", E,
            "a tool number (T) below zero or not whole"},
    RuleRow{origin_without_axes, "origin-without-axes", E,
            "G92 or G52 with no axis word"},
    RuleRow{feed_per_rev_without_speed, "feed-per-rev-without-speed", E,
            "a cutting move in feed per revolution (G95) while the spindle speed is zero"},
    RuleRow{inverse_time_zero_feed, "inverse-time-zero-feed", W,
            "a cutting move in inverse time (G93) at F0: taken, but it has no speed and no time"},
    RuleRow{unreadable_expression, "unreadable-expression", E,
            "a parameter or a bracketed expression that cannot be read"},
    RuleRow{divide_by_zero, "divide-by-zero", E, "a division (or MOD) by zero in an expression"},
    RuleRow{math_domain, "math-domain", E,
            "a function or power given a value outside its domain (SQRT of a negative)"},
    RuleRow{parameter_out_of_range, "parameter-out-of-range", E,
            "a parameter number that is not whole or not 1 to 5601"},
    RuleRow{named_parameter_unset, "named-parameter-unset", E,
            "a named parameter read before any line sets it"},
    RuleRow{too_many_parameters, "too-many-parameters", E,
            "more named parameters than the reader keeps"},
    RuleRow{read_only_parameter, "read-only-parameter", E,
            "a value given to one of the interpreter's own parameters (#5400, #<_x>)"},
    RuleRow{o_word_unknown, "o-word-unknown", E, "an O word with no keyword the controller knows"},
    RuleRow{o_word_unmatched, "o-word-unmatched", E,
            "an O word that closes, continues or leaves no block of its number"},
    RuleRow{sub_unknown, "sub-unknown", E,
            "a call of a subroutine the file does not define (or, from a subroutine, not before "
            "it), or an M98"},
    RuleRow{calls_too_deep, "calls-too-deep", E, "subroutine calls nested deeper than allowed"},
    RuleRow{loop_bound, "loop-bound", E,
            "a loop or a program that runs past the reader's bound: it is stopped there"},
    RuleRow{program_too_long, "program-too-long", E,
            "a block or subroutine too long for the reader to keep"},
    RuleRow{cycle_without_r, "cycle-without-r", E,
            "a canned cycle with no R plane or no Z, or its R plane below its Z"},
    RuleRow{cycle_without_pause, "cycle-without-pause", E, "a dwelling canned cycle with no P"},
    RuleRow{cycle_without_peck, "cycle-without-peck", E,
            "a pecking canned cycle with no Q, or Q not above zero"},
    RuleRow{cycle_without_spindle, "cycle-without-spindle", E,
            "a tapping or boring cycle (G84, G86) while the spindle is stopped"},
    RuleRow{cycle_without_axes, "cycle-without-axes", E,
            "a canned cycle code on a line with no axis word"},
    RuleRow{change_under_compensation, "change-under-compensation", E,
            "what cutter compensation (G41, G42) forbids while it is on: another plane or "
            "coordinate system, an offset, a tool change or length, G28, G30, a canned cycle, "
            "or G41 or G42 again"},
    RuleRow{code_misused, "code-misused", E,
            "a code where the controller refuses it: G53 on an arc or in G91, a fraction on a "
            "whole code, G10 without the L and P it needs"},
    RuleRow{tool_not_in_table, "tool-not-in-table", E,
            "a tool (T, M61 Q) that the tool table of the machine's ini (--machine) does not hold"},
    RuleRow{arc_end_off_circle, "arc-end-off-circle", E,
            "an arc whose end point does not lie on the circle of its start"},
    RuleRow{arc_radius_zero, "arc-radius-zero", E,
            "an arc whose radius is zero or below the controller's smallest"},
    RuleRow{rapid_below_surface, "rapid-below-surface", W,
            "a rapid move in X or Y below the surface"},
    RuleRow{cut_with_spindle_off, "cut-with-spindle-off", W,
            "a cutting move below the surface with the spindle off"},
    RuleRow{cut_before_feed, "cut-before-feed", W, "a cutting move before any feed rate"},
    RuleRow{lines_after_end, "lines-after-end", W, "lines after the program end, never run"},
    RuleRow{no_program_end, "no-program-end", W, nullptr},
    RuleRow{no_units_word, "no-units-word", W, nullptr},
    RuleRow{feed_below_step_rate, "feed-below-step-rate", W,
            "grbl: a feed below the slowest step rate GRBL's step timer makes ($100-$102), which "
            "then runs faster than asked"},
    RuleRow{beyond_travel, "beyond-travel", E,
            "a move beyond the machine's travel, which stops the controller there: linuxcnc past "
            "an axis's MIN_LIMIT or MAX_LIMIT of the machine's ini (--machine); grbl with soft "
            "limits on ($20=1), beyond $130-$132 below the machine zero (alarm 2)"},
    RuleRow{system_command, "system-command", E,
            "grbl: a `$` line GRBL answers with an error in a stream: one not at rest (error 8), "
            "`$H` with homing off (error 5), one it does not have (errors 2, 3)"},
    RuleRow{empty_file, "empty-file", E, "a file with no line: nothing to run"},
    RuleRow{material_left_standing, "material-left-standing", W,
            "material inside a pocket's outline left above its end depth"},
    RuleRow{cut_beyond_outline, "cut-beyond-outline", W,
            "a pocket's own moves cut past its outline"},
    RuleRow{rapid_through_material, "rapid-through-material", W,
            "a rapid move whose tool passes through material still standing"},
    RuleRow{pass_removes_nothing, "pass-removes-nothing", W,
            "feed moves below the surface that remove no material"},
};

// Compares each row's rule with the row's own index. It is constexpr so that the assertion below
// can run it while compiling: a misplaced row stops the build instead of giving one rule the code,
// severity and meaning of another.
constexpr bool in_order() {
  // For example, line_too_long has the value 1 and must stand at kRules[1]. Were exponent_number
  // (3) and unknown_word (4) to change places, the loop would find 4 at index 3 and return false.
  // A row left out of the middle shows the same way, since the rows after it move up by one.
  for (std::size_t i = 0; i < kRules.size(); ++i)
    if (static_cast<std::size_t>(kRules[i].rule) != i) return false;
  return true;
}
// rule_row() and rows() both index by the value of the rule without searching, so they depend on
// this.
static_assert(in_order(), "the rule table follows the order of Rule");
// The order check alone would pass a table that stops early, as the rows it does have would still
// be in place. Naming the last rule here closes that end. When a rule is added at the end of Rule,
// its row goes last in kRules and its name replaces this one.
static_assert(kRules.back().rule == Rule::pass_removes_nothing, "every rule has its row");

// A meaning that says what each profile does: for line-too-long its longest line, for
// no-program-end the profiles that refuse such a file, for no-units-word those that start in
// millimetres.
std::string meaning_from_profiles(Rule rule) {
  // This runs while the program's static objects are being set up, through kMadeAtStart, so
  // profiles() has to be usable by then. C++ sets no general order between the dynamic
  // initialisation of different source files.
  std::span<const ControllerProfile* const> all = profiles();
  // Each rule with a nullptr row needs its own branch here, except no_units_word, which takes the
  // return at the end. A new nullptr row without a branch would be given the text about units.
  if (rule == line_too_long) {
    return "a line longer than the controller reads (" +
           said_of_each("; ", [](const ControllerProfile& p) {
             // The limit comes with the profile's own wording of how a line is counted, because a
             // bare number would not say what is included in it.
             return std::to_string(p.longest_line) + " " + std::string(p.line_counted);
           }) +
           ")";
  }
  if (rule == no_program_end) {
    // The row stays a warning in the table; the profiles with program_end_required are named in
    // the text as those where it is an error.
    return "a file with no program end (M2, M30, or a closing %); an error for " +
           names_of(all, ", ", " and ",
                    [](const ControllerProfile& p) { return p.program_end_required; });
  }
  // Reached for no_units_word. The closing words belong to the list of names: they say that the
  // profiles picked by millimetres_at_start begin in millimetres.
  return "a move before any G20 or G21, read in the controller's start-up units (" +
         names_of(all, ", ", " and ",
                  [](const ControllerProfile& p) { return p.millimetres_at_start; }) +
         ": millimetres)";
}

// The table with every meaning in place, made once.
const std::array<RuleRow, kRules.size()>& rows() {
  // Owns the characters that the rows of the table below point to, since RuleRow keeps only a
  // const char*. It has to be static, and complete before the table takes any c_str(): a string
  // that is later changed, moved or destroyed would leave a row pointing at nothing valid.
  static const std::array<std::string, kRules.size()> made = [] {
    std::array<std::string, kRules.size()> texts;
    // Only the nullptr rows are worked out; the other strings stay empty and are not read. The
    // text for line_too_long, for instance, goes to texts[1], the same index at which the table
    // looks for it.
    for (const RuleRow& row : kRules)
      if (!row.meaning) texts[static_cast<std::size_t>(row.rule)] = meaning_from_profiles(row.rule);
    return texts;
  }();
  // Initialised after the strings, in the order the two statics are written. The language runs the
  // initialiser of a local static once, even if several threads arrive together, so later calls
  // only return the finished table.
  static const std::array<RuleRow, kRules.size()> table = [] {
    // A copy, because kRules is constexpr and its rows cannot be changed. Rows that already have a
    // literal meaning keep that pointer.
    std::array<RuleRow, kRules.size()> all = kRules;
    for (RuleRow& row : all)
      if (!row.meaning) row.meaning = made[static_cast<std::size_t>(row.rule)].c_str();
    return all;
  }();
  return table;
}

// Made as the program starts, so that no file read pays for it.
[[maybe_unused]] const auto& kMadeAtStart = rows();

}  // namespace

// The span looks into the static table and copies nothing, so it may be kept while the program
// runs. Its element i is the row of the Rule with value i, and its meanings are the completed
// ones.
std::span<const RuleRow> rule_table() {
  return rows();
}

// Diagnostic::severity() and Diagnostic::code() come through here for each finding they are asked
// about, so it is a plain index and not a search. The rule must be one of the enumerators, as its
// value is used directly as the position.
const RuleRow& rule_row(Rule rule) {
  return rows()[static_cast<std::size_t>(rule)];
}

// Whatever is not error is named "warning", so a third Severity would need its own case here. Both
// results are string literals, which the caller may keep and must not free.
const char* severity_name(Severity severity) {
  return severity == Severity::error ? "error" : "warning";
}

}  // namespace wux::readback
