// Starts a run of WUX on this process's console and host (with --controller, converting the job
// for that controller at its end); the way it ended is the exit status:
// 0 after the normal end, 1 after an error report, 130 after Break; 2 when the command line is
// wrong or the answer record cannot be created, before anything of the run is shown. With
// "check" or "view" as its first word it reads a G-code file back instead and returns that
// command's status.
#include <csignal>
#include <iostream>

#include "command_line.h"
#include "console/text/print_target.h"
#include "common/exit_status.h"
#include "console/process/process_console.h"
#include "readback/commands/readback_commands.h"
#include "readback/convert/convert_command.h"
#include "readback/rules/controller_profile.h"
#include "session/program.h"

int main(int argc, char** argv) {
  wux::CommandLine command = wux::parse_command_line(argc, argv);
  const wux::readback::ControllerProfile* target = nullptr;
  if (command.action == wux::CommandLine::Action::run && command.controller &&
      !(target = wux::readback::profile_named(*command.controller))) {
    command.action = wux::CommandLine::Action::wrong;
    command.complaint = "option '--controller' names no controller: '" + *command.controller + "'";
  }
  switch (command.action) {
    case wux::CommandLine::Action::check:
      return wux::readback::check_command(argc - 1, argv + 1, std::cout, std::cerr);
    case wux::CommandLine::Action::view:
      return wux::readback::view_command(argc - 1, argv + 1, std::cout, std::cerr);
    case wux::CommandLine::Action::convert:
      return wux::readback::convert_command(argc - 1, argv + 1, std::cout, std::cerr);
    case wux::CommandLine::Action::run:
      break;
    default:
      return wux::answer_command_line(command, std::cout, std::cerr);
  }
  std::unique_ptr<wux::AnswerRecord> record;
  if (command.record_name &&
      !(record = wux::create_record(wux::posix_host(), *command.record_name, std::cerr)))
    return wux::kStatusCommandLine;
  // A screen that has gone away (standard output a pipe whose reader ended) does not end the
  // run: the G-code file is what matters, and it is finished from the answers still to come.
  std::signal(SIGPIPE, SIG_IGN);
  std::unique_ptr<wux::Console> console = wux::make_process_console();
  // With --controller, the job is converted for it at the end, and the last screen line says so.
  wux::SessionEnd at_end;
  if (command.controller) {
    at_end = [target](const std::string& job_path, wux::Screen& screen) {
      wux::print_text(screen, wux::readback::convert_job(job_path, *target),
                      wux::Separator::end_line);
    };
  }
  if (!record) return wux::run_session(*console, wux::posix_host(), {}, at_end);
  console->keep_answers_in(*record);
  return wux::run_session(*console, wux::posix_host(), record->identity(), at_end);
}
