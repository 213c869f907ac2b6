// The path (main-menu choice 6): a start point and segments of lines and arcs, typed at the
// console or read from a path data file, held in the path table and cut layer by layer, each
// layer running on from where the last one ended.
#pragma once

#include <string_view>

#include "run/run_state.h"

namespace wux {

// The submenu: points typed, points read from a data file, or straight back to the main menu.
void add_path(RunState& state);

// The two routes: each fills the path table, the start point and the depths, writes the
// approach and the plunge and cuts the layers. A path refused on its values writes nothing more.
void enter_path_points(RunState& state);
void read_path_file(RunState& state);

// Makes the path table anew for point_count: rows 1 to the whole numbers up to the count, every
// column 0. The count rounded to a whole number (halves to even) must lie in -32768..32767
// (else Overflow) and in 0..2729 (else Subscript out of range). A count below 1 leaves no row 1:
// the path is refused with a line on the screen and false is returned.
bool make_path_table(RunState& state);

// The layer loop: every segment of rows 2 on, then check_depth, then the move down to the new
// depth where the layer ended. Ends only when check_depth finishes the feature.
void path_layers(RunState& state);

// One segment line, each a block of its own.
void path_line_block(RunState& state, const PathRow& row);
void path_arc_block(RunState& state, const PathRow& row, std::string_view arc_command);

}  // namespace wux
