#include "session/program.h"

#include <iterator>
#include <new>
#include <string>
#include <string_view>

#include "common/exit_status.h"
#include "numbers/single.h"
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
#include "dialogue/dialogue.h"
#include "dialogue/tool_parameters.h"

namespace wux {

namespace {

void start_program(RunState& state) {
  state.console.screen().clear();
  say(state, "");
  say(state, "         WUX V", kVersion);
  // ".TXT" is appended whatever the typed name ends with; the file-name rules judge the result.
  state.output_name =
      ask_text(state.console, "         INPUT OUTPUT FILENAME", PromptMark::question) + ".TXT";
  state.lines_written = 0;
  state.line_total = 0;
  state.feature_number = 0;
  create_gcode_file(state);
  load_tool_parameters(state);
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

// One choice of the main menu: its line on the screen and what it does.
struct MenuChoice {
  int number;                      // what the operator types, shown in front of the text
  std::string_view text;           // the words of its menu line
  void (*act)(RunState& state);    // the feature, the parameter menu or the end of the program
  enum class Kind {
    feature,   // numbered as the next feature before it runs
    settings,  // changes the tool settings; the main menu comes back
    quit,      // ends the program
  } kind;
};

using Kind = MenuChoice::Kind;

// The main menu, in the order of its screen.
constexpr MenuChoice kMainMenu[] = {
    {0, "QUIT", end_of_program, Kind::quit},
    {1, "ADD DIAMETER", add_diameter, Kind::feature},
    {2, "ADD HORIZONTAL LINE", add_horizontal_line, Kind::feature},
    {3, "ADD VERTICAL LINE", add_vertical_line, Kind::feature},
    {4, "ADD POINT TO POINT LINE", add_point_to_point_line, Kind::feature},
    {5, "ADD ARC", add_arc, Kind::feature},
    {6, "ADD PATH", add_path, Kind::feature},
    {7, "RECTANGULAR POCKET", rectangular_pocket, Kind::feature},
    {8, "DRILL POINT", drill_point, Kind::feature},
    {9, "CHANGE TOOL PARAMETERS", parameter_menu, Kind::settings},
};

void show_main_menu(RunState& state) {
  say(state, "");
  say(state, "");
  say(state, "");
  say(state, "          WUX VERSION ", kVersion);
  say(state, "");
  show_setting(state, "         ", Setting::tool_diameter);
  show_setting(state, "         ", Setting::horizontal_feed);
  show_setting(state, "         ", Setting::vertical_feed);
  show_setting(state, "         ", Setting::vertical_increment);
  show_setting(state, "         ", Setting::radial_increment, "");
  say(state, "         ");
  say(state, "");
  say(state, "         AVAILABLE FEATURES");
  say(state, "");
  for (const MenuChoice& choice : kMainMenu)
    say(state, "         " + std::to_string(choice.number) + "  " + std::string(choice.text));
  say(state, "");
}

// "CHOOSE 0-9": the first and the last number of the menu.
std::string choose_prompt() {
  return "         CHOOSE " + std::to_string(std::begin(kMainMenu)->number) + "-" +
         std::to_string(std::prev(std::end(kMainMenu))->number);
}

}  // namespace

bool main_menu(RunState& state) {
  show_main_menu(state);
  float typed = ask_number(state, choose_prompt());
  say(state, "");

  for (const MenuChoice& choice : kMainMenu) {
    if (typed != static_cast<float>(choice.number)) continue;
    if (choice.kind == Kind::feature)
      state.feature_number = to_single(static_cast<ext>(state.feature_number) + 1);
    choice.act(state);
    return choice.kind != Kind::quit;
  }
  return true;
}

void run_program(RunState& state) {
  start_program(state);
  while (main_menu(state)) {
  }
}

int run_session(Console& console, Host& host, std::optional<FileIdentity> keep_off,
                const SessionEnd& at_end) {
  RunState state(console, host);
  if (keep_off) state.files.keep_off(*keep_off);
  int status = kStatusNormalEnd;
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
  if (status == kStatusNormalEnd && at_end) at_end(state.files.output_path(), console.screen());
  console.screen().flush();
  return status;
}

}  // namespace wux
