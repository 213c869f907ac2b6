#include "features/drill_point.h"

#include <vector>

#include "console/input/console_input.h"
#include "console/text/print_target.h"
#include "emit/motion_blocks.h"

namespace wux {

void drill_point(RunState& state) {
  Screen& screen = state.console.screen();
  print_line(screen, "");
  print_line(screen, "         DRILL POINT");
  print_line(screen, "         PUT A CENTER DRILL IN!!");
  print_line(screen, "         SET DRILL TO SIT ON SURFACE");
  std::vector<float> point = ask_numbers(state.console, "         ENTER X,Y", 2, 1);
  state.start_x = point[0];
  state.start_y = point[1];
  // One vertical increment below the surface on which the drill was set.
  state.depth.current_depth = -state.tool.vertical_increment;
  retract_block(state);
  approach_block(state);
  plunge_block(state);
  retract_block(state);
}

}  // namespace wux
