// The tool parameters and their file WUXPARAM.PAR: one line of eight numbers in print zones,
// read at the start and at every entry into the parameter menu, rewritten by the menu after
// every choice but 0.
#pragma once

#include "run/run_state.h"

namespace wux {

inline constexpr const char* kParameterFileName = "WUXPARAM.PAR";

void load_tool_parameters(RunState& state);
void save_tool_parameters(RunState& state);

// Main-menu choice 9: the parameter menu; one setting changed, then back to the main menu.
void parameter_menu(RunState& state);

}  // namespace wux
