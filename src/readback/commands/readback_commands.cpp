#include "readback/commands/readback_commands.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/exit_status.h"
#include "readback/checks/gcode_checks.h"
#include "readback/checks/stock_checks.h"
#include "readback/commands/check_report.h"
#include "readback/commands/finding_report.h"
#include "readback/commands/output_file.h"
#include "readback/commands/readback_options.h"
#include "readback/host_input.h"
#include "readback/reading/gcode_reader.h"
#include "readback/reading/grbl_reader.h"
#include "readback/summary/grbl_planner.h"
#include "readback/summary/machine_time.h"
#include "readback/readback_text.h"
#include "readback/picture/toolpath_picture.h"
#include "readback/reading/machine_ini.h"
#include "readback/stock/stock_recorder.h"
#include "wux_formats/parameter_file.h"
#include "readback/summary/toolpath_summary.h"
#include "readback/tool_rule.h"

namespace wux::readback {

std::string open_regular(Host& host, const std::string& name, HostInput& in) {
  FileInfo info;
  if (int failed = host.info(name, info); failed != 0)
    return std::string("cannot read: ") + std::strerror(-failed);
  if (info.kind != NodeKind::regular) {
    return std::string("cannot read: ") +
           (info.kind == NodeKind::directory ? "a directory" : "not a regular file");
  }
  if (int failed = in.open(name); failed != 0)
    return std::string("cannot read: ") + std::strerror(-failed);
  return "";
}

bool same_file(Host& host, const std::string& a, const std::string& b) {
  FileInfo one, two;
  if (host.info(a, one) != 0 || host.info(b, two) != 0) return false;
  return one.identity.inode != 0 && one.identity == two.identity;
}

namespace {

// Whether everything written to out has reached it; when not, err says why. Standard output
// that cannot take the report (a full disk, /dev/full) makes the command's status 2.
bool report_reached(std::ostream& out, std::ostream& err, const char* command) {
  out.flush();
  if (out) return true;
  int error = errno;
  err << "wux " << command << ": cannot write the report: "
      << (error != 0 ? write_failure_text(error) : std::string("output error")) << "\n";
  return false;
}

// Past a file-size limit a write fails with EFBIG and is reported as a full disk, instead of
// the signal ending the command with its output cut short.
void keep_running_past_size_limit() { std::signal(SIGXFSZ, SIG_IGN); }

// On a file WUX wrote, GRBL's refusal of an arc off its circle and the warning of no units word
// name the command that writes the file for GRBL.
void name_convert_remedy(const ToolpathSummary& summary, std::vector<Diagnostic>& found) {
  const std::vector<std::string>& header = summary.header;
  if (header.size() < 2 || !wux_header(header[0], header[1])) return;
  for (Diagnostic& d : found) {
    if (d.rule == Rule::arc_end_off_circle || d.rule == Rule::no_units_word)
      d.text += "; `wux convert --controller grbl` writes this WUX job so that GRBL cuts it as "
                "meant";
  }
}

// What reading one file back found.
struct FileResult {
  bool readable = false;           // the file was opened and read to its end
  std::string reason;              // why it was not, "cannot read: ..."
  std::uint64_t errors = 0;        // errors reported, the empty file included
  std::uint64_t warnings = 0;      // warnings reported
  std::uint64_t not_shown = 0;     // the warnings beyond those shown, counted only
  ToolpathSummary summary;         // what the file does

  int status() const {
    return !readable ? kStatusUnreadable : errors > 0 ? kStatusRefused : kStatusTaken;
  }
  // The report's counts, once its findings are all in.
  void count(const FindingReport& report) {
    errors = report.errors();
    warnings = report.warnings();
    not_shown = report.warnings_not_shown();
  }
};

// Whether the line a reader has just read may be run again (a loop's, a subroutine's); a reader
// without O words runs each line once.
template <typename Reader>
bool may_run_again(const Reader& reader) {
  if constexpr (requires { reader.may_run_again(); }) {
    return reader.may_run_again();
  } else {
    return false;
  }
}

// Reads a file's lines with reader through the checks and the summary into report, and hands
// every line read to observe as well, with the findings about it.
template <typename Reader, typename Observer>
FileResult read_lines(Reader& reader, std::istream& in, const ControllerProfile& profile,
                      const std::string& name, std::ostream& err, FindingReport& report,
                      Observer&& observe) {
  FileResult result;
  GcodeChecks checks(profile);
  SummaryBuilder summary;
  std::vector<Diagnostic> found;
  while (reader.next()) {
    checks.observe(reader.line(), reader.state(), found);
    summary.observe(reader.line(), reader.state());
    observe(reader.line(), reader.state(), std::as_const(found));
    if (!found.empty() && profile.reader == LineReader::grbl)
      name_convert_remedy(summary.summary(), found);
    report.observe_line(reader.line().number, reader.line().has_command,
                        [&] { return may_run_again(reader); }, found);
    found.clear();
  }
  report.finish_reading();
  if (in.bad()) {
    result.reason = kReadFailure;
    err << name << ": " << result.reason << "\n";
    return result;
  }
  result.summary = summary.summary();
  checks.finish(result.summary.lines, found);
  if (result.summary.lines == 0)
    found.push_back({0, Rule::empty_file, "empty file: nothing to run", {}, {}});
  if (profile.reader == LineReader::grbl) name_convert_remedy(result.summary, found);
  for (const Diagnostic& d : found) report.add_late(d);
  result.readable = true;
  return result;
}

// The controller a file is read as, and for GRBL the settings its planner times it with.
struct Reading {
  const ControllerProfile* profile = &linuxcnc_profile();
  GrblSettings settings;                                  // grbl: its planner's settings
  std::string settings_source = "GRBL's default settings";
  std::optional<MachineIni> machine;                      // linuxcnc: the machine's ini
  std::string source;                                     // and its name
  std::optional<double> tool;                             // --tool: splines' chords within a
                                                          // hundredth of it
};

// An observer that times every line read with time, then hands it on to observe.
template <typename Time, typename Observer>
auto timed(Time& time, Observer& observe) {
  return [&time, &observe](const ReadLine& line, const ModalState& state,
                           const std::vector<Diagnostic>& found) {
    time.observe(line, state);
    observe(line, state, found);
  };
}

// Reads a file as GRBL does, timed by its planner with the settings of the reading.
template <typename Observer>
FileResult read_as_grbl(std::istream& in, const Reading& reading, const std::string& name,
                        std::ostream& err, FindingReport& report, Observer& observe) {
  GrblReader reader(in, reading.settings.machine, *reading.profile);
  GrblTime time(reading.settings);
  FileResult result =
      read_lines(reader, in, *reading.profile, name, err, report, timed(time, observe));
  if (result.readable) {
    result.summary.planner_seconds = time.seconds();
    result.summary.planner_settings = reading.settings_source;
    if (time.beyond_precision())
      result.summary.planner_settings +=
          "; a move of more than 16777216 steps, which GRBL's single precision cannot time";
    if (std::optional<Diagnostic> fast = time.fast_feed_finding()) report.add_late(*fast);
  }
  return result;
}

// Reads a file as LinuxCNC does, on the machine of its ini when there is one, which opens its
// subroutine files through host.
template <typename Observer>
FileResult read_as_linuxcnc(std::istream& in, const Reading& reading, Host& host,
                            const std::string& name, std::ostream& err, FindingReport& report,
                            Observer& observe) {
  GcodeReader reader(in, *reading.profile);
  reader.set_host(host);
  if (reading.machine) reader.set_machine(*reading.machine);
  if (reading.tool) reader.set_chord_tolerance(*reading.tool / 100);
  if (!reading.machine || !MachineTime::times_rapids(reading.machine->axes))
    return read_lines(reader, in, *reading.profile, name, err, report, observe);
  // The machine's ini gives every axis's speed: the time is the machine's.
  MachineTime time(reading.machine->axes, reading.machine->millimetres);
  FileResult result =
      read_lines(reader, in, *reading.profile, name, err, report, timed(time, observe));
  if (result.readable) {
    result.summary.planner_seconds = time.seconds();
    result.summary.planner_name = "the machine's speeds";
    result.summary.planner_settings = "MAX_VELOCITY and MAX_ACCELERATION of " + reading.source +
                                      ", each move from rest to rest";
  }
  return result;
}

// Reads the file, opened through host, as the controller does. A file that cannot be read is
// said so on err.
template <typename Observer>
FileResult read_back(const std::string& name, const Reading& reading, Host& host,
                     std::ostream& err, FindingReport& report, Observer&& observe) {
  FileResult result;
  // "-" is standard input, read as a file is.
  HostInput file(host);
  if (name != "-") result.reason = open_regular(host, name, file);
  if (!result.reason.empty()) {
    err << name << ": " << result.reason << "\n";
    return result;
  }
  std::istream& in = name == "-" ? std::cin : file;
  if (reading.profile->reader == LineReader::grbl)
    return read_as_grbl(in, reading, name, err, report, observe);
  return read_as_linuxcnc(in, reading, host, name, err, report, observe);
}

// Reads the file --machine names with read(in), which gives its Contents or a Fault at one of
// its lines; one that cannot be read to its end, or holds a fault, is said so on err and gives
// none.
template <typename Contents, typename Fault, typename Read>
std::optional<Contents> read_machine_file(Host& host, const std::string& name, std::ostream& err,
                                          const char* command, Read&& read) {
  HostInput in(host);
  std::string reason = open_regular(host, name, in);
  if (reason.empty()) {
    auto contents = read(in);
    if (const auto* fault = std::get_if<Fault>(&contents)) {
      err << "wux " << command << ": --machine " << name << ":" << fault->line << ": "
          << fault->text << "\n";
      return std::nullopt;
    }
    if (!in.bad()) return std::get<Contents>(contents);
    reason = kReadFailure;
  }
  err << "wux " << command << ": --machine " << name << ": " << reason << "\n";
  return std::nullopt;
}

// The machine's ini that --machine names, as LinuxCNC reads it, with the files it names.
std::optional<MachineIni> machine_ini(Host& host, const std::string& name, std::ostream& err,
                                      const char* command) {
  std::string folder = std::filesystem::path(name).parent_path().string();
  return read_machine_file<MachineIni, IniFault>(host, name, err, command, [&](std::istream& in) {
    return read_machine_ini(in, folder, host);
  });
}

// The reading the options ask for; a --machine file that cannot be read or holds a line that is
// not a setting is said so on err, and gives none.
std::optional<Reading> controller_reading(const ReadbackOptions& options, Host& host,
                                          std::ostream& err, const char* command) {
  Reading reading;
  reading.profile = options.controller;
  reading.tool = options.tool;
  if (options.machine.empty()) return reading;
  if (reading.profile->reader == LineReader::usual) {
    reading.machine = machine_ini(host, options.machine, err, command);
    if (!reading.machine) return std::nullopt;
    reading.source = options.machine;
    return reading;
  }
  std::optional<GrblSettings> settings = machine_settings(host, options.machine, err, command);
  if (!settings) return std::nullopt;
  reading.settings = *settings;
  reading.settings_source = "the settings of " + options.machine;
  return reading;
}

}  // namespace

std::optional<GrblSettings> machine_settings(Host& host, const std::string& name,
                                             std::ostream& err, const char* command) {
  return read_machine_file<GrblSettings, SettingsFault>(
      host, name, err, command, [](std::istream& in) { return read_grbl_settings(in); });
}

namespace {

// Tools are this wide when nothing names a diameter: 1/8 inch (3.175 mm in a G21 file).
constexpr double kDefaultToolInch = 0.125;

// The tool --tool gives.
ToolChoice given_tool(const ReadbackOptions& options) {
  return {*options.tool, "--tool", options.tool_text};
}

// The tool diameter of WUXPARAM.PAR in the current directory (its name in any letter case):
// the first of its numbers.
std::optional<ParameterTool> parameter_file_tool(Host& host) {
  std::string here;
  if (host.current_directory(here) != 0) return std::nullopt;
  std::optional<std::string> found = find_parameter_file(host, here);
  if (!found) return std::nullopt;
  HostInput in(host);
  if (!open_regular(host, here + "/" + *found, in).empty()) return std::nullopt;
  std::string text(kParameterBytesRead, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  return parameter_tool(text);
}

// The tool a file is taken with: the one given, else the one the file says it was made for (its
// first tool comment, WUX's MILL DIAMETER or a CAM program's, in the file's units), else the one
// of the parameter file here, else the default.
ToolChoice choose_tool(const ReadbackOptions& options, const ToolpathSummary& summary,
                       Host& host) {
  if (options.tool) return given_tool(options);
  if (summary.table_tool) {
    return {summary.table_tool->second,
            "T" + std::to_string(summary.table_tool->first) + " of the machine's tool table",
            decimal_text(summary.table_tool->second)};
  }
  if (summary.file_tool) {
    if (summary.file_tool->named == kMillDiameter) {
      return {*summary.mill_diameter, tool_comment_source(*summary.file_tool),
              summary.mill_diameter_text};
    }
    double d = summary.file_tool->in_file_units(summary.millimetres);
    return {d, tool_comment_source(*summary.file_tool), decimal_text(d)};
  }
  if (auto from_parameters = parameter_file_tool(host)) {
    return {from_parameters->diameter, kParameterFileName, from_parameters->text};
  }
  double d = summary.millimetres ? kDefaultToolInch * kMillimetresPerInch : kDefaultToolInch;
  return {d, "default", decimal_text(d)};
}

// Why the file's tool, or the cell asked for with it, is refused; none when both are taken.
std::optional<std::string> tool_or_cell_refusal(const ReadbackOptions& options,
                                                const ToolChoice& tool) {
  if (auto refusal = tool_refusal(tool.diameter, tool.text, tool.source)) return refusal;
  if (options.stock && options.cell && *options.cell > tool.diameter) {
    return "--cell " + options.cell_text + " is coarser than the tool (" + tool.text +
           "): the stock's cells must be no wider than the tool";
  }
  return std::nullopt;
}

// Why the tool given with --tool, or the cell asked for with it, is refused; none when there is
// none or both are taken.
std::optional<std::string> given_tool_refusal(const ReadbackOptions& options) {
  if (!options.tool) return std::nullopt;
  return tool_or_cell_refusal(options, given_tool(options));
}

// The stock simulation's settings; the tool's diameter 0 while the file may yet name it.
StockSettings stock_settings(const ReadbackOptions& options) {
  StockSettings settings;
  settings.tool_diameter = options.tool ? *options.tool : 0;
  settings.cell = options.cell;
  settings.stock_top = options.stock_top;
  return settings;
}

// Hands a line to the stock simulation: the file's first tool comment (MILL DIAMETER or a CAM
// program's) names the tool of a file checked without --tool, as the summary takes it, once its
// size is known in the file's units; else the tool is chosen when the file has been read.
// tool_comment_met says that the first has been met.
void record_stock(StockRecorder& recorder, bool& tool_comment_met, const ReadLine& line,
                  const ModalState& state, const std::vector<Diagnostic>& found) {
  // The first tool of the machine's tool table put in the spindle names the tool of a file
  // checked without --tool (--machine under linuxcnc), before its comments.
  if (!recorder.tool_known() && !std::isnan(state.table_diameter)) {
    if (tool_refusal(state.table_diameter, "", "")) {
      recorder.drop();
    } else {
      recorder.set_tool(state.table_diameter);
    }
  }
  if (!tool_comment_met && !recorder.tool_known()) {
    for (const std::string& comment : line.comments) {
      if (auto tool = tool_comment(comment)) {
        tool_comment_met = true;
        if (tool->units != ToolUnits::file && !state.units_given) break;
        double d = tool->in_file_units(state.millimetres);
        // A tool the rule refuses refuses the file: nothing of it is worth simulating.
        if (tool_refusal(d, "", "")) {
          recorder.drop();
        } else {
          recorder.set_tool(d);
        }
        break;
      }
    }
  }
  bool refused = std::any_of(found.begin(), found.end(), [&](const Diagnostic& d) {
    return d.severity() == Severity::error && d.line == line.number;
  });
  recorder.observe(line, state, refused);
}

// Cuts the file's moves in stock with the tool chosen for it: the simulation's findings join the
// report after the file's, and its figures join the summary.
// Each finding is also given to marks, when asked, to be drawn.
StockResult simulate_in_stock(FileResult& result, StockRecorder& recorder, double tool,
                              FindingReport& report, std::vector<FindingMark>* marks = nullptr) {
  StockResult stock = recorder.finish(tool);
  std::vector<Diagnostic> found = stock_diagnostics(stock, result.summary.millimetres);
  for (std::size_t i = 0; marks && i < found.size(); ++i) {
    marks->push_back({found[i].code(), found[i].line, stock.findings[i], found[i].text});
  }
  for (const Diagnostic& d : found) report.add_late(d);
  StockFigures& figures = result.summary.stock.emplace();
  figures.removed_volume = stock.removed_volume;
  figures.air_length = stock.air_length;
  figures.air_minutes = stock.air_minutes;
  figures.cell = stock.layout.cell;
  figures.columns = stock.layout.columns;
  figures.rows = stock.layout.rows;
  figures.cell_grown = stock.layout.grown;
  figures.tiles = stock.layout.tiles;
  figures.stock_top = stock.stock_top;
  figures.below_top = stock.below_top;
  figures.least_reported = stock.least_reported;
  figures.cell_updates = stock.cell_updates;
  return stock;
}

}  // namespace

namespace {

// Runs a command so that running out of memory anywhere in it, or a temporary file that fails,
// ends it with a message and status 2 rather than a signal. The command's options are read
// first, and --help answered; body(options) does the rest.
template <typename Body>
int guarded(ReadbackCommand kind, int argc, char** argv, std::ostream& out, std::ostream& err,
            Body&& body) {
  const char* command = kind == ReadbackCommand::check ? "check" : "view";
  try {
    std::optional<ReadbackOptions> options = read_options(kind, argc, argv, err);
    if (!options) return kStatusUnreadable;
    if (options->help) {
      write_help(out, kind);
      return kStatusTaken;
    }
    return body(*options);
  } catch (const std::bad_alloc&) {
    out.flush();
    err << "wux " << command << ": out of memory\n";
  } catch (const std::exception& e) {
    out.flush();
    err << "wux " << command << ": " << e.what() << "\n";
  }
  return kStatusUnreadable;
}

// Checks one file into report: its findings, then its summary.
FileResult check_file(const std::string& name, const ReadbackOptions& options,
                      const Reading& reading, Host& host, std::ostream& err,
                      CheckReport& report) {
  report.begin_file(name);
  FindingReport findings(options.rules, [&](const ReportedFinding& f) { report.finding(f); });
  StockRecorder recorder(stock_settings(options));
  bool tool_comment_met = false;
  FileResult result = read_back(name, reading, host, err, findings,
                                [&](const ReadLine& line, const ModalState& state,
                                    const std::vector<Diagnostic>& found) {
    if (options.stock) record_stock(recorder, tool_comment_met, line, state, found);
  });
  ToolChoice tool = choose_tool(options, result.summary, host);
  if (result.readable) {
    if (auto refusal = tool_or_cell_refusal(options, tool)) {
      result.readable = false;
      result.reason = *refusal;
      err << "wux check: " << name << ": " << *refusal << "\n";
    }
  }
  if (result.readable && options.stock)
    simulate_in_stock(result, recorder, tool.diameter, findings);
  findings.finish();
  result.count(findings);
  FileEnd end{result.status(), result.reason, result.errors, result.warnings, result.not_shown,
              result.readable ? &result.summary : nullptr, options.rapid, tool};
  report.end_file(end);
  return result;
}

int check_files(const ReadbackOptions& options, Host& host, std::ostream& out,
                std::ostream& err) {
  std::optional<Reading> reading = controller_reading(options, host, err, "check");
  if (!reading) return kStatusUnreadable;
  keep_running_past_size_limit();
  int status = kStatusTaken;
  // A tool given that the rule refuses refuses every file at once, before any is read.
  if (auto refusal = given_tool_refusal(options)) {
    err << "wux check: " << *refusal << "\n";
    return kStatusUnreadable;
  }
  CheckReport report(out, options.format);
  std::uint64_t warnings = 0;
  for (const std::string& name : options.files) {
    errno = 0;
    FileResult result = check_file(name, options, *reading, host, err, report);
    warnings += result.warnings;
    status = std::max(status, result.status());
    if (!report_reached(out, err, "check")) return kStatusUnreadable;
  }
  report.finish();
  // More warnings than --max-warnings allows fail the run as a refused line does.
  if (options.max_warnings && warnings > *options.max_warnings)
    status = std::max(status, kStatusRefused);
  return report_reached(out, err, "check") ? status : kStatusUnreadable;
}

// The picture's default name: the file's name with ".SVG" in place of its extension.
std::string picture_name(const std::string& file) {
  std::size_t slash = file.find_last_of('/');
  std::size_t base = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = file.find_last_of('.');
  if (dot == std::string::npos || dot <= base) return file + ".SVG";
  return file.substr(0, dot) + ".SVG";
}

// Why the picture cannot be written as output, said on err before anything is read; false when
// it can.
bool picture_refused(Host& host, const std::string& name, const std::string& output,
                     std::ostream& err) {
  if (same_file(host, name, output)) {
    err << "wux view: the picture " << output << " would replace the file it shows\n";
    return true;
  }
  if (std::optional<std::string> refusal = output_refusal(host, output)) {
    err << "wux view: cannot write " << output << ": " << *refusal << "\n";
    return true;
  }
  return false;
}

// A file read for its picture: the strokes, the stock as cut and the title's figures.
struct ViewedFile {
  FileResult result;
  ToolpathStrokes picture;
  StockResult stock;
  StockView stock_view;
  std::uint64_t refused_lines = 0;  // the lines refused, each once
  ToolChoice tool;
};

// Reads the file for its picture, and cuts it in stock when asked; false when it cannot be read
// or its tool is refused (said on err).
bool view_read(const std::string& name, const ReadbackOptions& options, const Reading& reading,
               Host& host, std::ostream& err, ViewedFile& viewed) {
  StockRecorder recorder(stock_settings(options));
  bool tool_comment_met = false;
  // The findings are counted, not listed: the picture marks its own.
  FindingReport findings(RuleSelection(), [&](const ReportedFinding& f) {
    if (f.first.severity() == Severity::error) viewed.refused_lines += f.lines;
  });
  viewed.result = read_back(name, reading, host, err, findings,
                            [&](const ReadLine& line, const ModalState& state,
                                const std::vector<Diagnostic>& found) {
    viewed.picture.observe(line, state, found);
    if (options.stock) record_stock(recorder, tool_comment_met, line, state, found);
  });
  if (!viewed.result.readable) return false;
  viewed.tool = choose_tool(options, viewed.result.summary, host);
  if (auto refusal = tool_or_cell_refusal(options, viewed.tool)) {
    err << "wux view: " << *refusal << "\n";
    return false;
  }
  // The part as cut, and the simulation's findings marked on it.
  if (options.stock) {
    viewed.stock = simulate_in_stock(viewed.result, recorder, viewed.tool.diameter, findings,
                                     &viewed.stock_view.marks);
    viewed.stock_view.map = &viewed.stock.map;
    viewed.stock_view.floor = viewed.stock.floor;
  }
  findings.finish();
  viewed.result.count(findings);
  return true;
}

// Says on out what the picture written as output shows.
void say_picture(std::ostream& out, const std::string& name, const std::string& output,
                 const ViewedFile& viewed, const std::string& grid_note) {
  const FileResult& result = viewed.result;
  out << output << "\n";
  out << name << ": tool diameter " << decimal_text(viewed.tool.diameter) << " ("
      << viewed.tool.source << ")";
  if (result.errors > 0) {
    out << "; " << result.errors << (result.errors == 1 ? " error" : " errors")
        << " found (wux check " << name << " lists them)";
  }
  if (viewed.picture.incomplete()) out << "; picture incomplete: too many distinct moves";
  std::size_t marks = viewed.stock_view.marks.size();
  if (marks > 0) {
    out << "; " << marks << (marks == 1 ? " finding" : " findings")
        << " of the stock marked (wux check " << name << " lists them)";
  }
  if (!grid_note.empty()) out << "; " << grid_note;
  out << "\n";
}

int view_file(const ReadbackOptions& options, Host& host, std::ostream& out, std::ostream& err) {
  const std::string& name = options.files.front();
  std::string output = options.output.empty() ? picture_name(name) : options.output;
  if (picture_refused(host, name, output, err)) return kStatusUnreadable;
  std::optional<Reading> reading = controller_reading(options, host, err, "view");
  if (!reading) return kStatusUnreadable;
  keep_running_past_size_limit();
  if (auto refusal = given_tool_refusal(options)) {
    err << "wux view: " << *refusal << "\n";
    return kStatusUnreadable;
  }
  ViewedFile viewed;
  if (!view_read(name, options, *reading, host, err, viewed)) return kStatusUnreadable;
  PictureTitle title;
  title.file_name = name;
  title.seconds = viewed.result.summary.seconds(options.rapid);
  title.errors = viewed.refused_lines;
  title.tool_diameter = viewed.tool.diameter;
  title.tool_source = viewed.tool.source;
  viewed.picture.finish();
  std::ostringstream svg;
  std::string grid_note = write_svg(svg, viewed.picture, viewed.result.summary, title,
                                    options.stock ? &viewed.stock_view : nullptr);
  if (std::optional<std::string> failure = replace_file(host, output, svg.view())) {
    err << "wux view: cannot write " << output << ": " << *failure << "\n";
    return kStatusUnreadable;
  }
  errno = 0;
  say_picture(out, name, output, viewed, grid_note);
  if (!report_reached(out, err, "view")) return kStatusUnreadable;
  return viewed.result.status();
}

}  // namespace

int check_command(int argc, char** argv, std::ostream& out, std::ostream& err, Host& host) {
  return guarded(ReadbackCommand::check, argc, argv, out, err, [&](const ReadbackOptions& options) {
    return check_files(options, host, out, err);
  });
}

int view_command(int argc, char** argv, std::ostream& out, std::ostream& err, Host& host) {
  return guarded(ReadbackCommand::view, argc, argv, out, err, [&](const ReadbackOptions& options) {
    return view_file(options, host, out, err);
  });
}

}  // namespace wux::readback
