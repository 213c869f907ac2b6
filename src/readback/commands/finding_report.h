// The findings of one file as the report gives them: one finding per rule for a run of
// consecutive lines, one for a line that a loop or a call runs again (with the times it was
// found), the rules selected and ignored, every error and a bounded number of warnings shown.
// The findings of a file are handed on in the order of their lines while they are few; past a
// bound, as soon as each is complete, so that memory does not grow with the file.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "readback/commands/rule_selection.h"
#include "readback/rules/rule_table.h"

namespace wux::readback {

// At most this many warnings of a file are shown; the rest are counted. Errors are all shown.
inline constexpr std::uint64_t kShownWarnings = 100;
// Up to this many complete findings are held to be shown in the order of their lines; beyond
// it they are shown as they complete (a run at its last line, the stock's after the reading's).
inline constexpr std::size_t kHeldComplete = 1000;

// One finding as reported: the first finding of its run, and how far the run reaches.
struct ReportedFinding {
  Diagnostic first;            // its line, message and figures: those of the run's first line
  std::uint64_t last_line = 0;  // the run's last line; first.line when it stands alone
  std::uint64_t lines = 1;      // the lines of the run that hold the finding
  std::uint64_t times = 1;      // the times it was found on its line: more when the line ran again
};

// Whether two messages are the same but for their numbers ("Z -0.05", "radius 1.2"; not a
// word's, "G28.2", "T1.5"): findings of a rule on consecutive lines make one run only when
// they are.
bool same_but_numbers(std::string_view a, std::string_view b);

// Its text after the message: " (lines 4 to 9: 6 lines)", " (found 12 times: ...)", or none.
std::string run_text(const ReportedFinding& finding);

class FindingReport {
 public:
  using Sink = std::function<void(const ReportedFinding&)>;

  // shown receives each finding the report shows.
  FindingReport(const RuleSelection& selection, Sink shown);

  // One line read, and the findings about it. A line holding a word (has_command) or a finding
  // ends the runs it does not continue; a blank or comment line ends none. A line that may run
  // again (in a loop or a subroutine, or run again already) has its findings held, one per rule,
  // to the end of the reading; may_run_again() says whether it may, asked only of a line that
  // matters, since the report sees every line.
  template <typename MayRunAgain>
  void observe_line(std::uint64_t number, bool has_command, MayRunAgain&& may_run_again,
                    const std::vector<Diagnostic>& found) {
    if (found.empty() && (open_rules_.empty() || !has_command)) {
      if (number > highest_line_) highest_line_ = number;
      return;
    }
    observe_findings(number, has_command, may_run_again(), found);
  }
  // The lines are all read: the runs still open and the held findings are handed on, by line.
  void finish_reading();
  // A finding found after the lines were read (the stock simulation's), in the order of its
  // lines; one with the same line, rule and words as the one before it counts as found again.
  void add_late(const Diagnostic& finding);
  // The end of the file's findings.
  void finish();

  std::uint64_t errors() const { return errors_; }      // errors reported, all shown
  std::uint64_t warnings() const { return warnings_; }  // warnings reported, shown or not
  std::uint64_t warnings_not_shown() const { return warnings_not_shown_; }

 private:
  void observe_findings(std::uint64_t number, bool has_command, bool may_run_again,
                        const std::vector<Diagnostic>& found);
  void open_or_extend(const Diagnostic& d, std::uint64_t number);
  void close(std::size_t rule);
  void close_before(std::uint64_t number);  // the runs whose last line is before it
  void hand_on(const ReportedFinding& finding);  // a finding complete
  void show_held();                              // the complete ones held, by line
  void show(const ReportedFinding& finding);     // counted, and shown within the bound

  RuleSelection selection_;
  Sink shown_;
  std::vector<ReportedFinding> open_;   // by rule: the run open, if open_flag_ says so
  std::vector<bool> open_flag_;
  std::vector<std::size_t> open_rules_;  // the rules with a run open, a few at most
  std::uint64_t highest_line_ = 0;      // the furthest line read: a line before it runs again
  std::map<std::pair<std::uint64_t, std::size_t>, ReportedFinding> held_;  // (line, rule)
  bool has_late_ = false;
  ReportedFinding late_;                // the late finding not yet handed on
  std::vector<ReportedFinding> held_complete_;  // complete, waiting for the order of lines
  bool streaming_ = false;                      // past kHeldComplete: shown as they complete
  std::uint64_t errors_ = 0;
  std::uint64_t warnings_ = 0;
  std::uint64_t warnings_not_shown_ = 0;
};

}  // namespace wux::readback
