/*
 * Keeps the tool settings in RunState in step with the parameter file. The menu loads the file,
 * shows the settings, takes at most one change and then writes the whole set back. Loading and
 * saving go through the same ordered list of pointers, so a number's place in the file decides
 * which setting it belongs to.
 */
#include "dialogue/tool_parameters.h"

#include <array>
#include <string>

#include "console/input/console_input.h"
#include "console/text/print_target.h"
#include "dialogue/dialogue.h"

namespace wux {

namespace {

// The eight settings in the order of the file (ParameterField's).
std::array<float*, kParameterFields> fields(ToolParameters& tool) {
  // These point into the caller's tool, so loading writes through them and saving reads through
  // them. Reordering them would give the numbers in existing files another meaning.
  return {&tool.tool_diameter, &tool.vertical_feed,    &tool.vertical_increment,
          &tool.horizontal_feed, &tool.radial_increment, &tool.home_x,
          &tool.home_y,          &tool.end_position};
}

// Holds a pointer to member instead of a value, so the constant table serves whichever
// ToolParameters it is applied to.
struct ShownSetting {
  std::string_view words;
  float ToolParameters::*value;
};

// In the order of Setting.
constexpr ShownSetting kShownSettings[] = {
    {"TOOL DIAMETER", &ToolParameters::tool_diameter},
    {"VERTICAL FEED RATE", &ToolParameters::vertical_feed},
    {"VERTICAL INCREMENT", &ToolParameters::vertical_increment},
    {"HORIZONTAL FEED RATE", &ToolParameters::horizontal_feed},
    {"HORIZONTAL (RADIAL) INCREMENT", &ToolParameters::radial_increment},
};

}  // namespace

void show_setting(RunState& state, std::string_view lead, Setting setting, std::string_view link) {
  // The enum value is the row index: vertical_increment is 2 and picks the third row. A new
  // Setting needs its row at the same position.
  const ShownSetting& shown = kShownSettings[static_cast<int>(setting)];
  std::string text(lead);
  text.append("CURRENT ").append(shown.words).append(link);
  say(state, text, state.tool.*shown.value);
}

void load_tool_parameters(RunState& state) {
  TextFile& file = state.files.open_file(kParameterFileName, FileMode::reading);
  // The numbers are read into a separate vector first, so an exception while reading leaves the
  // current settings untouched.
  std::vector<float> values = read_numbers(file, kParameterFields);
  state.files.close_all_files();
  auto targets = fields(state.tool);
  for (std::size_t i = 0; i < targets.size(); ++i) *targets[i] = values[i];
}

void save_tool_parameters(RunState& state) {
  // The settings are never lost halfway: the new file takes the old one's place only once it is
  // whole on the disk.
  TextFile& file = state.files.open_file(kParameterFileName, FileMode::replacement);
  auto values = fields(state.tool);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The zones keep the numbers in columns 14 wide: " .25 " takes 5 characters and 9 blanks
    // follow. A file has no width, so all of them stay on one line.
    print_number(file, *values[i],
                 i + 1 < values.size() ? Separator::next_zone : Separator::end_line);
  }
  state.files.close_all_files();
}

void parameter_menu(RunState& state) {
  load_tool_parameters(state);
  Screen& screen = state.console.screen();
  ToolParameters& tool = state.tool;
  say(state, "");
  say(state, "         CHANGE DEFAULT TOOL PARAMETERS");
  say(state, "");
  say(state, "         0 RETURN TO MAIN MENU");
  show_setting(state, "         1 ", Setting::tool_diameter);
  show_setting(state, "         2 ", Setting::vertical_feed);
  show_setting(state, "         3 ", Setting::vertical_increment);
  show_setting(state, "         4 ", Setting::horizontal_feed);
  show_setting(state, "         5 ", Setting::radial_increment);
  say(state, "         6 HOME POSITION X AND Y");
  say(state, "         7 SET POSITION TO GO AT END OF PROGRAM");
  say(state, "");

  float choice = ask_number(state, "         ENTER 0-7");
  // Only 0 leaves without writing. A number that matches no branch, such as 2.5, changes nothing
  // but still reaches the save below.
  if (choice == 0) {
    return;
  } else if (choice == 1) {
    tool.tool_diameter = ask_number(state, "         NEW TOOL DIAMETER ", PromptMark::none);
  } else if (choice == 2) {
    tool.vertical_feed = ask_number(state, "         NEW VERTICAL FEED RATE ", PromptMark::none);
  } else if (choice == 3) {
    tool.vertical_increment =
        ask_number(state, "         NEW VERTICAL INCREMENT ", PromptMark::none);
  } else if (choice == 4) {
    tool.horizontal_feed = ask_number(state, "         NEW HORIZONTAL FEED RATE ");
  } else if (choice == 5) {
    tool.radial_increment = ask_number(state, "         NEW HORIZONTAL INCREMENT ");
  } else if (choice == 6) {
    ask_point(state, "HOME POSITION X,Y ", tool.home_x, tool.home_y);
  } else if (choice == 7) {
    say(state, "ENTER 0 TO GO TO X=0 Y=0 AT END OF PROGRAM");
    // say takes a single number, so this line with two is built from joined pieces, and the last
    // one ends it.
    print_text(screen, "ENTER 1 TO GO TO HOME POSITION X=", Separator::join);
    print_number(screen, tool.home_x, Separator::join);
    print_text(screen, " Y=", Separator::join);
    print_number(screen, tool.home_y, Separator::end_line);
    tool.end_position = ask_number(state, "");
  }
  save_tool_parameters(state);
}

}  // namespace wux
