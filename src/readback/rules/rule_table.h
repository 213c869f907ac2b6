// The rules a file read back is checked against, in one table: each rule's stable code (the name
// scripts and editors match), its severity and its meaning in one line; and the finding, one
// rule's verdict on one line of a file. It includes nothing of readback, so the reader uses it too.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace wux::readback {

enum class Severity { error, warning };

// Every rule, in the order of the table.
enum class Rule : std::uint8_t {
  // The reading of a line: what a controller refuses before anything of the line takes effect.
  binary_data,
  line_too_long,
  comment_not_closed,
  exponent_number,
  unknown_word,
  word_without_number,
  unreadable_number,
  number_out_of_range,
  blank_in_number,
  unexpected_character,
  unknown_g_code,
  unknown_m_code,
  two_motion_codes,
  two_codes_one_group,
  two_codes_use_axes,
  repeated_word,
  line_number_not_first,
  negative_feed,
  dwell_without_pause,
  negative_pause,
  centre_without_arc,
  axes_without_motion,
  arc_without_end,
  arc_with_r_and_ij,
  r_arc_closed,
  radius_too_small,
  arc_without_centre,
  zero_feed,
  inverse_time_without_feed,
  word_not_used,
  arc_turns_not_whole,
  negative_line_number,
  negative_spindle_speed,
  bad_tool_number,
  origin_without_axes,
  feed_per_rev_without_speed,
  inverse_time_zero_feed,
  // The language's parameters, expressions, O-word control and canned cycles.
  unreadable_expression,
  divide_by_zero,
  math_domain,
  parameter_out_of_range,
  named_parameter_unset,
  too_many_parameters,
  read_only_parameter,
  o_word_unknown,
  o_word_unmatched,
  sub_unknown,
  calls_too_deep,
  loop_bound,
  program_too_long,
  cycle_without_r,
  cycle_without_pause,
  cycle_without_peck,
  cycle_without_spindle,
  cycle_without_axes,
  change_under_compensation,
  code_misused,
  // The moves and the whole file.
  arc_end_off_circle,
  arc_radius_zero,
  rapid_below_surface,
  cut_with_spindle_off,
  cut_before_feed,
  lines_after_end,
  no_program_end,
  no_units_word,
  feed_below_step_rate,
  beyond_travel,
  system_command,
  empty_file,
  // What the cut leaves, from the stock simulation.
  material_left_standing,
  cut_beyond_outline,
  rapid_through_material,
  pass_removes_nothing,
};

// One row of the rule table.
struct RuleRow {
  Rule rule;
  const char* code;     // stable, kebab-case: "arc-end-off-circle"
  Severity severity;    // an error is refused by a controller; a warning runs
  const char* meaning;  // what the rule finds, in one line
};

// The whole table, in the order of Rule.
std::span<const RuleRow> rule_table();
const RuleRow& rule_row(Rule rule);

// "error" or "warning".
const char* severity_name(Severity severity);

// A number that a finding carries beside its message, for scripts: "x", "across", "minutes".
struct FindingFigure {
  const char* name;  // a lower-case word, the same for every finding of its rule
  double value;      // in file units, minutes or a count, as its name says
};

// One finding about one line of the file.
struct Diagnostic {
  std::uint64_t line = 0;  // line number in the file, counted from 1
  Rule rule = Rule::unreadable_number;
  std::string text;                    // what is wrong, in the words an operator reads
  std::vector<FindingFigure> figures;  // the numbers behind it, which JSON prints and text omits
  std::optional<Severity> profile_severity;  // the controller's, where it differs from the table

  Severity severity() const { return profile_severity.value_or(rule_row(rule).severity); }
  const char* code() const { return rule_row(rule).code; }
};

}  // namespace wux::readback
