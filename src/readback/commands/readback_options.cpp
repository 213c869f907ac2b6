#include "readback/commands/readback_options.h"

#include <cmath>
#include <cstdlib>
#include <string_view>

#include "readback/readback_text.h"

namespace wux::readback {

namespace {

const char* command_name(ReadbackCommand command) {
  return command == ReadbackCommand::check ? "check" : "view";
}

// A number above 0 given on the command line, in plain decimals: "0x10", "1e3" or "inf" are
// not read, as a controller would not read them in a file.
std::optional<double> positive_number(const char* text) {
  if (!plain_decimal(text)) return std::nullopt;
  double value = std::strtod(text, nullptr);
  if (!std::isfinite(value) || value <= 0) return std::nullopt;
  return value;
}

}  // namespace

const char* usage_line(ReadbackCommand command) {
  return command == ReadbackCommand::check
             ? "usage: wux check [--format=text|json] [--controller linuxcnc|grbl] "
               "[--machine FILE] [--tool D] [--rapid RATE] [--no-stock] [--cell SIZE] FILE..."
             : "usage: wux view FILE [-o OUT.svg] [--controller linuxcnc|grbl] [--machine FILE] "
               "[--tool D] [--rapid RATE] [--no-stock] [--cell SIZE]";
}

void write_help(std::ostream& out, ReadbackCommand command) {
  out << usage_line(command) << "\n\n";
  if (command == ReadbackCommand::check) {
    out << "Reads each G-code FILE as a controller does: errors for what it would refuse,\n"
           "warnings for what looks wrong, each with its rule's code in brackets, and a\n"
           "summary of the file.\n\n"
           "  --format=json  one JSON document on standard output instead of the text\n";
  } else {
    out << "Draws the tool path of FILE as one SVG picture and prints its name.\n\n"
           "  -o OUT.svg     the picture's name (else FILE with .SVG for its extension)\n";
  }
  out << "  --controller linuxcnc|grbl\n"
         "                 whose rules the file is read by (linuxcnc: starts in inch,\n"
         "                 needs a program end; grbl: starts in millimetres)\n"
         "  --machine FILE linuxcnc: the machine's ini (subroutine path, start-up code,\n"
         "                 parameter file, units); grbl: a `$$` dump, the settings its\n"
         "                 planner times the file with (else GRBL's defaults)\n"
         "  --tool D       the tool diameter; else the file's (MILL DIAMETER ...)\n"
         "                 comment, else WUXPARAM.PAR here, else 0.125 in (3.175 mm)\n"
         "  --rapid RATE   the rapid rate for the time, units per minute (60 in/min,\n"
         "                 1524 mm/min)\n"
         "  --no-stock     leave out the simulation of the stock\n"
         "  --cell SIZE    the side of the stock's square cells (else a 40th of the\n"
         "                 tool, larger where the stock would not fit in memory)\n"
         "  --help         show this help and exit\n";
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
    auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
    if (!reading_options || arg.size() < 2 || arg[0] != '-') {
      options.files.emplace_back(arg);
    } else if (arg == "--") {
      reading_options = false;
    } else if (arg == "--help") {
      options.help = true;
    } else if (arg == "--tool" || arg == "--rapid" || arg == "--cell") {
      const char* text = value();
      std::optional<double> number = text ? positive_number(text) : std::nullopt;
      if (!number) {
        return wrong(std::string(arg) +
                     (arg == "--tool"   ? " needs a number above 0"
                      : arg == "--cell" ? " needs a size above 0"
                                        : " needs a rate above 0 (units per minute)") +
                     ", in plain decimals (0.125)");
      }
      (arg == "--tool" ? options.tool : arg == "--cell" ? options.cell : options.rapid) = number;
    } else if (arg == "--controller" || arg.starts_with("--controller=")) {
      const char* given = arg == "--controller" ? value() : argv[i] + arg.find('=') + 1;
      const ControllerProfile* profile = given ? profile_named(given) : nullptr;
      if (!profile) return wrong("--controller is linuxcnc or grbl");
      options.controller = profile;
    } else if (arg == "--machine") {
      const char* machine = value();
      if (!machine || !*machine) return wrong("--machine needs the name of a machine's settings file");
      options.machine = machine;
    } else if (arg == "--no-stock") {
      options.stock = false;
    } else if (command == ReadbackCommand::check &&
               (arg == "--format" || arg.starts_with("--format="))) {
      const char* given = arg == "--format" ? value() : argv[i] + arg.find('=') + 1;
      std::string_view format = given ? given : "";
      if (format != "text" && format != "json") return wrong("--format is text or json");
      options.json = format == "json";
    } else if (command == ReadbackCommand::view && arg == "-o") {
      const char* output = value();
      if (!output || !*output) return wrong("-o needs the name of the picture");
      options.output = output;
    } else {
      return wrong("unknown option " + std::string(arg));
    }
  }
  if (options.help) return options;
  if (command == ReadbackCommand::check ? options.files.empty() : options.files.size() != 1) {
    err << usage_line(command) << "\n";
    return std::nullopt;
  }
  return options;
}

}  // namespace wux::readback
