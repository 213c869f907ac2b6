#include "features/path.h"

#include <cmath>

#include "error_table/error_stop.h"
#include "numbers/single.h"
#include "console/input/console_input.h"
#include "console/text/print_target.h"
#include "emit/depth_stepping.h"
#include "emit/gcode_file.h"
#include "emit/motion_blocks.h"
#include "dialogue/dialogue.h"

namespace wux {

namespace {

// Row k of the table, counted from 1.
PathRow& row(RunState& state, int k) {
  return state.path_table[static_cast<std::size_t>(k - 1)];
}

// The point count as a whole number the way a 16-bit conversion takes it: to the nearest, an
// exact half to the even neighbour (0.5 gives 0, 1.5 and 2.5 give 2).
ext rounded_count(float count) {
  ext value = count;
  ext lower = std::floor(value);
  ext rest = value - lower;  // exact: both are whole or float values
  if (rest > 0.5L || (rest == 0.5L && std::fmod(lower, 2.0L) != 0)) lower += 1;
  return lower;
}

}  // namespace

bool make_path_table(RunState& state) {
  ext whole = rounded_count(state.point_count);
  if (whole < -32768 || whole > 32767) stop_with_error(Error::overflow);
  // A table of 2730 rows or more would not fit in the 64 KB it may take.
  if (whole < 0 || whole >= 2730) stop_with_error(Error::subscript_out_of_range);
  if (state.point_count < 1) {
    say(state, "         A PATH NEEDS AT LEAST ONE POINT");
    return false;
  }
  auto rows = static_cast<std::size_t>(std::floor(static_cast<ext>(state.point_count)));
  // A table too big for the memory ends the run with "Out of memory", as every failed
  // allocation does.
  state.path_table.assign(rows, PathRow{});
  return true;
}

namespace {

// One segment line, each a block of its own.
void path_line_block(RunState& state, const PathRow& row) {
  GcodeBlock block(state);
  block.text("G01 X ").picture("#.###", row.point_x);
  block.text(" Y ").picture("#.###", row.point_y);
  block.text(" F").picture("#.###", state.tool.horizontal_feed).end_line();
  block.close();
}

void path_arc_block(RunState& state, const PathRow& row, std::string_view arc_command) {
  GcodeBlock block(state);
  block.text(arc_command).picture("#.###", row.point_x);
  block.text(" Y ").picture("#.###", row.point_y);
  block.text(" I ").picture("##.###", row.offset_i);
  block.text(" J ").picture("##.###", row.offset_j);
  block.text(" F").picture("#.###", state.tool.horizontal_feed).end_line();
  block.close();
}

// The layer loop: every segment of rows 2 on, then check_depth, then the move down to the new
// depth where the layer ended. Ends only when check_depth finishes the feature.
void path_layers(RunState& state) {
  for (;;) {
    for (int k = 2; static_cast<float>(k) <= state.point_count; ++k) {
      const PathRow& segment = row(state, k);
      if (segment.segment_type == 1) {
        path_line_block(state, segment);
      } else if (segment.segment_type == 2) {
        path_arc_block(state, segment, "G02 X ");
      } else if (segment.segment_type == 3) {
        path_arc_block(state, segment, "G03 X ");
      } else {
        say(state, "ERROR IN INPUT FILE");
      }
    }
    if (check_depth(state) == DepthStep::finished) return;
    // Down to the new depth where the layer ended: at the path's last point.
    depth_block(state);
  }
}

// The two routes: each fills the path table, the start point and the depths, writes the
// approach and the plunge and cuts the layers. A path refused on its values writes nothing more.
void enter_path_points(RunState& state) {
  say(state, "         TOOL DIAMETER IS ", state.tool.tool_diameter);
  // The prompt says 5, but the table is made for whatever count is typed.
  do {
    state.point_count = ask_number(state, "         HOW MANY POINTS (MAX 5)");
  } while (!make_path_table(state));

  ask_point(state, "         POINT 1 X,Y ", state.start_x, state.start_y);
  // The approach goes out as soon as point 1 is known, before the segments and the depths.
  approach_block(state);
  row(state, 1) = PathRow{1, state.start_x, state.start_y, 0, 0};

  for (int k = 2; static_cast<float>(k) <= state.point_count; ++k) {
    say(state, "         END POINT OF PREVIOUS SEGMENT");
    say(state, "         IS START OF NEXT SEGMENT");
    say(state, "         IS SEGMENT TO POINT ", static_cast<float>(k));
    say(state, "                 1 LINE");
    say(state, "                 2 ARC");
    PathRow segment;
    segment.segment_type = ask_number(state, "");
    ask_point(state, "         ENTER ENDPOINT X,Y", segment.point_x, segment.point_y);
    // Only a clockwise arc asks its centre; a typed 3 cuts counter-clockwise with I and J of 0.
    if (segment.segment_type == 2)
      ask_point(state, "ENTER I,J", segment.offset_i, segment.offset_j);
    row(state, k) = segment;
  }

  ask_depths(state);
  // The depths are known only now: a refusal here leaves the approach line as the one line of
  // the path in the file.
  if (refused(state, depth_refusal(state))) return;
  set_first_depth(state);
  plunge_block(state);
  path_layers(state);
}

void read_path_file(RunState& state) {
  Screen& screen = state.console.screen();
  state.path_file_name =
      ask_text(state.console, "         INPUT DATA FILE NAME ", PromptMark::question) + ".txt";
  TextFile& file = state.files.open_file(state.path_file_name, FileMode::reading);

  // The file's depths are Z values already and are taken as they stand; its increment replaces
  // the tool's until the parameter file is loaded again.
  std::vector<float> head = read_numbers(file, 4);
  state.point_count = head[0];
  state.depth.start_depth = head[1];
  state.depth.finish_depth = head[2];
  state.tool.vertical_increment = head[3];
  print_number(screen, state.point_count, Separator::next_zone);
  print_number(screen, state.depth.start_depth, Separator::next_zone);
  print_number(screen, state.depth.finish_depth, Separator::next_zone);
  print_number(screen, state.tool.vertical_increment, Separator::end_line);

  // Everything needed to refuse the path is known now, before any record is read and before
  // the table is made, whose size could stop the run.
  if (refused(state, depth_refusal(state)) || !make_path_table(state)) {
    state.files.close_all_files();
    return;
  }
  for (int k = 1; static_cast<float>(k) <= state.point_count; ++k) {
    std::vector<float> record = read_numbers(file, 5);
    row(state, k) = PathRow{record[0], record[1], record[2], record[3], record[4]};
  }
  // The data file is read whole and closed before anything of the path is written.
  state.files.close_all_files();

  state.start_x = row(state, 1).point_x;
  state.start_y = row(state, 1).point_y;
  set_first_depth(state);
  approach_block(state);
  plunge_block(state);
  path_layers(state);
}

}  // namespace

void add_path(RunState& state) {
  for (;;) {
    say(state, "         PATH SUBMENU");
    say(state, "         1 ENTER POINTS");
    say(state, "         2 READ POINTS FROM FILE");
    say(state, "         3 RETURN TO MAIN MENU");
    float choice = ask_number(state, "         ");
    if (choice == 1) {
      enter_path_points(state);
      return;
    }
    if (choice == 2) {
      read_path_file(state);
      return;
    }
    if (choice == 3) return;
  }
}

}  // namespace wux
