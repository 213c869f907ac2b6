// Screen texts that tests of several kinds look for: whole runs of the built program and
// sessions in memory show them alike.
#pragma once

#include <string>

namespace wux_test {

// The path submenu with its prompt, as the screen shows it.
inline const std::string kPathSubmenu =
    "         PATH SUBMENU\n"
    "         1 ENTER POINTS\n"
    "         2 READ POINTS FROM FILE\n"
    "         3 RETURN TO MAIN MENU\n"
    "         ? \n";

}  // namespace wux_test
