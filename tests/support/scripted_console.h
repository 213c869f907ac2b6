// A console for in-process tests: its typed lines come from a script, its screen is captured
// (the typed lines are not echoed, only the line end after each).
#pragma once

#include <sstream>
#include <string>
#include <string_view>

#include "console/input/console.h"

namespace wux_test {

struct ScriptedConsole {
  explicit ScriptedConsole(std::string typed = "")
      : in(std::move(typed)),
        console(in, wux::Screen([this](std::string_view s) { shown += s; }, false)) {}

  // Everything shown so far.
  std::string screen() {
    console.screen().flush();
    return shown;
  }

  std::istringstream in;
  std::string shown;
  wux::StreamConsole console;
};

}  // namespace wux_test
