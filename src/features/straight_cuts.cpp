#include "features/straight_cuts.h"

namespace wux {

void add_horizontal_line(RunState&) {}
void add_vertical_line(RunState&) {}
void add_point_to_point_line(RunState&) {}

}  // namespace wux
