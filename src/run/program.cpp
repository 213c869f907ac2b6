/*
 * Runs one operator session from the banner to the closing summary. run_program sets up the output
 * file and the tool settings once, then repeats main_menu until it returns false. Each pass shows
 * the menu, reads one number and hands the shared RunState to a feature, the parameter menu or the
 * closing step. The settings must be loaded before the first menu, which prints them.
 */
#include "run/program.h"

#include "console/input/console_input.h"
#include "console/text/number_text.h"
#include "console/base/single.h"
#include "emit/gcode_file.h"
#include "features/arc.h"
#include "features/circular_pocket.h"
#include "features/drill_point.h"
#include "features/path.h"
#include "features/rectangular_pocket.h"
#include "features/straight_cuts.h"
#include "run/tool_parameters.h"

namespace wux {

namespace {

// The name has to be set and the counts zeroed before create_gcode_file gets the state. Loading
// the settings comes last and closes all files, so no file opened here stays open for the menu
// loop.
void start_program(RunState& state) {
  Screen& screen = state.console.screen();
  screen.clear();
  print_line(screen, "");
  print_line(screen, "         WUX V", kVersion);
  // ".TXT" is appended whatever the typed name ends with; the file-name rules judge the result.
  state.output_name = ask_text(state.console, "         INPUT OUTPUT FILENAME", 0) + ".TXT";
  state.lines_written = 0;
  state.line_total = 0;
  state.feature_number = 0;
  create_gcode_file(state);
  load_tool_parameters(state);
}

void show_main_menu(RunState& state) {
  Screen& screen = state.console.screen();
  const ToolParameters& tool = state.tool;
  print_line(screen, "");
  print_line(screen, "");
  print_line(screen, "");
  print_line(screen, "          WUX VERSION ", kVersion);
  print_line(screen, "");
  print_line(screen, "         CURRENT TOOL DIAMETER IS ", tool.tool_diameter);
  print_line(screen, "         CURRENT HORIZONTAL FEED RATE IS ", tool.horizontal_feed);
  print_line(screen, "         CURRENT VERTICAL FEED RATE IS ", tool.vertical_feed);
  print_line(screen, "         CURRENT VERTICAL INCREMENT IS ", tool.vertical_increment);
  print_line(screen, "         CURRENT HORIZONTAL (RADIAL) INCREMENT", tool.radial_increment);
  print_line(screen, "         ");
  print_line(screen, "");
  print_line(screen, "         AVAILABLE FEATURES");
  print_line(screen, "");
  print_line(screen, "         0  QUIT");
  print_line(screen, "         1  ADD DIAMETER");
  print_line(screen, "         2  ADD HORIZONTAL LINE");
  print_line(screen, "         3  ADD VERTICAL LINE");
  print_line(screen, "         4  ADD POINT TO POINT LINE");
  print_line(screen, "         5  ADD ARC");
  print_line(screen, "         6  ADD PATH");
  print_line(screen, "         7  RECTANGULAR POCKET");
  print_line(screen, "         8  DRILL POINT");
  print_line(screen, "         9  CHANGE TOOL PARAMETERS");
  print_line(screen, "");
}

void end_of_program(RunState& state) {
  // M5 stops the spindle before the closing move. With end_position 0 the lines are M5, G00 X0 Y0
  // and M30; with 1 the move goes to home_x and home_y instead; with another value, such as 2,
  // only M5 is written.
  write_block(state, {"M5"});
  const ToolParameters& tool = state.tool;
  if (tool.end_position == 0) {
    write_block(state, {"G00 X0 Y0", "M30"});
  } else if (tool.end_position == 1) {
    GcodeBlock block(state);
    block.text("G00 X").number(tool.home_x).text(" Y ").number(tool.home_y).end_line();
    block.line("M30");
    block.close();
  }
  Screen& screen = state.console.screen();
  print_text(screen, "        ", Separator::join);
  print_text(screen, lines_written_text(state), Separator::join);
  print_text(screen, " LINES WRITTEN TO ", Separator::join);
  print_text(screen, state.output_name, Separator::end_line);
  state.files.close_all_files();
}

using Feature = void (*)(RunState&);

}  // namespace

bool main_menu(RunState& state) {
  show_main_menu(state);
  float choice = ask_numbers(state.console, "         CHOOSE 0-9", 1, 0)[0];
  print_line(state.console.screen(), "");

  static constexpr Feature kFeatures[] = {add_diameter,       add_horizontal_line,
                                          add_vertical_line,  add_point_to_point_line,
                                          add_arc,            add_path,
                                          rectangular_pocket, drill_point};
  for (int i = 1; i <= 8; ++i) {
    if (choice == static_cast<float>(i)) {
      // Menu numbers start at 1 and the table at 0: choice 3 raises feature_number by one, then
      // runs kFeatures[2], add_vertical_line. The number rises first, so the feature already finds
      // its own number in the state.
      state.feature_number = to_single(static_cast<ext>(state.feature_number) + 1);
      kFeatures[i - 1](state);
      return true;
    }
  }
  if (choice == 9) {
    parameter_menu(state);
    return true;
  }
  if (choice == 0) {
    end_of_program(state);
    return false;
  }
  // Numbers outside the menu, such as 12 or 2.5, match nothing above and simply bring the menu
  // back.
  return true;
}

void run_program(RunState& state) {
  start_program(state);
  while (main_menu(state)) {
  }
}

}  // namespace wux
