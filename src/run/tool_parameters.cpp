/*
 * Loads and saves the eight tool settings kept in the parameter file, and lets the user change
 * them from a console menu. state.tool is the shared copy: the menu fills it from the file,
 * changes one entry and writes the whole set back. Loading and saving both go through fields(),
 * which fixes the order.
 */
#include "run/tool_parameters.h"

#include <array>

#include "console/input/console_input.h"
#include "console/text/number_text.h"

namespace wux {

namespace {

// The eight settings in the order of the file.
std::array<float*, 8> fields(ToolParameters& tool) {
  // Gives pointers, so that loading writes through the same list that saving reads. Moving an
  // entry would change the meaning of parameter files already written.
  return {&tool.tool_diameter, &tool.vertical_feed,    &tool.vertical_increment,
          &tool.horizontal_feed, &tool.radial_increment, &tool.home_x,
          &tool.home_y,          &tool.end_position};
}

float ask_one(RunState& state, std::string_view prompt, int flag) {
  return ask_numbers(state.console, prompt, 1, flag)[0];
}

}  // namespace

void load_tool_parameters(RunState& state) {
  TextFile& file = state.files.open_file(kParameterFileName, FileMode::reading);
  std::vector<float> values = read_numbers(file, 8);
  state.files.close_all_files();
  auto targets = fields(state.tool);
  // Indexes eight values, so read_numbers has to deliver as many as it was asked for.
  for (std::size_t i = 0; i < targets.size(); ++i) *targets[i] = values[i];
}

void save_tool_parameters(RunState& state) {
  // The settings are never lost halfway: the new file takes the old one's place only once it is
  // whole on the disk.
  TextFile& file = state.files.open_file(kParameterFileName, FileMode::replacement);
  auto values = fields(state.tool);
  for (std::size_t i = 0; i < values.size(); ++i) {
    // The eight values form one line: seven are followed by a zone separator and the last ends the
    // line.
    print_number(file, *values[i], i + 1 < values.size() ? Separator::next_zone : Separator::end_line);
  }
  state.files.close_all_files();
}

void parameter_menu(RunState& state) {
  // Read afresh, so the values shown, and those written back unchanged, are the file's and not
  // earlier ones in memory.
  load_tool_parameters(state);
  Screen& screen = state.console.screen();
  ToolParameters& tool = state.tool;
  print_line(screen, "");
  print_line(screen, "         CHANGE DEFAULT TOOL PARAMETERS");
  print_line(screen, "");
  print_line(screen, "         0 RETURN TO MAIN MENU");
  print_line(screen, "         1 CURRENT TOOL DIAMETER IS ", tool.tool_diameter);
  print_line(screen, "         2 CURRENT VERTICAL FEED RATE IS ", tool.vertical_feed);
  print_line(screen, "         3 CURRENT VERTICAL INCREMENT IS ", tool.vertical_increment);
  print_line(screen, "         4 CURRENT HORIZONTAL FEED RATE IS ", tool.horizontal_feed);
  print_line(screen, "         5 CURRENT HORIZONTAL (RADIAL) INCREMENT IS ", tool.radial_increment);
  print_line(screen, "         6 HOME POSITION X AND Y");
  print_line(screen, "         7 SET POSITION TO GO AT END OF PROGRAM");
  print_line(screen, "");

  float choice = ask_one(state, "         ENTER 0-7", 0);
  // Leaves the file unwritten. An answer that matches no entry, such as 9 or 2.5, changes no
  // setting but still reaches the save below.
  if (choice == 0) {
    return;
  } else if (choice == 1) {
    tool.tool_diameter = ask_one(state, "         NEW TOOL DIAMETER ", 1);
  } else if (choice == 2) {
    tool.vertical_feed = ask_one(state, "         NEW VERTICAL FEED RATE ", 1);
  } else if (choice == 3) {
    tool.vertical_increment = ask_one(state, "         NEW VERTICAL INCREMENT ", 1);
  } else if (choice == 4) {
    tool.horizontal_feed = ask_one(state, "         NEW HORIZONTAL FEED RATE ", 0);
  } else if (choice == 5) {
    tool.radial_increment = ask_one(state, "         NEW HORIZONTAL INCREMENT ", 0);
  } else if (choice == 6) {
    std::vector<float> home = ask_numbers(state.console, "HOME POSITION X,Y ", 2, 0);
    tool.home_x = home[0];
    tool.home_y = home[1];
  } else if (choice == 7) {
    print_line(screen, "ENTER 0 TO GO TO X=0 Y=0 AT END OF PROGRAM");
    print_text(screen, "ENTER 1 TO GO TO HOME POSITION X=", Separator::join);
    print_number(screen, tool.home_x, Separator::join);
    print_text(screen, " Y=", Separator::join);
    print_number(screen, tool.home_y, Separator::end_line);
    // The prompt is empty because the two lines above already put the question.
    tool.end_position = ask_one(state, "", 0);
  }
  save_tool_parameters(state);
}

}  // namespace wux
