// Reading a G-code file back: the reader, the checks, the summary and the picture on the same
// bytes, then the same bytes as GRBL reads them and its planner's time. Every finding names a line of the file, the summary's figures are finite, and the
// picture is well-formed XML (parsed by expat) with no NaN or infinity in any attribute. The
// report shows every error found (each line and rule within a shown error of that rule) and
// no line twice for one rule. An input
// that does not end within the fuzzer's time limit is a finding too.
// Input: the file's bytes; its first byte also picks the tool the picture is drawn with, from the
// narrowest and widest the command takes to far beyond them both.
#include <expat.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "readback/checks/gcode_checks.h"
#include "readback/commands/finding_report.h"
#include "readback/picture/toolpath_picture.h"
#include "readback/picture/toolpath_strokes.h"
#include "readback/reading/gcode_reader.h"
#include "readback/reading/grbl_reader.h"
#include "readback/summary/grbl_planner.h"
#include "readback/summary/toolpath_summary.h"

namespace {

using namespace wux_fuzz;
using namespace wux::readback;

// The lines of the file as the reader counts them: each ended by LF, and a last one without.
std::uint64_t file_lines(const std::string& content) {
  auto lf = static_cast<std::uint64_t>(std::count(content.begin(), content.end(), '\n'));
  return lf + (!content.empty() && content.back() != '\n' ? 1 : 0);
}

// The lines as GRBL's serial reading counts them: each ended by LF, CR or CR LF, and a last one
// without.
std::uint64_t grbl_file_lines(const std::string& content) {
  std::uint64_t ends = 0;
  for (std::size_t i = 0; i < content.size(); ++i) {
    if (content[i] == '\n' || content[i] == '\r') ++ends;
    if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') ++i;
  }
  char last = content.empty() ? '\n' : content.back();
  return ends + (last != '\n' && last != '\r' ? 1 : 0);
}

void check_finite(double value, const char* what) {
  check(std::isfinite(value), what, std::to_string(value));
}

void check_extent(const Extent& e, const char* what) {
  if (!e.seen) return;
  check_finite(e.low, what);
  check_finite(e.high, what);
  check(e.low <= e.high, what, "low above high");
}

// Whether text holds "nan" or "inf" in any letter case.
bool names_no_number(const char* text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("nan") != std::string::npos || lower.find("inf") != std::string::npos;
}

// The findings of a file fed to the report as the command feeds them, and what the report
// shows: every error found stands within a shown error of its rule, and no shown finding names
// the line and rule of another.
class ReportCheck {
 public:
  ReportCheck()
      : report_(RuleSelection(), [this](const ReportedFinding& f) { shown_.push_back(f); }) {}

  void line(const ReadLine& line, bool may_run_again, const std::vector<Diagnostic>& found) {
    note(found);
    report_.observe_line(line.number, line.has_command, [&] { return may_run_again; }, found);
  }
  void finish_reading() { report_.finish_reading(); }
  void late(const std::vector<Diagnostic>& found) {
    note(found);
    for (const Diagnostic& d : found) report_.add_late(d);
  }

  void finish() {
    report_.finish();
    std::uint64_t shown_errors = 0;
    std::set<std::pair<std::uint64_t, Rule>> named;
    // By rule, the lines each shown error reaches over: first line to last.
    std::map<Rule, std::vector<std::pair<std::uint64_t, std::uint64_t>>> reach;
    for (const ReportedFinding& f : shown_) {
      if (f.first.line > 0) {
        check(named.insert({f.first.line, f.first.rule}).second,
              "the report names no line twice for one rule",
              std::to_string(f.first.line) + " " + f.first.code());
      }
      if (f.first.severity() != Severity::error) continue;
      ++shown_errors;
      reach[f.first.rule].push_back({f.first.line, f.last_line});
    }
    check(shown_errors == report_.errors(), "every error counted is shown");
    for (const auto& [line, rule] : errors_) {
      bool covered = false;
      for (const auto& [first, last] : reach[rule]) covered = covered || (first <= line && line <= last);
      check(covered, "every error found is in the report",
            std::to_string(line) + " " + rule_row(rule).code);
    }
  }

 private:
  void note(const std::vector<Diagnostic>& found) {
    for (const Diagnostic& d : found)
      if (d.severity() == Severity::error) errors_.insert({d.line, d.rule});
  }

  FindingReport report_;
  std::vector<ReportedFinding> shown_;
  std::set<std::pair<std::uint64_t, Rule>> errors_;
};

// What parsing the picture found wrong in an attribute, if anything.
struct AttributeCheck {
  std::string bad;  // "element attribute=value" of the first attribute with NaN or infinity
};

void XMLCALL start_element(void* data, const XML_Char* name, const XML_Char** attributes) {
  auto* found = static_cast<AttributeCheck*>(data);
  for (const XML_Char** a = attributes; a[0] && a[1]; a += 2) {
    if (found->bad.empty() && names_no_number(a[1]))
      found->bad = std::string(name) + " " + a[0] + "=" + a[1];
  }
}

void check_svg(const std::string& svg) {
  XML_Parser parser = XML_ParserCreate("UTF-8");
  AttributeCheck found;
  XML_SetUserData(parser, &found);
  XML_SetStartElementHandler(parser, start_element);
  XML_Status status = XML_Parse(parser, svg.data(), static_cast<int>(svg.size()), XML_TRUE);
  std::string error = status == XML_STATUS_OK
                          ? ""
                          : std::string(XML_ErrorString(XML_GetErrorCode(parser))) + " at line " +
                                std::to_string(XML_GetCurrentLineNumber(parser));
  XML_ParserFree(parser);
  check(status == XML_STATUS_OK, "the picture is well-formed XML", error + "\n" + svg.substr(0, 4000));
  check(found.bad.empty(), "no NaN or infinity in the picture's attributes", found.bad);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string content(reinterpret_cast<const char*>(data), size);
  const std::uint64_t lines = file_lines(content);
  std::istringstream in(content);
  GcodeReader reader(in);
  GcodeChecks checks;
  SummaryBuilder summary;
  ToolpathStrokes strokes;
  std::vector<Diagnostic> found;
  std::uint64_t lines_read = lines;  // GRBL's count, for its part
  ReportCheck findings_report;
  auto check_found = [&] {
    for (const Diagnostic& d : found)
      check(d.line >= 1 && d.line <= lines_read, "a finding names a line of the file",
            std::to_string(d.line) + " of " + std::to_string(lines_read) + ": " + d.text);
    found.clear();
  };
  while (reader.next()) {
    check(reader.line().number >= 1 && reader.line().number <= lines, "a line read lies in the file");
    checks.observe(reader.line(), reader.state(), found);
    summary.observe(reader.line(), reader.state());
    strokes.observe(reader.line(), reader.state(), found);
    findings_report.line(reader.line(), reader.may_run_again(), found);
    check_found();
  }
  findings_report.finish_reading();
  const ToolpathSummary& figures = summary.summary();
  check(figures.lines <= lines, "the summary counts no more lines than the file has");
  checks.finish(figures.lines, found);
  findings_report.late(found);
  findings_report.finish();
  check_found();
  if (figures.file_tool) check_finite(figures.file_tool->diameter, "a tool comment's diameter finite");

  check_extent(figures.x, "X extent finite");
  check_extent(figures.y, "Y extent finite");
  check_extent(figures.z, "Z extent finite");
  if (figures.deepest) check_finite(*figures.deepest, "deepest cut finite");
  if (figures.mill_diameter) check_finite(*figures.mill_diameter, "mill diameter finite");
  check_finite(figures.feed_length, "length at feed finite");
  check_finite(figures.rapid_length, "length at rapid finite");
  check_finite(figures.feed_minutes, "time at feed finite");
  check_finite(figures.dwell_seconds, "dwell finite");
  for (std::optional<double> rapid : {std::optional<double>(), std::optional<double>(1e-9)})
    check_finite(figures.seconds(rapid), "machining time finite");
  std::ostringstream report;
  const ToolChoice fuzz_tool{figures.mill_diameter.value_or(0.125), "fuzz", "0.125"};
  write_summary(report, "FUZZ.NC", figures, std::nullopt, fuzz_tool);
  write_summary_json(report, figures, std::nullopt, fuzz_tool);

  // The tool as the command picks it when none is given (the file's MILL DIAMETER, else 1/8
  // inch), or one of the narrowest and widest the command takes, or far beyond them.
  static constexpr double kTools[] = {1e-4, 1000, 0.01, 1e-12, 1e308, 5e-324};
  PictureTitle title;
  title.file_name = "FUZZ.NC";
  title.tool_diameter = figures.mill_diameter.value_or(figures.millimetres ? 3.175 : 0.125);
  if (size > 0 && data[0] % 8 >= 2) title.tool_diameter = kTools[data[0] % 8 - 2];
  title.tool_source = "fuzz";
  title.seconds = figures.seconds(std::nullopt);
  strokes.finish();
  std::ostringstream svg;
  std::string note = write_svg(svg, strokes, figures, title);
  check_svg(svg.str());
  check(note.empty() || svg.str().find(note) != std::string::npos, "the grid's note is in the picture",
        note);

  // The same bytes as GRBL reads them, timed by its planner.
  std::istringstream again(content);
  lines_read = grbl_file_lines(content);
  // The machine as the second byte picks it: soft limits on or off, M7 compiled in or not.
  GrblMachine machine;
  machine.soft_limits = size > 1 && data[1] % 2 == 1;
  machine.homing = machine.soft_limits;
  machine.mist_coolant = size > 1 && data[1] % 4 >= 2;
  GrblReader grbl(again, machine);
  GcodeChecks grbl_checks(grbl_profile());
  GrblTime time{GrblSettings{}};
  while (grbl.next()) {
    check(grbl.line().number >= 1 && grbl.line().number <= lines_read,
          "a line read lies in the file");
    grbl_checks.observe(grbl.line(), grbl.state(), found);
    time.observe(grbl.line(), grbl.state());
    check_found();
  }
  if (std::optional<Diagnostic> fast = time.fast_feed_finding()) {
    found.push_back(*fast);
    check_found();
  }
  double seconds = time.seconds();
  check(std::isfinite(seconds) && seconds >= 0, "the planner's time is finite",
        std::to_string(seconds));
  return 0;
}
