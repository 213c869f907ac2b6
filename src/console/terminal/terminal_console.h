// The raw terminal console: each line is typed with WUX's own line editor while the terminal is
// in raw mode, and the terminal's own mode comes back on every way out.
#pragma once

#include <memory>

#include "console/input/console.h"

namespace wux {

std::unique_ptr<Console> make_terminal_console();

}  // namespace wux
