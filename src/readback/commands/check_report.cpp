/*
 * Writes the report straight to a stream as its caller supplies it, keeping only counts,
 * separators and the SARIF files that could not be read. The constructor opens the document; for
 * each file the caller then calls begin_file, finding for each result and end_file, and calls
 * finish once at the end. Each call writes a fragment whose brackets a later call closes, so a
 * call skipped or out of order leaves JSON or SARIF malformed. JSON nests findings under their
 * file, while SARIF puts those of all files in one array.
 */
#include "readback/commands/check_report.h"

#include <string_view>

#include "readback/readback_text.h"

namespace wux::readback {

namespace {

// The message of a finding with its run's reach or its times.
std::string full_message(const ReportedFinding& f) { return f.first.text + run_text(f); }

// Zero takes the plural, as in "0 errors".
const char* plural(std::uint64_t n, const char* one, const char* many) {
  return n == 1 ? one : many;
}

}  // namespace

std::string uri_reference(const std::string& name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri;
  // Unsigned, so that a byte above 0x7F doesn't shift to a negative index into kHex. A space,
  // 0x20, becomes %20, and the byte 0xE9 gives kHex[14] and kHex[9], %E9.
  for (unsigned char c : name) {
    bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri;
}

CheckReport::CheckReport(std::ostream& out, ReportFormat format) : out_(out), format_(format) {
  if (format_ == ReportFormat::json) out_ << "{\"files\": [";
  if (format_ == ReportFormat::sarif) sarif_start();
}

// Writes the whole rule table, found or not, in table order: a result's ruleIndex is the number of
// its Rule, so that number must be the row's position here. The results array is left open for
// finding to fill.
void CheckReport::sarif_start() {
  out_ << "{\"$schema\": \"https://json.schemastore.org/sarif-2.1.0.json\", \"version\": "
          "\"2.1.0\",\n \"runs\": [{\"tool\": {\"driver\": {\"name\": \"wux\", "
          "\"rules\": [";
  const char* between = "";
  for (const RuleRow& row : rule_table()) {
    out_ << between << "\n   {\"id\": \"" << row.code << "\", \"shortDescription\": {\"text\": "
         << json_string(row.meaning) << "}, \"defaultConfiguration\": {\"level\": \""
         << severity_name(row.severity) << "\"}}";
    between = ",";
  }
  out_ << "]}},\n  \"columnKind\": \"unicodeCodePoints\",\n  \"results\": [";
}

void CheckReport::begin_file(const std::string& name) {
  name_ = name;
  ++files_;
  if (format_ == ReportFormat::json) {
    out_ << (files_ > 1 ? "," : "") << "\n  {\"file\": " << json_string(name)
         << ", \"findings\": [";
    // Restarts the commas, since each JSON file has its own findings array. SARIF must not restart
    // them: its results run on from one file to the next.
    between_ = "";
  }
}

void CheckReport::finding(const ReportedFinding& f) {
  const Diagnostic& d = f.first;
  const char* severity = severity_name(d.severity());
  switch (format_) {
    case ReportFormat::text:
      out_ << name_;
      if (d.line > 0) out_ << ":" << d.line << ":" << kFindingColumn;
      out_ << ": " << severity << ": " << full_message(f) << " [" << d.code() << "]\n";
      return;
    case ReportFormat::json:
      out_ << between_ << "\n    {\"line\": " << (d.line > 0 ? std::to_string(d.line) : "null")
           << ", \"column\": " << (d.line > 0 ? std::to_string(kFindingColumn) : "null")
           << ", \"severity\": \"" << severity << "\", \"code\": \"" << d.code()
           << "\", \"message\": " << json_string(full_message(f));
      for (const FindingFigure& figure : d.figures)
        out_ << ", " << json_string(figure.name) << ": " << json_number(figure.value);
      if (f.last_line > d.line)
        out_ << ", \"end_line\": " << f.last_line << ", \"run_lines\": " << f.lines;
      if (f.times > 1) out_ << ", \"times\": " << f.times;
      out_ << "}";
      between_ = ",";
      return;
    case ReportFormat::sarif: {
      out_ << between_ << "\n   {\"ruleId\": \"" << d.code() << "\", \"ruleIndex\": "
           << static_cast<unsigned>(d.rule) << ", \"level\": \"" << severity
           << "\", \"message\": {\"text\": " << json_string(full_message(f))
           << "}, \"locations\": [{\"physicalLocation\": {\"artifactLocation\": {\"uri\": "
           << json_string(uri_reference(name_)) << "}";
      if (d.line > 0) {
        out_ << ", \"region\": {\"startLine\": " << d.line << ", \"startColumn\": "
             << kFindingColumn;
        if (f.last_line > d.line) out_ << ", \"endLine\": " << f.last_line;
        out_ << "}";
      }
      out_ << "}}]";
      if (f.times > 1) out_ << ", \"occurrenceCount\": " << f.times;
      // Figures and run_lines go in the property bag, opened only when there is something to put
      // in it.
      if (!d.figures.empty() || f.last_line > d.line) {
        out_ << ", \"properties\": {";
        const char* comma = "";
        for (const FindingFigure& figure : d.figures) {
          out_ << comma << json_string(figure.name) << ": " << json_number(figure.value);
          comma = ", ";
        }
        if (f.last_line > d.line) out_ << comma << "\"run_lines\": " << f.lines;
        out_ << "}";
      }
      out_ << "}";
      between_ = ",";
      return;
    }
  }
}

void CheckReport::end_file(const FileEnd& end) {
  // Added before the summary is looked at, so the totals include findings reported before a file's
  // reading failed.
  errors_ += end.errors;
  warnings_ += end.warnings;
  if (!end.summary) {
    ++unreadable_;
    // Kept until finish, because the notifications come after the results array, which is still
    // open here.
    if (format_ == ReportFormat::sarif) unread_.emplace_back(name_, end.reason);
  }
  switch (format_) {
    case ReportFormat::text:
      // The caller has already given the reason on its error stream.
      if (!end.summary) return;
      if (end.not_shown > 0) {
        out_ << name_ << ": note: " << end.not_shown
             << plural(end.not_shown, " more warning is", " more warnings are")
             << " counted but not shown (every error is shown)\n";
      }
      write_summary(out_, name_, *end.summary, end.rapid, end.tool);
      out_ << name_ << ": " << end.errors << plural(end.errors, " error, ", " errors, ")
           << end.warnings << plural(end.warnings, " warning", " warnings") << "\n";
      return;
    case ReportFormat::json:
      out_ << "], \"status\": " << end.status;
      // The findings array is already closed, so any written before the failure stay in the
      // document; the reason takes the place of the counts.
      if (!end.summary) {
        out_ << ", \"reason\": " << json_string(end.reason) << ", \"summary\": null}";
        return;
      }
      out_ << ", \"errors\": " << end.errors << ", \"warnings\": " << end.warnings
           << ", \"findings_not_shown\": " << end.not_shown << ",\n  \"summary\": ";
      write_summary_json(out_, *end.summary, end.rapid, end.tool);
      out_ << "}";
      return;
    case ReportFormat::sarif:
      return;
  }
}

void CheckReport::finish() {
  switch (format_) {
    case ReportFormat::text:
      if (files_ > 1) {
        out_ << "total: " << files_ << " files";
        if (unreadable_ > 0) out_ << " (" << unreadable_ << " not read)";
        out_ << ", " << errors_ << plural(errors_, " error, ", " errors, ") << warnings_
             << plural(warnings_, " warning", " warnings") << "\n";
      }
      return;
    case ReportFormat::json:
      out_ << "\n], \"total\": {\"files\": " << files_ << ", \"not_read\": " << unreadable_
           << ", \"errors\": " << errors_ << ", \"warnings\": " << warnings_ << "}}\n";
      return;
    case ReportFormat::sarif: {
      // Only an unread file makes the run unsuccessful; errors found in a file that was read do
      // not.
      out_ << "],\n  \"invocations\": [{\"executionSuccessful\": "
           << (unread_.empty() ? "true" : "false") << ", \"toolExecutionNotifications\": [";
      const char* between = "";
      for (const auto& [name, reason] : unread_) {
        out_ << between << "\n   {\"level\": \"error\", \"message\": {\"text\": "
             << json_string(name + ": " + reason)
             << "}, \"locations\": [{\"physicalLocation\": {\"artifactLocation\": {\"uri\": "
             << json_string(uri_reference(name)) << "}}}]}";
        between = ",";
      }
      // Closes, in order, the notifications, the invocation and its array, the run and its array,
      // and the log.
      out_ << "]}]}]}\n";
      return;
    }
  }
}

}  // namespace wux::readback
