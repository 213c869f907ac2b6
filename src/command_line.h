// The command line: with no arguments WUX is the interactive program, and with --record FILE it
// keeps every answer in FILE as well; with --controller grbl|linuxcnc it writes the job converted
// for that controller beside it at the end; "check" or "view" as the first word reads a G-code file
// back instead; --help and --version are answered at once, and a command line that is wrong
// gets one usage line on standard error and the status 2.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/exit_status.h"
#include "console/input/answer_record.h"

namespace wux {

struct CommandLine {
  enum class Action {
    run,      // the interactive program
    help,     // --help: the usage of every form, the files, the exit statuses
    version,  // --version: the name and version
    wrong,    // a command line that cannot be followed
    check,    // wux check ...: G-code files read back and checked
    view,     // wux view ...: a G-code file drawn as a picture
    convert,  // wux convert ...: a G-code file written again for another controller
  };
  Action action = Action::run;
  std::optional<std::string> record_name;  // --record FILE: the file that keeps the answers
  std::optional<std::string> controller;   // --controller NAME: the job is converted for it too
  std::string complaint;                   // what is wrong with a wrong one
};

// Reads the arguments after the program's name, left to right, in the GNU manner: "--record
// FILE" or "--record=FILE" (the last one counts), "--" ending the options; --help and --version
// are taken as soon as they are met, whatever follows.
CommandLine parse_command_line(const std::vector<std::string_view>& args);
CommandLine parse_command_line(int argc, char** argv);

// Answers --help and --version on out, a wrong command line on err, and gives the exit status.
int answer_command_line(const CommandLine& command, std::ostream& out, std::ostream& err);

// Creates the answer record that --record names, a new file on the host; when the name is there
// already ("wux: X exists; remove it or name another") or the file cannot be created ("wux:
// cannot create record file 'X': Permission denied"), says so on err and gives nothing.
std::unique_ptr<AnswerRecord> create_record(Host& host, const std::string& name,
                                           std::ostream& err);

// The version that --version names, "2.4".
std::string_view version_text();

}  // namespace wux
