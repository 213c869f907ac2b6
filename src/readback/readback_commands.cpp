/*
 * Checks the G-code files named on the command line and turns the findings into text and an exit
 * status. check_command parses all its arguments before it opens a file, so a bad option ends the
 * run with nothing read. In read_back one pass over the lines feeds the checks, the summary and
 * the caller's observer, in that order. Findings go through one vector that is written out and
 * emptied after each line, so they do not pile up. An unreadable file outranks a refused one in
 * the status, whatever their order.
 */
#include "readback/readback_commands.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "readback/gcode_checks.h"
#include "readback/gcode_reader.h"
#include "readback/readback_text.h"
#include "readback/toolpath_summary.h"

namespace wux::readback {

namespace {

constexpr int kTaken = 0;
constexpr int kRefused = 1;
constexpr int kUnreadable = 2;
// Findings shown per file; the rest are counted.
constexpr std::size_t kShownFindings = 100;

const char* const kCheckUsage = "usage: wux check [--rapid RATE] FILE...";

// A positive number given on the command line.
std::optional<double> positive_number(const char* text) {
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old value would
  // spoil the test below. The end test turns down "100mm" and an empty argument; "1e3" passes as
  // 1000.
  errno = 0;
  double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || errno != 0 || !std::isfinite(value) || value <= 0) {
    return std::nullopt;
  }
  return value;
}

// Opens a regular file for reading; on failure the reason goes to err.
bool open_regular(const std::string& name, std::ifstream& in, std::ostream& err) {
  // The kind of file is settled before opening, because a stream may open a directory and fail
  // only at the first read. stat follows links, so a link to a regular file is accepted.
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) {
    err << name << ": cannot read: " << std::strerror(errno) << "\n";
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    err << name << ": cannot read: " << (S_ISDIR(info.st_mode) ? "a directory" : "not a regular file")
        << "\n";
    return false;
  }
  in.open(name, std::ios::binary);
  if (!in) {
    err << name << ": cannot read: " << std::strerror(errno) << "\n";
    return false;
  }
  return true;
}

// What reading one file back found.
struct FileResult {
  bool readable = false;
  std::uint64_t errors = 0;
  std::uint64_t warnings = 0;
  ToolpathSummary summary;
};

// Reads the file through the checks and the summary, writing each finding to out as it comes
// (at most kShownFindings of them), and hands every line read to observe as well.
template <typename Observer>
FileResult read_back(const std::string& name, std::ostream* out, std::ostream& err,
                     Observer&& observe) {
  FileResult result;
  std::ifstream in;
  if (!open_regular(name, in, err)) return result;
  GcodeReader reader(in);
  GcodeChecks checks;
  SummaryBuilder summary;
  std::vector<Diagnostic> found;
  std::size_t shown = 0;
  auto report = [&]() {
    for (const Diagnostic& d : found) {
      (d.severity == Severity::error ? result.errors : result.warnings) += 1;
      if (!out) continue;
      // shown counts on past the limit: finding 101 raises it to 101 and writes the note, and
      // later ones write nothing but are still in the totals.
      if (shown++ < kShownFindings) {
        *out << name << ":" << d.line << ": "
             << (d.severity == Severity::error ? "error: " : "warning: ") << d.text << "\n";
      } else if (shown == kShownFindings + 1) {
        *out << name << ": note: further findings are counted but not shown\n";
      }
    }
    found.clear();
  };
  while (reader.next()) {
    checks.observe(reader.line(), reader.state(), found);
    summary.observe(reader.line(), reader.state());
    observe(reader.line(), reader.state());
    report();
  }
  // A read failure can end the loop just as the end of the file does; bad() tells them apart.
  // Findings already written stay, but readable is still false, so check_command prints no totals.
  if (in.bad()) {
    err << name << ": cannot read: input/output error\n";
    return result;
  }
  result.summary = summary.summary();
  // The closing checks get the line count and may add findings, hence the second report.
  checks.finish(result.summary.lines, found);
  report();
  if (result.summary.lines == 0) {
    ++result.errors;
    if (out) *out << name << ": error: empty file: nothing to run\n";
  }
  result.readable = true;
  return result;
}

}  // namespace

int check_command(int argc, char** argv, std::ostream& out, std::ostream& err) {
  std::optional<double> rapid;
  std::vector<std::string> files;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--rapid") {
      // The bound is tested first, so argv is not read past its last argument; a repeated --rapid
      // replaces the earlier rate.
      if (i + 1 >= argc || !(rapid = positive_number(argv[++i]))) {
        err << "wux check: --rapid needs a rate above 0 (units per minute)\n" << kCheckUsage << "\n";
        return kUnreadable;
      }
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      err << "wux check: unknown option " << arg << "\n" << kCheckUsage << "\n";
      return kUnreadable;
    } else {
      files.push_back(arg);
    }
  }
  if (files.empty()) {
    err << kCheckUsage << "\n";
    return kUnreadable;
  }
  int status = kTaken;
  for (const std::string& name : files) {
    FileResult result = read_back(name, &out, err, [](const ReadLine&, const ModalState&) {});
    if (!result.readable) {
      status = kUnreadable;
      continue;
    }
    write_summary(out, name, result.summary, rapid);
    out << name << ": " << result.errors << (result.errors == 1 ? " error, " : " errors, ")
        << result.warnings << (result.warnings == 1 ? " warning" : " warnings") << "\n";
    out.flush();
    if (result.errors > 0 && status == kTaken) status = kRefused;
  }
  return status;
}

int view_command(int argc, char** argv, std::ostream& out, std::ostream& err) {
  (void)argc;
  (void)argv;
  (void)out;
  err << "wux view: not yet\n";
  return kUnreadable;
}

}  // namespace wux::readback
