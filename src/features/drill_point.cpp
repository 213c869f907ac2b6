#include "features/drill_point.h"

#include "emit/motion_blocks.h"
#include "dialogue/dialogue.h"

namespace wux {

void drill_point(RunState& state) {
  say(state, "");
  say(state, "         DRILL POINT");
  say(state, "         PUT A CENTER DRILL IN!!");
  say(state, "         SET DRILL TO SIT ON SURFACE");
  ask_point(state, "         ENTER X,Y", state.start_x, state.start_y, PromptMark::none);
  // One vertical increment below the surface on which the drill was set.
  state.depth.current_depth = -state.tool.vertical_increment;
  retract_block(state);
  approach_block(state);
  plunge_block(state);
  retract_block(state);
}

}  // namespace wux
