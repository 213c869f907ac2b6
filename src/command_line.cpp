/*
 * Turns the program's arguments into a CommandLine value, then answers on the streams the actions
 * that need no run. Parsing prints nothing and opens no file: a mistake comes back as the action
 * wrong with its complaint, which answer_command_line writes out later. The caller has to look at
 * the action, since an interactive run and the file commands pass through answer_command_line with
 * nothing written. The record file is created in a separate step, from the name that parsing
 * stored.
 */
#include "command_line.h"

#include <ostream>

namespace wux {

namespace {

// Follows a complaint and "; " on the same line, so it has no line end of its own.
constexpr std::string_view kUsage =
    "usage: wux [--record FILE] [--controller NAME] | wux check|view|convert ... | wux --help | "
    "wux --version";

// A raw string: line breaks and indents print exactly as they stand here, and the last line
// already ends itself. A closing parenthesis directly before a double quote would end the text
// early.
constexpr std::string_view kHelp =
    R"(Usage: wux [--record FILE] [--controller grbl|linuxcnc]
       wux check [--format=text|json] [--tool D] [--rapid RATE]
                 [--no-stock] FILE...
       wux view FILE [-o OUT.svg] [--tool D] [--rapid RATE] [--no-stock]
       wux convert --controller grbl|linuxcnc [--units inch|mm] IN [-o OUT]
       wux --help | --version

Writes G-code for a small CNC milling machine. With no command, WUX is the
interactive program: it asks for the name of the output file, then for the
machining features chosen from a numbered menu (circular pocket, straight cuts,
arc, path, rectangular pocket, drill point), and writes the G-code that cuts
them in depth passes. Choice 0 writes the closing lines and ends the run.

Options:
  --record FILE  keep every answer line, as entered, in FILE, a new file (one
                 that exists is refused): 'wux < FILE' runs the same job again
  --controller NAME
                 at the end, write the job converted for NAME (grbl or
                 linuxcnc) beside it, with .nc for its extension, and name
                 the command on the last screen line
  -h, --help     show this help and exit
  --version      show the name and version and exit

Commands:
  check          read G-code files as a controller does: errors for what it
                 would refuse, warnings for what looks dangerous, each with
                 its rule's code, and a summary (extents, deepest cut,
                 lengths, time at feed and at the rapid rate that --rapid
                 sets, the tool); --format=json prints one JSON document
  view           draw the toolpath of a G-code file as an SVG picture (-o names
                 it, else FILE with .SVG)
  convert        write a G-code file again as a flat program that GRBL or
                 LinuxCNC cuts as it means (a WUX file's overflow marks and
                 exponent numbers read, G20 first, arcs closed); standard
                 output, or OUT written whole; 'wux convert --help' tells more
  --tool D       the tool diameter for both; else the file's MILL DIAMETER,
                 else WUXPARAM.PAR, else 0.125 in; --no-stock leaves out the
                 stock simulation; 'wux check --help' tells more

Files:
  WUXPARAM.PAR   the tool settings, in the current directory; read at the start
                 and by menu choice 9, which rewrites it
  NAME.TXT       the G-code file, NAME being the answer to the first question
  NAME.txt       a path data file, read by menu choice 6 and then 2
With standard input redirected, WUX reads one answer per line, not echoed.

Exit status:
  0    the run ended normally; check found no error
  1    the run stopped with an error report; check found an error
  2    the command line is wrong, or a file it names cannot be created or read
  130  the run was ended by Break (Ctrl-C)

Full documentation: man wux
)";

}  // namespace

std::string_view version_text() { return WUX_VERSION_TEXT; }

// Every return hands back the same command, so options met before a mistake or --help stay set:
// "--record a -x" gives wrong with record_name "a".
CommandLine parse_command_line(const std::vector<std::string_view>& args) {
  CommandLine command;
  auto wrong = [&](std::string complaint) {
    command.action = CommandLine::Action::wrong;
    command.complaint = std::move(complaint);
    return command;
  };
  // The two commands take the words after them as their own.
  if (!args.empty() && (args[0] == "check" || args[0] == "view" || args[0] == "convert")) {
    // Only the first word selects a command, so "--record f check" ends in the loop below as an
    // unexpected argument. The words after it are not looked at here: "check --help" still gives
    // check.
    command.action = args[0] == "check"  ? CommandLine::Action::check
                     : args[0] == "view" ? CommandLine::Action::view
                                         : CommandLine::Action::convert;
    return command;
  }
  bool options_ended = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    // The size test covers an empty word, which has no first character to read, and refuses a lone
    // "-". After "--" every word is refused, even "--help", because the interactive form takes no
    // plain arguments.
    if (options_ended || arg.size() < 2 || arg[0] != '-') {
      return wrong("unexpected argument '" + std::string(arg) + "'");
    }
    if (arg == "--") {
      options_ended = true;
    } else if (arg == "--help" || arg == "-h") {
      command.action = CommandLine::Action::help;
      return command;
    } else if (arg == "--version") {
      command.action = CommandLine::Action::version;
      return command;
    } else if (arg == "--record") {
      if (i + 1 == args.size()) return wrong("option '--record' needs a file name");
      // The next word is taken whatever it looks like: "--record --help" names a file "--help".
      // The test above keeps the step inside the list.
      command.record_name = std::string(args[++i]);
    } else if (arg.starts_with("--record=")) {
      // 9 is the length of "--record=", so "--record=a.txt" gives "a.txt".
      command.record_name = std::string(arg.substr(9));
    } else if (arg == "--controller" || arg.starts_with("--controller=")) {
      std::string_view name;
      if (arg == "--controller") {
        if (i + 1 == args.size()) return wrong("option '--controller' needs grbl or linuxcnc");
        name = args[++i];
      } else {
        // 13 is the length of "--controller=", so "--controller=grbl" gives "grbl".
        name = arg.substr(13);
      }
      // The name is held to the controllers' profiles where the run starts (src/main.cpp).
      command.controller = std::string(name);
    } else if (arg.starts_with("--")) {
      return wrong("unrecognized option '" + std::string(arg) + "'");
    } else {
      // Single-dash words are not split into letters, so "-hx" is refused whole.
      return wrong("invalid option '" + std::string(arg) + "'");
    }
  }
  // With no arguments the loop never runs and the action keeps its default, run.
  return command;
}

CommandLine parse_command_line(int argc, char** argv) {
  std::vector<std::string_view> args;
  // Starts at 1 to pass over the program's name. The views point into argv, but the result holds
  // its own copies.
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  return parse_command_line(args);
}

int answer_command_line(const CommandLine& command, std::ostream& out, std::ostream& err) {
  switch (command.action) {
    case CommandLine::Action::help:
      // The flush comes before the stream is tested, because a failed write of buffered text may
      // show only then.
      out << kHelp << std::flush;
      return out ? kStatusNormalEnd : kStatusAnswerNotWritten;
    case CommandLine::Action::version:
      out << "wux " << version_text() << '\n' << std::flush;
      return out ? kStatusNormalEnd : kStatusAnswerNotWritten;
    case CommandLine::Action::wrong:
      err << "wux: " << command.complaint << "; " << kUsage << '\n' << std::flush;
      return kStatusCommandLine;
    case CommandLine::Action::run:
    case CommandLine::Action::check:
    case CommandLine::Action::view:
    case CommandLine::Action::convert:
      // The normal status here means only that there was nothing to answer, not that the command
      // has run.
      break;
  }
  return kStatusNormalEnd;
}

std::unique_ptr<AnswerRecord> create_record(Host& host, const std::string& name,
                                           std::ostream& err) {
  AnswerRecord::Refusal refusal = AnswerRecord::Refusal::none;
  std::string why;
  std::unique_ptr<AnswerRecord> record = AnswerRecord::create(host, name, refusal, why);
  // Tested first so that an existing file gets its own advice instead of the general message with
  // why.
  if (refusal == AnswerRecord::Refusal::exists)
    err << "wux: " << name << " exists; remove it or name another\n";
  else if (!record)
    err << "wux: cannot create record file '" << name << "': " << why << '\n';
  // The caller must test for null; the exit status is not chosen here.
  return record;
}

}  // namespace wux
