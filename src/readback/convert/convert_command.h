// `wux convert --controller grbl|linuxcnc [--units inch|mm] [--machine FILE] [--tool D] IN
// [-o OUT]`: writes the flat program the named controller cuts as IN means, on standard output
// or whole as OUT; status 0 converted, 1 refused (nothing written), 2 what cannot be read or
// written.
#pragma once

#include <ostream>
#include <string>

#include "readback/rules/controller_profile.h"

namespace wux::readback {

int convert_command(int argc, char** argv, std::ostream& out, std::ostream& err);

// The G-code file a session wrote, converted for the controller and written whole beside it with
// .nc for its extension; the screen line that says so and names the command, or says that it was
// not converted.
std::string convert_job(const std::string& job_path, const ControllerProfile& target);

}  // namespace wux::readback
