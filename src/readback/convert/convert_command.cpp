#include "readback/convert/convert_command.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "common/exit_status.h"
#include "readback/commands/output_file.h"
#include "readback/convert/conversion.h"
#include "readback/readback_text.h"

namespace wux::readback {

namespace {

struct ConvertOptions {
  ConvertRequest request;
  const ControllerProfile* controller = nullptr;
  std::string input;
  std::string output;  // -o: empty for standard output
  bool help = false;
};

void write_help(std::ostream& out) {
  out << convert_usage_line() << "\n\n"
      << "Writes the G-code file IN again as a flat program that the named controller cuts as\n"
         "IN means: read as LinuxCNC reads it (O words, parameters, canned cycles, offsets and\n"
         "incremental moves worked out), every move in absolute coordinates, arcs closed or\n"
         "their centres put on the circle within IN's resolution, numbers in plain decimals.\n"
         "A file WUX wrote is read as WUX meant it: its overflow mark and exponent numbers\n"
         "read, in inches, its program end added. What the controller cannot do is refused\n"
         "with its line, and nothing is written.\n\n"
         "  --controller grbl|linuxcnc\n"
         "                 the controller the program is written for\n"
         "  --units inch|mm  the units written (else IN's own: G20 or G21, inches for a\n"
         "                 WUX file, else inches as LinuxCNC starts, with a warning)\n"
         "  --tool D       a (MILL DIAMETER D) comment for check and view, in those units\n"
         "  -o OUT         write OUT whole, replacing it (else standard output)\n"
         "  --help         show this help and exit\n";
}

std::optional<ConvertOptions> read_convert_options(int argc, char** argv, std::ostream& err) {
  auto wrong = [&](const std::string& what) -> std::optional<ConvertOptions> {
    err << "wux convert: " << what << "\n" << convert_usage_line() << "\n";
    return std::nullopt;
  };
  ConvertOptions options;
  bool reading_options = true;
  std::size_t inputs = 0;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    auto value = [&](std::string_view name) -> const char* {
      if (arg.size() > name.size() && arg[name.size()] == '=') return argv[i] + name.size() + 1;
      return i + 1 < argc ? argv[++i] : nullptr;
    };
    auto is = [&](std::string_view name) {
      return arg == name || (arg.starts_with(name) && arg.size() > name.size() && arg[name.size()] == '=');
    };
    if (!reading_options || arg.size() < 2 || arg[0] != '-') {
      options.input = std::string(arg);
      ++inputs;
    } else if (arg == "--") {
      reading_options = false;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (is("--controller")) {
      const char* given = value("--controller");
      const ControllerProfile* profile = given ? profile_named(given) : nullptr;
      if (!profile) return wrong("--controller is linuxcnc or grbl");
      options.controller = profile;
    } else if (is("--units")) {
      const char* given = value("--units");
      std::string_view units = given ? given : "";
      if (units != "inch" && units != "mm") return wrong("--units is inch or mm");
      options.request.millimetres = units == "mm";
    } else if (is("--tool")) {
      const char* text = value("--tool");
      double tool = text && plain_decimal(text) ? std::strtod(text, nullptr) : 0;
      if (!(tool > 0) || !std::isfinite(tool))
        return wrong("--tool needs a number above 0, in plain decimals (0.125)");
      options.request.tool = tool;
    } else if (arg == "-o" || arg.starts_with("--output")) {
      const char* output = arg == "-o" ? (i + 1 < argc ? argv[++i] : nullptr) : value("--output");
      if (!output || !*output) return wrong("-o needs the name of the file to write");
      options.output = output;
    } else {
      return wrong("unknown option " + std::string(arg));
    }
  }
  if (options.help) return options;
  if (!options.controller) return wrong("--controller names the controller: grbl or linuxcnc");
  if (inputs != 1) return wrong(inputs == 0 ? "no G-code file named" : "one G-code file at a time");
  options.request.target = options.controller;
  options.request.source_name = options.input;
  return options;
}

// The whole of a regular file; on failure the reason, "cannot read: ...".
std::optional<std::string> read_whole(const std::string& name, std::string& text) {
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) return std::string("cannot read: ") + std::strerror(errno);
  if (!S_ISREG(info.st_mode)) {
    return std::string("cannot read: ") +
           (S_ISDIR(info.st_mode) ? "a directory" : "not a regular file");
  }
  std::ifstream in(name, std::ios::binary);
  if (!in) return std::string("cannot read: ") + std::strerror(errno);
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) return std::string("cannot read: input/output error");
  return std::nullopt;
}

// Whether the two names stand for the same file.
bool same_file(const std::string& a, const std::string& b) {
  struct stat one {}, two {};
  if (::stat(a.c_str(), &one) != 0 || ::stat(b.c_str(), &two) != 0) return false;
  return one.st_dev == two.st_dev && one.st_ino == two.st_ino;
}

}  // namespace

const char* convert_usage_line() {
  return "usage: wux convert --controller grbl|linuxcnc [--units inch|mm] [--tool D] IN "
         "[-o OUT]";
}

int convert_command(int argc, char** argv, std::ostream& out, std::ostream& err) {
  std::optional<ConvertOptions> options = read_convert_options(argc, argv, err);
  if (!options) return kStatusCommandLine;
  if (options->help) {
    write_help(out);
    out.flush();
    return out ? kStatusTaken : kStatusUnreadable;
  }
  // Past a file-size limit a write fails with EFBIG, reported as a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  const std::string& in = options->input;
  if (!options->output.empty()) {
    if (options->output == in || same_file(options->output, in)) {
      err << "wux convert: -o " << options->output
          << " is the source file itself; name another file to write\n";
      return kStatusCommandLine;
    }
    if (auto refusal = output_refusal(options->output)) {
      err << "wux convert: cannot write " << options->output << ": " << *refusal << "\n";
      return kStatusUnreadable;
    }
  }
  std::string source;
  if (auto failure = read_whole(in, source)) {
    err << in << ": " << *failure << "\n";
    return kStatusUnreadable;
  }
  Conversion conversion = convert_program(source, options->request);
  for (const std::string& warning : conversion.warnings)
    err << in << ": warning: " << warning << "\n";
  if (conversion.refused) {
    err << in << ":";
    if (conversion.line > 0) err << conversion.line << ":";
    err << " error: " << conversion.refusal << " (not converted for "
        << options->controller->name << ")\n";
    return kStatusRefused;
  }
  if (!options->output.empty()) {
    if (auto failure = replace_file(options->output, conversion.program)) {
      err << "wux convert: cannot write " << options->output << ": " << *failure << "\n";
      return kStatusUnreadable;
    }
    return kStatusTaken;
  }
  out.write(conversion.program.data(), static_cast<std::streamsize>(conversion.program.size()));
  out.flush();
  if (!out) {
    int error = errno;
    err << "wux convert: cannot write the program: "
        << (error != 0 ? write_failure_text(error) : std::string("output error")) << "\n";
    return kStatusUnreadable;
  }
  return kStatusTaken;
}

}  // namespace wux::readback
