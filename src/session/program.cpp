#include "run/program.h"

#include <new>

#include "console/base/single.h"
#include "console/errors/error_report.h"
#include "console/input/console_input.h"
#include "console/text/print_target.h"
#include "emit/gcode_file.h"
#include "features/arc.h"
#include "features/circular_pocket.h"
#include "features/drill_point.h"
#include "features/path.h"
#include "features/rectangular_pocket.h"
#include "features/straight_cuts.h"
#include "run/dialogue.h"
#include "run/tool_parameters.h"

namespace wux {

namespace {

void start_program(RunState& state) {
  Screen& screen = state.console.screen();
  screen.clear();
  print_line(screen, "");
  print_line(screen, "         WUX V", kVersion);
  // ".TXT" is appended whatever the typed name ends with; the file-name rules judge the result.
  state.output_name =
      ask_text(state.console, "         INPUT OUTPUT FILENAME", PromptMark::question) + ".TXT";
  state.lines_written = 0;
  state.line_total = 0;
  state.feature_number = 0;
  create_gcode_file(state);
  load_tool_parameters(state);
}

void show_main_menu(RunState& state) {
  Screen& screen = state.console.screen();
  print_line(screen, "");
  print_line(screen, "");
  print_line(screen, "");
  print_line(screen, "          WUX VERSION ", kVersion);
  print_line(screen, "");
  show_setting(state, "         ", Setting::tool_diameter);
  show_setting(state, "         ", Setting::horizontal_feed);
  show_setting(state, "         ", Setting::vertical_feed);
  show_setting(state, "         ", Setting::vertical_increment);
  show_setting(state, "         ", Setting::radial_increment, "");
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
  sync_gcode_file(state);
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
  float choice = ask_number(state, "         CHOOSE 0-9");
  print_line(state.console.screen(), "");

  static constexpr Feature kFeatures[] = {add_diameter,       add_horizontal_line,
                                          add_vertical_line,  add_point_to_point_line,
                                          add_arc,            add_path,
                                          rectangular_pocket, drill_point};
  for (int i = 1; i <= 8; ++i) {
    if (choice == static_cast<float>(i)) {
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
  return true;
}

void run_program(RunState& state) {
  start_program(state);
  while (main_menu(state)) {
  }
}

int run_session(Console& console, Host& host, std::optional<FileIdentity> keep_off) {
  RunState state(console, host);
  if (keep_off) state.files.keep_off(*keep_off);
  int status = 0;
  try {
    try {
      run_program(state);
    } catch (const std::bad_alloc&) {
      // Whatever asked for the memory, the run ends as every other error does.
      stop_with_error(Error::out_of_memory);
    }
  } catch (const ErrorStop& stop) {
    status = report_stop(console, state.files, stop);
  }
  console.screen().flush();
  return status;
}

}  // namespace wux
