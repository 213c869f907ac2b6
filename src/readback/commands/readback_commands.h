// The two commands that read a G-code file back: `wux check FILE...` reports what a controller
// would refuse or what looks wrong, with a summary of each file; `wux view FILE` draws the tool
// path as an SVG picture. Each takes the words after "wux" (its own name first) and returns the
// exit status: 0 all taken, 1 an error found, 2 a file not readable or a wrong command line.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "host/host.h"
#include "readback/host_input.h"
#include "readback/summary/grbl_settings.h"

namespace wux::readback {

// Both open, read and write their files through host.
int check_command(int argc, char** argv, std::ostream& out, std::ostream& err,
                  Host& host = posix_host());

// The settings of a GRBL `$$` dump that --machine names; one that cannot be read, or holds a line
// that is not a setting, is said so on err ("wux COMMAND: --machine FILE:2: ..."), and gives none.
std::optional<GrblSettings> machine_settings(Host& host, const std::string& name,
                                             std::ostream& err, const char* command);
int view_command(int argc, char** argv, std::ostream& out, std::ostream& err,
                 Host& host = posix_host());

// Why a file that was opened could not be read to its end.
inline constexpr const char* kReadFailure = "cannot read: input/output error";

// Opens a regular file for reading as in; on failure the reason, "cannot read: ...", else "".
std::string open_regular(Host& host, const std::string& name, HostInput& in);

// Whether the two names stand for the same file (both there, one device and inode).
bool same_file(Host& host, const std::string& a, const std::string& b);

}  // namespace wux::readback
