// The tool parameters and their file WUXPARAM.PAR (wux_formats/parameter_file: one line of eight
// numbers in print zones), read at the start and at every entry into the parameter menu,
// rewritten by the menu after every choice but 0.
#pragma once

#include <string_view>

#include "dialogue/run_state.h"
#include "wux_formats/parameter_file.h"

namespace wux {

// The settings that the main menu and the parameter menu show with their values.
enum class Setting {
  tool_diameter,
  vertical_feed,
  vertical_increment,
  horizontal_feed,
  radial_increment
};

// A menu line with a setting's value: the lead, "CURRENT ", the setting's words, the link and
// the value ("         CURRENT TOOL DIAMETER IS  .25 "). The main menu writes the radial
// increment's value straight after its words, with an empty link.
void show_setting(RunState& state, std::string_view lead, Setting setting,
                  std::string_view link = " IS ");

void load_tool_parameters(RunState& state);
void save_tool_parameters(RunState& state);

// Main-menu choice 9: the parameter menu; one setting changed, then back to the main menu.
void parameter_menu(RunState& state);

}  // namespace wux
