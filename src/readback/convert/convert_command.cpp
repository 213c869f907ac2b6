/*
 * Carries out a conversion for two callers, the command line and a session that has just written a
 * job file. Both load the whole source into memory, fill a ConvertRequest, pass it to
 * convert_program and call replace_file only once the conversion has been accepted, so a refusal
 * never gets as far as replacing the destination. convert_command reports through its exit status
 * and messages on err, while convert_job folds success, refusal and file failures into the one
 * line it returns.
 */
#include "readback/convert/convert_command.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "common/exit_status.h"
#include "readback/commands/output_file.h"
#include "readback/commands/readback_commands.h"
#include "readback/commands/readback_options.h"
#include "readback/convert/conversion.h"
#include "readback/host_input.h"
#include "readback/readback_text.h"

namespace wux::readback {

namespace {

// The whole of a regular file; on failure the reason, "cannot read: ...".
std::optional<std::string> read_whole(Host& host, const std::string& name, std::string& text) {
  HostInput in(host);
  if (std::string reason = open_regular(host, name, in); !reason.empty()) return reason;
  FileInfo info;
  // A size that cannot be had counts as 0 and is no failure: it only sets the size of the first
  // read.
  std::size_t size = host.info(name, info) == 0 ? static_cast<std::size_t>(info.size) : 0;
  // Read in large pieces: the file may have grown or shrunk since its size was taken.
  text.clear();
  // One byte more than the size lets the first read of an unchanged file run into its end, so one
  // pass is enough. A 200000-byte file gets a 200001-byte piece, a 10-byte file the minimum of
  // 65536.
  std::string piece(std::max<std::size_t>(size + 1, 1 << 16), '\0');
  // A last, partial piece makes read() fail although it delivered bytes; the gcount() test keeps
  // them.
  while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
    text.append(piece, 0, static_cast<std::size_t>(in.gcount()));
    if (in.eof()) break;
  }
  // The end of the file also sets the fail bit, so only bad() tells a real read error from a
  // normal finish.
  if (in.bad()) return std::string(kReadFailure);
  return std::nullopt;
}

// The whole of standard input.
std::optional<std::string> read_standard_input(std::string& text) {
  // Stream buffer iterators skip no white space, so blanks and line ends arrive as they were sent
  // and line numbers hold.
  text.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
  if (std::cin.bad()) return std::string(kReadFailure);
  return std::nullopt;
}

}  // namespace

int convert_command(int argc, char** argv, std::ostream& out, std::ostream& err, Host& host) {
  std::optional<ReadbackOptions> options =
      read_options(ReadbackCommand::convert, argc, argv, err);
  if (!options) return kStatusCommandLine;
  if (options->help) {
    write_help(out, ReadbackCommand::convert);
    out.flush();
    return out ? kStatusTaken : kStatusUnreadable;
  }
  // Past a file-size limit a write fails with EFBIG, reported as a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  // Needs at least one file name in the options; help, which returns above, is handled before this
  // is relied on.
  const std::string& in = options->files.front();
  const std::string& output = options->output;
  if (!output.empty()) {
    if (output == in || same_file(host, output, in)) {
      err << "wux convert: -o " << output
          << " is the source file itself; name another file to write\n";
      return kStatusCommandLine;
    }
    // Asked before the source is read, so an unusable output is reported without first consuming
    // standard input.
    if (auto refusal = output_refusal(host, output)) {
      err << "wux convert: cannot write " << output << ": " << *refusal << "\n";
      return kStatusUnreadable;
    }
  }
  std::string source;
  if (auto failure = in == "-" ? read_standard_input(source) : read_whole(host, in, source)) {
    err << in << ": " << *failure << "\n";
    return kStatusUnreadable;
  }
  // The machine named is a GRBL one: a LinuxCNC machine's ini says nothing the flat program
  // written for it would change.
  if (!options->machine.empty() && options->controller->reader != LineReader::grbl) {
    err << "wux convert: --machine names a GRBL `$$` dump, read only with --controller grbl\n";
    return kStatusCommandLine;
  }
  ConvertRequest request;
  if (!options->machine.empty()) {
    std::optional<GrblSettings> settings = machine_settings(host, options->machine, err, "convert");
    if (!settings) return kStatusUnreadable;
    request.machine = settings->machine;
    request.read_back = true;
  }
  request.target = options->controller;
  request.millimetres = options->millimetres;
  request.tool = options->tool;
  request.source_name = in == "-" ? "standard input" : in;
  Conversion conversion = convert_program(source, request);
  // Warnings come before the refusal test and so appear for a refused source too. They go to err,
  // which leaves out with nothing but the program.
  for (const std::string& warning : conversion.warnings)
    err << in << ": warning: " << warning << "\n";
  if (conversion.refused) {
    err << in << ":";
    if (conversion.line > 0) err << conversion.line << ":";
    err << " error: " << conversion.refusal << " (not converted for "
        << options->controller->name << ")\n";
    return kStatusRefused;
  }
  if (!output.empty()) {
    if (auto failure = replace_file(host, output, conversion.program)) {
      err << "wux convert: cannot write " << output << ": " << *failure << "\n";
      return kStatusUnreadable;
    }
    return kStatusTaken;
  }
  out.write(conversion.program.data(), static_cast<std::streamsize>(conversion.program.size()));
  // Buffered output may fail only when it is flushed, so the stream is tested after this.
  out.flush();
  if (!out) {
    // Copied at once, before the writes to err can change errno.
    int error = errno;
    err << "wux convert: cannot write the program: "
        << (error != 0 ? write_failure_text(error) : std::string("output error")) << "\n";
    return kStatusUnreadable;
  }
  return kStatusTaken;
}

std::string convert_job(const std::string& job_path, const ControllerProfile& target, Host& host) {
  std::size_t slash = job_path.rfind('/');
  std::string folder = slash == std::string::npos ? "" : job_path.substr(0, slash + 1);
  std::string name = job_path.substr(folder.size());
  // The dot is sought in the name alone, so one in a folder is not taken for an extension:
  // "/a.b/part.ngc" gives folder "/a.b/", stem "part" and "/a.b/part.nc". A name without a dot is
  // kept whole.
  std::string stem = name.substr(0, name.rfind('.'));
  std::string out_path = folder + stem + ".nc";
  // The names as the operator would type them here: without the folder when it is this one.
  std::string here;
  // A relative path without a folder gives false here, yet the command comes out the same, since
  // job_path then equals name.
  bool in_here = host.current_directory(here) == 0 && folder == here + "/";
  std::string command = "wux convert --controller " + std::string(target.name) + " " +
                        (in_here ? name : job_path) + " -o " + (in_here ? stem + ".nc" : out_path);
  std::string upper_name;
  for (char c : target.name)
    upper_name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  std::string source;
  std::optional<std::string> failure = read_whole(host, job_path, source);
  ConvertRequest request;
  // Units, tool and machine keep their defaults, matching the command built above, which names
  // only the controller and the files.
  request.target = &target;
  request.source_name = name;
  Conversion conversion;
  if (!failure) {
    conversion = convert_program(source, request);
    if (conversion.refused) {
      // From here a refusal is treated like a failed read or write: its text ends up in the
      // brackets of the returned line.
      failure = (conversion.line > 0 ? "LINE " + std::to_string(conversion.line) + ": " : "") +
                conversion.refusal;
    } else {
      failure = replace_file(host, out_path, conversion.program);
    }
  }
  if (failure) return "        NOT CONVERTED FOR " + upper_name + " (" + *failure + "): " + command;
  return "        FOR " + upper_name + ": " + command;
}

}  // namespace wux::readback
