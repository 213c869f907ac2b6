// `wux convert --controller grbl|linuxcnc [--units inch|mm] [--machine FILE] [--tool D] IN
// [-o OUT]`: writes the flat program the named controller cuts as IN means, on standard output
// or whole as OUT; status 0 converted, 1 refused (nothing written), 2 what cannot be read or
// written.
#pragma once

#include <ostream>
#include <string>

#include "host/host.h"
#include "readback/rules/controller_profile.h"

namespace wux::readback {

// Its files are opened, read and written through host.
int convert_command(int argc, char** argv, std::ostream& out, std::ostream& err,
                    Host& host = posix_host());

// The G-code file a session wrote, converted for the controller and written whole beside it with
// .nc for its extension; the screen line that says so and names the command, or says that it was
// not converted.
std::string convert_job(const std::string& job_path, const ControllerProfile& target,
                        Host& host = posix_host());

}  // namespace wux::readback
