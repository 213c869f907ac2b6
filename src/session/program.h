// The session, on top of the features: the start (banner, output file and its header, tool
// parameters), the main menu loop, whose screen and dispatch are made from one table of choices,
// and the end of the program on choice 0; run_session turns an error stop into its report.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "dialogue/run_state.h"

namespace wux {

// Runs the program from its start to choice 0; an error stop leaves it as an ErrorStop.
void run_program(RunState& state);

// What the command line adds after the normal end of a session: given the host path of the
// G-code file written and the screen, for a line more.
using SessionEnd = std::function<void(const std::string& job_path, Screen& screen)>;

// A whole session on console and host: the run, and the report if it stopped (an allocation that
// failed is reported as "Out of memory"). Returns the exit status: 0 after the normal end, 1 after
// an error report, 130 after Break. A file named by keep_off (the answer record) is never
// opened for writing. at_end, if given, runs after the normal end.
int run_session(Console& console, Host& host, std::optional<FileIdentity> keep_off = {},
                const SessionEnd& at_end = {});

// The main menu screen, one choice read and dispatched; false once choice 0 has ended the run.
bool main_menu(RunState& state);

}  // namespace wux
