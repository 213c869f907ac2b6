// The end of a run that stopped: the error report (or "*Break*") on the screen, every file
// closed, the key wait when the console is a real terminal, and the exit status (1 after an
// error, 130 after Break).
#pragma once

#include "console/input/console.h"
#include "error_table/error_stop.h"
#include "console/files/files.h"

namespace wux {

// Writes the report for stop, closes all files and returns the exit status.
int report_stop(Console& console, Files& files, const ErrorStop& stop);

}  // namespace wux
