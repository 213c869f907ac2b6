// The path (main-menu choice 6): a start point and segments of lines and arcs, typed at the
// console or read from a path data file, held in the path table and cut layer by layer, each
// layer running on from where the last one ended.
#pragma once

#include "dialogue/run_state.h"

namespace wux {

// The submenu: points typed, points read from a data file, or straight back to the main menu.
void add_path(RunState& state);

// Makes the path table anew for point_count: rows 1 to the whole numbers up to the count, every
// column 0. The count rounded to a whole number (halves to even) must lie in -32768..32767
// (else Overflow) and in 0..2729 (else Subscript out of range). A count below 1 leaves no row 1:
// the path is refused with a line on the screen and false is returned.
bool make_path_table(RunState& state);

}  // namespace wux
