#include "readback/commands/readback_options.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>
#include <string_view>

#include "readback/readback_text.h"

namespace wux::readback {

namespace {

const char* command_name(ReadbackCommand command) {
  return command == ReadbackCommand::check  ? "check"
         : command == ReadbackCommand::view ? "view"
                                            : "convert";
}

// The commands an option is taken by, as bits.
constexpr unsigned kCheck = 1u << static_cast<unsigned>(ReadbackCommand::check);
constexpr unsigned kView = 1u << static_cast<unsigned>(ReadbackCommand::view);
constexpr unsigned kBoth = kCheck | kView;
constexpr unsigned kConvert = 1u << static_cast<unsigned>(ReadbackCommand::convert);

enum class OptionKey {
  help, format, output, controller, machine, tool, rapid, no_stock, cell, stock_top, units,
  select, ignore, max_warnings
};

// One option of the commands: its names, the value it takes (empty for none), the commands that
// take it, and its lines of the help. The usage line, the help and the parser are made from it.
struct OptionRow {
  OptionKey key;
  std::string_view name;      // "--tool"
  std::string_view short_name;  // "-o", or empty
  std::string_view value;     // the value's name in the usage ("D"), empty for a flag
  unsigned commands;
  std::string_view usage;     // the option as the usage line shows it, empty to leave it out
  std::string_view shown;     // the option as the help shows it, empty for its usage
  std::string_view help;      // its help, lines after the first indented by the help's layout
  bool required = false;      // the usage shows it without brackets
};

// The help's text wrapped in lines of at most 60 characters, as the help lays out its lines.
std::string wrapped(std::string_view text) {
  constexpr std::size_t kWidth = 60;
  std::string lines;
  std::size_t line_start = 0;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = std::min(text.find(' ', at), text.size());
    if (at > 0 && lines.size() - line_start + 1 + (end - at) > kWidth) {
      lines += '\n';
      line_start = lines.size();
    } else if (at > 0) {
      lines += ' ';
    }
    lines += text.substr(at, end - at);
    at = end + 1;
  }
  return lines;
}

// A text made once for the table of options below, which keeps views of it.
std::string_view kept(std::string text) {
  static std::deque<std::string> texts;
  return texts.emplace_back(std::move(text));
}

// What the options say of the controllers, from their profiles: where each starts, what
// --machine names for each.
std::string controller_help() {
  return wrapped("whose rules the file is read by (" +
                 said_of_each("; ",
                              [](const ControllerProfile& p) {
                                return std::string("starts in ") +
                                       (p.millimetres_at_start ? "millimetres" : "inch") +
                                       (p.program_end_required ? ", needs a program end" : "");
                              }) +
                 ")");
}

std::string machine_help() {
  return wrapped(
      said_of_each("; ", [](const ControllerProfile& p) { return std::string(p.machine_file); }));
}

const OptionRow kOptions[] = {
    {OptionKey::output, "--output", "-o", "OUT.svg", kView, "-o OUT.svg", "",
     "the picture's name (else FILE with .SVG for its extension)"},
    {OptionKey::format, "--format", "", "FORMAT", kCheck, "--format=text|json|sarif",
     "--format=json|sarif", "one JSON document (or a SARIF 2.1.0 log) on standard\n"
     "output instead of the text"},
    {OptionKey::select, "--select", "", "CODES", kCheck, "--select CODES", "",
     "report only the rules of these codes or prefixes of codes,\n"
     "separated by commas (arc-,zero-feed)"},
    {OptionKey::ignore, "--ignore", "", "CODES", kCheck, "--ignore CODES", "",
     "leave out the rules of these codes or prefixes"},
    {OptionKey::max_warnings, "--max-warnings", "", "N", kCheck, "--max-warnings N", "",
     "exit status 1 when the files hold more than N warnings"},
    {OptionKey::controller, "--controller", "", "NAME", kBoth,
     kept("--controller " + names_of(profiles(), "|", "|")), "", kept(controller_help())},
    {OptionKey::machine, "--machine", "", "FILE", kBoth, "--machine FILE", "",
     kept(machine_help())},
    {OptionKey::tool, "--tool", "", "D", kBoth, "--tool D", "",
     "the tool diameter; else the file's tool comment, (MILL\n"
     "DIAMETER ...) or a CAM program's (T1 D=6.35, Tool: 1/4 in),\n"
     "else WUXPARAM.PAR here, else 0.125 in (3.175 mm)"},
    {OptionKey::rapid, "--rapid", "", "RATE", kBoth, "--rapid RATE", "",
     "the rapid rate for the time, units per minute (60 in/min,\n"
     "1524 mm/min)"},
    {OptionKey::no_stock, "--no-stock", "", "", kBoth, "--no-stock", "",
     "leave out the simulation of the stock"},
    {OptionKey::cell, "--cell", "", "SIZE", kBoth, "--cell SIZE", "",
     "the side of the stock's square cells (else a 40th of the\n"
     "tool, larger where the stock would not fit in memory; no\n"
     "coarser than the tool)"},
    {OptionKey::stock_top, "--stock-top", "", "Z", kBoth, "--stock-top Z", "",
     "the Z of the stock's top (else 0)"},
    {OptionKey::controller, "--controller", "", "NAME", kConvert,
     kept("--controller " + names_of(conversion_targets(), "|", "|")), "",
     "the controller the program is written for", true},
    {OptionKey::units, "--units", "", "UNITS", kConvert, "--units inch|mm", "",
     "the units written (else the file's own G20 or G21; inches\n"
     "for a file WUX wrote; else inches, as LinuxCNC starts)"},
    {OptionKey::machine, "--machine", "", "FILE", kConvert, "--machine FILE", "",
     "a GRBL `$$` dump: the machine the program is for (mist\n"
     "coolant, travel); the program is read back as it would take\n"
     "it (grbl; else GRBL's default build, without M7)"},
    {OptionKey::tool, "--tool", "", "D", kConvert, "--tool D", "",
     "a (MILL DIAMETER D) comment, in the units written, for the\n"
     "tool that check and view draw the program with"},
    {OptionKey::output, "--output", "-o", "OUT", kConvert, "-o OUT", "",
     "write OUT whole, replacing it (else standard output)"},
    {OptionKey::help, "--help", "-h", "", kBoth | kConvert, "", "-h, --help",
     "show this help and exit"},
};

bool taken_by(const OptionRow& row, ReadbackCommand command) {
  return (row.commands & (1u << static_cast<unsigned>(command))) != 0;
}

// The row an option word names (its long name, or its short one), among the command's.
const OptionRow* option_named(std::string_view name, ReadbackCommand command) {
  for (const OptionRow& row : kOptions) {
    if ((name == row.name || (!row.short_name.empty() && name == row.short_name)) &&
        taken_by(row, command))
      return &row;
  }
  return nullptr;
}

// A number above 0 given on the command line, in plain decimals: "0x10", "1e3" or "inf" are
// not read, as a controller would not read them in a file.
std::optional<double> positive_number(std::string_view text) {
  if (!plain_decimal(text)) return std::nullopt;
  double value = std::strtod(std::string(text).c_str(), nullptr);
  if (!std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

// Takes one option with its value into options; what is wrong with the value, if anything.
std::optional<std::string> apply(const OptionRow& row, std::string_view value,
                                 ReadbackOptions& options) {
  switch (row.key) {
    case OptionKey::help:
      options.help = true;
      return std::nullopt;
    case OptionKey::no_stock:
      options.stock = false;
      return std::nullopt;
    case OptionKey::format:
      if (value != "text" && value != "json" && value != "sarif")
        return "--format is text, json or sarif";
      options.format = value == "json"    ? ReportFormat::json
                       : value == "sarif" ? ReportFormat::sarif
                                          : ReportFormat::text;
      return std::nullopt;
    case OptionKey::select:
    case OptionKey::ignore:
      if (std::optional<std::string> unknown =
              options.rules.add(value, row.key == OptionKey::ignore)) {
        return std::string(row.name) + ": \"" + *unknown +
               "\" is no rule's code nor the start of one (wux check --help, man wux)";
      }
      return std::nullopt;
    case OptionKey::max_warnings: {
      std::uint64_t count = 0;
      auto [end, fault] = std::from_chars(value.data(), value.data() + value.size(), count);
      if (value.empty() || fault != std::errc() || end != value.data() + value.size())
        return "--max-warnings needs a whole number of 0 or more";
      options.max_warnings = count;
      return std::nullopt;
    }
    case OptionKey::units:
      if (value != "inch" && value != "mm") return "--units is inch or mm";
      options.millimetres = value == "mm";
      return std::nullopt;
    case OptionKey::output:
      if (value.empty()) return row.commands == kConvert ? "-o needs the name of the file to write"
                                                         : "-o needs the name of the picture";
      options.output = value;
      return std::nullopt;
    case OptionKey::controller:
      if (const ControllerProfile* profile = profile_named(std::string(value))) {
        options.controller = profile;
        options.controller_given = true;
        return std::nullopt;
      }
      return "--controller is " + names_of(profiles(), ", ", " or ");
    case OptionKey::machine:
      if (value.empty()) return "--machine needs the name of a machine's settings file";
      options.machine = value;
      return std::nullopt;
    case OptionKey::tool:
    case OptionKey::rapid:
    case OptionKey::cell: {
      std::optional<double> number = positive_number(value);
      if (!number) {
        return std::string(row.name) +
               (row.key == OptionKey::tool   ? " needs a number above 0"
                : row.key == OptionKey::cell ? " needs a size above 0"
                                             : " needs a rate above 0 (units per minute)") +
               ", in plain decimals (0.125)";
      }
      (row.key == OptionKey::tool ? options.tool
       : row.key == OptionKey::cell ? options.cell
                                    : options.rapid) = number;
      if (row.key == OptionKey::tool) options.tool_text = value;
      if (row.key == OptionKey::cell) options.cell_text = value;
      return std::nullopt;
    }
    case OptionKey::stock_top: {
      bool signed_value = value.starts_with('-') || value.starts_with('+');
      std::string_view digits = value.substr(signed_value ? 1 : 0);
      double z = plain_decimal(digits) ? std::strtod(std::string(value).c_str(), nullptr)
                                   : std::numeric_limits<double>::quiet_NaN();
      if (!std::isfinite(z)) return "--stock-top needs a Z, in plain decimals (-0.5)";
      options.stock_top = z;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

std::string usage_line(ReadbackCommand command) {
  std::string line = std::string("usage: wux ") + command_name(command);
  if (command == ReadbackCommand::view) line += " FILE";
  for (const OptionRow& row : kOptions) {
    if (!taken_by(row, command) || row.usage.empty()) continue;
    if (command == ReadbackCommand::convert && row.key == OptionKey::output) line += " IN";
    // In pieces: g++ 12 at -O3 warns falsely (-Wrestrict) on string sums here.
    line += row.required ? " " : " [";
    line += row.usage;
    if (!row.required) line += "]";
  }
  if (command == ReadbackCommand::check) line += " FILE...";
  return line;
}

void write_help(std::ostream& out, ReadbackCommand command) {
  out << usage_line(command) << "\n\n";
  if (command == ReadbackCommand::check) {
    out << "Reads each G-code FILE as a controller does: errors for what it would refuse,\n"
           "warnings for what looks wrong, each with its rule's code in brackets, and a\n"
           "summary of the file. A FILE of - is standard input.\n\n";
  } else if (command == ReadbackCommand::view) {
    out << "Draws the tool path of FILE as one SVG picture and prints its name. A FILE of -\n"
           "is standard input, and then -o names the picture.\n\n";
  } else {
    out << "Writes the G-code file IN again as a flat program that the named controller cuts\n"
           "as IN means: read as LinuxCNC reads it (O words, parameters, canned cycles,\n"
           "offsets and incremental moves worked out), every move in absolute coordinates,\n"
           "arcs closed or their centres put on the circle within IN's resolution, numbers in\n"
           "plain decimals. A file WUX wrote is read as WUX meant it: its overflow mark and\n"
           "exponent numbers read, in inches, its program end added. What the controller\n"
           "cannot do is refused with its line, and nothing is written. An IN of - is\n"
           "standard input.\n\n";
  }
  // Each option as "  NAME" in a column of 15, then its help; a name longer than that has its
  // help start on the next line. Lines of the help after the first stand under the first.
  constexpr std::size_t kColumn = 17;
  for (const OptionRow& row : kOptions) {
    if (!taken_by(row, command)) continue;
    std::string name = "  " + std::string(!row.shown.empty() ? row.shown : row.usage);
    out << name;
    if (name.size() + 1 > kColumn) {
      out << "\n" << std::string(kColumn, ' ');
    } else {
      out << std::string(kColumn - name.size(), ' ');
    }
    for (char c : row.help) {
      out << c;
      if (c == '\n') out << std::string(kColumn, ' ');
    }
    out << "\n";
  }
  out << "Every option with a value takes it as --option=VALUE or --option VALUE.\n";
}

std::optional<ReadbackOptions> read_options(ReadbackCommand command, int argc, char** argv,
                                            std::ostream& err) {
  const char* name = command_name(command);
  auto wrong = [&](const std::string& what) -> std::optional<ReadbackOptions> {
    err << "wux " << name << ": " << what << "\n" << usage_line(command) << "\n";
    return std::nullopt;
  };
  ReadbackOptions options;
  bool reading_options = true;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // A word that is not an option is a file; "-" alone is standard input.
    if (!reading_options || arg.size() < 2 || arg[0] != '-') {
      options.files.emplace_back(arg);
      continue;
    }
    if (arg == "--") {
      reading_options = false;
      continue;
    }
    // "--name=value", "--name value", "-o value" or "-ovalue".
    std::string_view word = arg;
    std::optional<std::string_view> joined;
    if (arg.starts_with("--")) {
      if (std::size_t equals = arg.find('='); equals != std::string_view::npos) {
        word = arg.substr(0, equals);
        joined = arg.substr(equals + 1);
      }
    } else if (arg.size() > 2) {
      word = arg.substr(0, 2);
      joined = arg.substr(2);
    }
    const OptionRow* row = option_named(word, command);
    if (!row) return wrong("unknown option " + std::string(arg));
    std::string_view value;
    if (row->value.empty()) {
      if (joined) return wrong(std::string(row->name) + " takes no value");
    } else if (joined) {
      value = *joined;
    } else if (i + 1 < argc) {
      value = argv[++i];
    }  // else the value is missing, and the option's own message says what it needs
    if (std::optional<std::string> fault = apply(*row, value, options)) return wrong(*fault);
  }
  if (options.help) return options;
  if (command == ReadbackCommand::convert) {
    if (!options.controller_given)
      return wrong("--controller names the controller: " +
                   names_of(conversion_targets(), ", ", " or "));
    if (options.files.size() != 1)
      return wrong(options.files.empty() ? "no G-code file named" : "one G-code file at a time");
    return options;
  }
  int from_input = 0;
  for (const std::string& file : options.files) from_input += file == "-";
  if (from_input > 1) return wrong("standard input (-) can be read only once");
  if (command == ReadbackCommand::view && from_input == 1 && options.output.empty())
    return wrong("a picture of standard input (-) needs its name, -o OUT.svg");
  if (command == ReadbackCommand::check ? options.files.empty() : options.files.size() != 1) {
    err << usage_line(command) << "\n";
    return std::nullopt;
  }
  return options;
}

}  // namespace wux::readback
