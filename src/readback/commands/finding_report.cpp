#include "readback/commands/finding_report.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <utility>

namespace wux::readback {

namespace {

// Where a number of its own starts at text[at]: a digit, or a sign or a point before one, not
// after a letter (the number of a word, "G28.2", "T1.5", "Q2", is part of what it names).
bool number_starts(std::string_view text, std::size_t at) {
  auto digit = [&](std::size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  if (at > 0 && std::isalpha(static_cast<unsigned char>(text[at - 1]))) return false;
  if (digit(at)) return true;
  if (at < text.size() && text[at] == '.') return digit(at + 1);
  if (at < text.size() && (text[at] == '-' || text[at] == '+'))
    return digit(at + 1) || (at + 2 < text.size() && text[at + 1] == '.' && digit(at + 2));
  return false;
}

// The end of the number that starts at text[at].
std::size_t number_end(std::string_view text, std::size_t at) {
  if (text[at] == '-' || text[at] == '+') ++at;
  while (at < text.size() && ((text[at] >= '0' && text[at] <= '9') || text[at] == '.')) ++at;
  return at;
}

}  // namespace

bool same_but_numbers(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    bool na = number_starts(a, i), nb = number_starts(b, j);
    if (na != nb) return false;
    if (na) {
      i = number_end(a, i);
      j = number_end(b, j);
    } else if (a[i++] != b[j++]) {
      return false;
    }
  }
  return i == a.size() && j == b.size();
}

std::string run_text(const ReportedFinding& finding) {
  std::string text;
  if (finding.last_line > finding.first.line) {
    text += " (lines " + std::to_string(finding.first.line) + " to " +
            std::to_string(finding.last_line) + ": " + std::to_string(finding.lines) + " lines)";
  }
  if (finding.times > 1) {
    text += " (found " + std::to_string(finding.times) +
            " times: the line runs again in a loop or a call)";
  }
  return text;
}

FindingReport::FindingReport(const RuleSelection& selection, Sink shown)
    : selection_(selection),
      shown_(std::move(shown)),
      open_(rule_table().size()),
      open_flag_(rule_table().size(), false) {}

void FindingReport::observe_findings(std::uint64_t number, bool has_command, bool may_run_again,
                                     const std::vector<Diagnostic>& found) {
  // A line before the furthest read is read again; the same line again is the next move of
  // one line (a canned cycle's holes), not a line run again.
  bool again = may_run_again || number < highest_line_;
  if (number > highest_line_) highest_line_ = number;
  for (const Diagnostic& d : found) {
    if (!selection_.wants(d.rule)) continue;
    if (again) {
      auto [at, added] = held_.try_emplace({d.line, static_cast<std::size_t>(d.rule)});
      if (added) {
        at->second.first = d;
        at->second.last_line = d.line;
      } else {
        ++at->second.times;
      }
    } else {
      open_or_extend(d, number);
    }
  }
  // A line with a finding holds something, whatever its words.
  if (!(has_command || !found.empty()) || open_rules_.empty()) return;
  // The runs this line does not continue end before it, in the order of their first lines.
  close_before(number);
}

void FindingReport::close_before(std::uint64_t number) {
  while (!open_rules_.empty()) {
    std::size_t earliest = open_.size();
    for (std::size_t rule : open_rules_) {
      if (open_[rule].last_line < number &&
          (earliest == open_.size() || open_[rule].first.line < open_[earliest].first.line))
        earliest = rule;
    }
    if (earliest == open_.size()) return;
    close(earliest);
  }
}

void FindingReport::open_or_extend(const Diagnostic& d, std::uint64_t number) {
  std::size_t rule = static_cast<std::size_t>(d.rule);
  ReportedFinding& run = open_[rule];
  if (open_flag_[rule]) {
    if (run.last_line == number) {
      // A second finding of the rule on the same line: its words join the first's, while the
      // run is that one line.
      // Words already there (another hole of a canned cycle) are not added again.
      constexpr std::size_t kLongestJoined = 1000;
      if (run.lines == 1 && run.first.text.find(d.text) == std::string::npos &&
          run.first.text.size() < kLongestJoined)
        run.first.text += "; " + d.text;
      return;
    }
    if (same_but_numbers(run.first.text, d.text)) {
      run.last_line = number;
      ++run.lines;
      return;
    }
    // Another finding of the rule: the run ends before it.
    close(rule);
  }
  run = ReportedFinding{d, d.line, 1, 1};
  open_flag_[rule] = true;
  open_rules_.push_back(rule);
}

void FindingReport::close(std::size_t rule) {
  open_flag_[rule] = false;
  open_rules_.erase(std::find(open_rules_.begin(), open_rules_.end(), rule));
  hand_on(open_[rule]);
}

void FindingReport::finish_reading() {
  close_before(std::numeric_limits<std::uint64_t>::max());
  for (auto& [key, finding] : held_) hand_on(finding);
  held_.clear();
}

void FindingReport::add_late(const Diagnostic& finding) {
  if (!selection_.wants(finding.rule)) return;
  if (has_late_ && late_.first.rule == finding.rule) {
    if (finding.line == late_.last_line && late_.lines == 1 && finding.text == late_.first.text) {
      ++late_.times;
      return;
    }
    if (finding.line == late_.last_line + 1 && late_.times == 1 &&
        same_but_numbers(late_.first.text, finding.text)) {
      late_.last_line = finding.line;
      ++late_.lines;
      return;
    }
  }
  if (has_late_) hand_on(late_);
  late_ = ReportedFinding{finding, finding.line, 1, 1};
  has_late_ = true;
}

void FindingReport::finish() {
  finish_reading();
  if (has_late_) hand_on(late_);
  has_late_ = false;
  show_held();
}

void FindingReport::hand_on(const ReportedFinding& finding) {
  if (streaming_) {
    show(finding);
    return;
  }
  held_complete_.push_back(finding);
  if (held_complete_.size() > kHeldComplete) {
    show_held();
    streaming_ = true;
  }
}

void FindingReport::show_held() {
  // By line; the findings about the whole file (line 0) after those about a line.
  std::stable_sort(held_complete_.begin(), held_complete_.end(),
                   [](const ReportedFinding& a, const ReportedFinding& b) {
                     return a.first.line - 1 < b.first.line - 1;
                   });
  for (const ReportedFinding& f : held_complete_) show(f);
  held_complete_.clear();
  held_complete_.shrink_to_fit();
}

void FindingReport::show(const ReportedFinding& finding) {
  if (finding.first.severity() == Severity::error) {
    ++errors_;
  } else {
    ++warnings_;
    if (warnings_ > kShownWarnings) {
      ++warnings_not_shown_;
      return;
    }
  }
  shown_(finding);
}

}  // namespace wux::readback
