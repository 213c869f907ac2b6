// The header lines of both pockets after their titles (the outline, the depths, the step-over,
// the depth increment and the tool diameter), written from the comment vocabulary's table in the
// order it lists them, each number in the plain form.
#pragma once

#include <span>

#include "emit/gcode_file.h"

namespace wux {

// Writes "(" words, what the table puts before the first number, the numbers (two with what
// stands between them) and ")" for each line: "(START DEPTH  0 )", "(DEPTH INCREMENT .1 )".
void pocket_header_lines(GcodeBlock& block, const RunState& state,
                         std::span<const CommentWord> lines);

}  // namespace wux
