// Ctrl-C while no line is being read: SIGINT only sets a flag, and the run stops with Break at
// the next point that looks at it (a finished block, a line end on the screen, the start of a
// read), never in the middle of a block.
#pragma once

namespace wux {

// SIGINT is taken for the rest of the run, unless the process was started with it ignored.
void catch_break_signal();

// Stops the run with Break if SIGINT has come since the last look.
void check_break();

// True once for each SIGINT that has come; for a wait that turns it into the Break key itself.
bool take_break_signal();

// The run is already stopping (its report is being written): check_break no longer stops it.
void stop_checking_break();

}  // namespace wux
