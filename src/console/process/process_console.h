// The console of this process: the raw terminal when standard input is one, otherwise
// redirected standard input read a buffer's worth at a time; both show on standard output.
#pragma once

#include <memory>

#include "console/input/console.h"

namespace wux {

// Takes Ctrl-C as Break for the whole run, then makes the console that suits standard input.
std::unique_ptr<Console> make_process_console();

}  // namespace wux
