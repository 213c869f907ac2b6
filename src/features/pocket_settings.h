// The lines that both pockets' header comments end with: the depths, the step-over (named as
// each pocket names it), the depth increment and the tool diameter, each in the plain form.
#pragma once

#include <string_view>

#include "emit/gcode_file.h"

namespace wux {

// "(START DEPTH ", "(END DEPTH ", "(" + step_over_name + " INCREMENT ", "(DEPTH INCREMENT",
// "(MILL DIAMETER ", each followed by its value and ")".
void pocket_settings_lines(GcodeBlock& block, const RunState& state,
                           std::string_view step_over_name);

}  // namespace wux
