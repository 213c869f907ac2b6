#include "readback/commands/readback_commands.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "readback/checks/gcode_checks.h"
#include "readback/reading/gcode_reader.h"
#include "readback/readback_text.h"
#include "readback/picture/toolpath_picture.h"
#include "readback/summary/toolpath_summary.h"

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
  errno = 0;
  double value = std::strtod(text, &end);
  if (end == text || *end != '\0' || errno != 0 || !std::isfinite(value) || value <= 0) {
    return std::nullopt;
  }
  return value;
}

// Opens a regular file for reading; on failure the reason goes to err.
bool open_regular(const std::string& name, std::ifstream& in, std::ostream& err) {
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
  bool readable = false;       // the file was opened and read to its end
  std::uint64_t errors = 0;    // refusals found, the empty file included
  std::uint64_t warnings = 0;  // warnings found
  ToolpathSummary summary;     // what the file does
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
  if (in.bad()) {
    err << name << ": cannot read: input/output error\n";
    return result;
  }
  result.summary = summary.summary();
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

namespace {

const char* const kViewUsage = "usage: wux view FILE [-o OUT.svg] [--tool D] [--rapid RATE]";

// Tools are this wide when nothing names a diameter: 1/8 inch (3.175 mm in a G21 file).
constexpr double kDefaultToolInch = 0.125;

// The picture's default name: the file's name with ".SVG" in place of its extension.
std::string picture_name(const std::string& file) {
  std::size_t slash = file.find_last_of('/');
  std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = file.find_last_of('.');
  if (dot == std::string::npos || dot <= base) return file + ".SVG";
  return file.substr(0, dot) + ".SVG";
}

// The tool diameter of WUXPARAM.PAR in the current directory (its name in any letter case):
// the first of its numbers.
std::optional<double> parameter_file_tool() {
  std::string found;
  if (::access("WUXPARAM.PAR", R_OK) == 0) {
    found = "WUXPARAM.PAR";
  } else if (DIR* dir = ::opendir(".")) {
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
      std::string name = entry->d_name;
      if (::strcasecmp(name.c_str(), "WUXPARAM.PAR") == 0) names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    if (!names.empty()) found = names.front();
  }
  if (found.empty()) return std::nullopt;
  struct stat info {};
  if (::stat(found.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  std::ifstream in(found, std::ios::binary);
  char text[64] = {};
  in.read(text, sizeof text - 1);
  const char* at = text;
  while (*at == ' ' || *at == ',' || *at == '\t' || *at == '\r' || *at == '\n') ++at;
  char* end = nullptr;
  double value = std::strtod(at, &end);
  if (end == at || !std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

}  // namespace

int view_command(int argc, char** argv, std::ostream& out, std::ostream& err) {
  std::optional<double> rapid;
  std::optional<double> tool;
  std::string output;
  std::vector<std::string> files;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "-o") {
      const char* name = value();
      if (!name || !*name) {
        err << "wux view: -o needs the name of the picture\n" << kViewUsage << "\n";
        return kUnreadable;
      }
      output = name;
    } else if (options && (arg == "--tool" || arg == "--rapid")) {
      const char* text = value();
      std::optional<double> number = text ? positive_number(text) : std::nullopt;
      if (!number) {
        err << "wux view: " << arg << " needs a number above 0\n" << kViewUsage << "\n";
        return kUnreadable;
      }
      (arg == "--tool" ? tool : rapid) = number;
    } else if (options && arg.size() > 1 && arg[0] == '-') {
      err << "wux view: unknown option " << arg << "\n" << kViewUsage << "\n";
      return kUnreadable;
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 1) {
    err << kViewUsage << "\n";
    return kUnreadable;
  }
  const std::string& name = files.front();
  if (output.empty()) output = picture_name(name);
  struct stat file_info {}, output_info {};
  if (::stat(name.c_str(), &file_info) == 0 && ::stat(output.c_str(), &output_info) == 0 &&
      file_info.st_dev == output_info.st_dev && file_info.st_ino == output_info.st_ino) {
    err << "wux view: the picture " << output << " would replace the file it shows\n";
    return kUnreadable;
  }
  ToolpathStrokes picture;
  FileResult result = read_back(name, nullptr, err, [&](const ReadLine& line, const ModalState& state) {
    picture.observe(line, state);
  });
  if (!result.readable) return kUnreadable;

  PictureTitle title;
  title.file_name = name;
  title.seconds = result.summary.seconds(rapid);
  title.errors = result.errors;
  if (tool) {
    title.tool_diameter = *tool;
    title.tool_source = "--tool";
  } else if (auto from_parameters = parameter_file_tool()) {
    title.tool_diameter = *from_parameters;
    title.tool_source = "WUXPARAM.PAR";
  } else if (result.summary.mill_diameter) {
    title.tool_diameter = *result.summary.mill_diameter;
    title.tool_source = "MILL DIAMETER in the file";
  } else {
    title.tool_diameter =
        result.summary.millimetres ? kDefaultToolInch * kMillimetresPerInch : kDefaultToolInch;
    title.tool_source = "default";
  }

  std::ofstream svg(output, std::ios::binary | std::ios::trunc);
  if (!svg) {
    err << "wux view: cannot write " << output << ": " << std::strerror(errno) << "\n";
    return kUnreadable;
  }
  picture.finish();
  write_svg(svg, picture, result.summary, title);
  svg.close();
  if (!svg) {
    err << "wux view: cannot write " << output << "\n";
    return kUnreadable;
  }
  out << output << "\n";
  out << name << ": tool diameter " << decimal_text(title.tool_diameter) << " ("
      << title.tool_source << ")";
  if (result.errors > 0) {
    out << "; " << result.errors << (result.errors == 1 ? " error" : " errors")
        << " found (wux check " << name << " lists them)";
  }
  if (picture.incomplete()) out << "; picture incomplete: too many distinct moves";
  out << "\n";
  return result.errors > 0 ? kRefused : kTaken;
}

}  // namespace wux::readback
