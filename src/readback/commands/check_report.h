// The report of wux check in its three forms, written as the findings come: text as compilers
// print theirs (FILE:LINE:COLUMN:), one JSON document, or a SARIF 2.1.0 log for code-scanning
// tools; each file's summary and counts after its findings, and a total over several files.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "readback/commands/finding_report.h"
#include "readback/commands/readback_options.h"
#include "readback/summary/toolpath_summary.h"

namespace wux::readback {

// A finding's column: the findings are about lines, so each names the line's start.
inline constexpr std::uint64_t kFindingColumn = 1;

// How one file ended, after its findings.
struct FileEnd {
  int status = 0;
  std::string reason;                        // why it could not be read; empty when it was
  std::uint64_t errors = 0;
  std::uint64_t warnings = 0;
  std::uint64_t not_shown = 0;               // warnings counted but not shown
  const ToolpathSummary* summary = nullptr;  // none when the file could not be read
  std::optional<double> rapid;
  ToolChoice tool;
};

class CheckReport {
 public:
  CheckReport(std::ostream& out, ReportFormat format);

  void begin_file(const std::string& name);
  void finding(const ReportedFinding& finding);
  void end_file(const FileEnd& end);
  // The document's end, and the total line when there were several files.
  void finish();

 private:
  void sarif_start();

  std::ostream& out_;
  ReportFormat format_;
  std::string name_;             // the file being reported
  const char* between_ = "";     // between the findings of a JSON file, or SARIF's results
  std::size_t files_ = 0;
  std::uint64_t errors_ = 0;
  std::uint64_t warnings_ = 0;
  std::size_t unreadable_ = 0;
  // SARIF: the files that could not be read, with the reason, for the run's notifications.
  std::vector<std::pair<std::string, std::string>> unread_;
};

// A file name as a SARIF artifact's URI reference: a relative path stays relative, and each
// byte outside the unreserved characters and "/" is written as %XX.
std::string uri_reference(const std::string& name);

}  // namespace wux::readback
