// The two commands that read a G-code file back: `wux check FILE...` reports what a controller
// would refuse or what looks wrong, with a summary of each file; `wux view FILE` draws the tool
// path as an SVG picture. Each takes the words after "wux" (its own name first) and returns the
// exit status: 0 all taken, 1 an error found, 2 a file not readable or a wrong command line.
#pragma once

#include <ostream>

namespace wux::readback {

int check_command(int argc, char** argv, std::ostream& out, std::ostream& err);
int view_command(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace wux::readback
