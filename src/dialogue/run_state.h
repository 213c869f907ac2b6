// The one state of a run: the output file's name and line count, the feature number, the tool
// parameters, the depths, and the working values of the features, which keep their values from
// one feature to the next. Every menu, feature and block operation works on it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/input/console.h"
#include "console/files/files.h"

namespace wux {

// The version shown in both banners.
inline constexpr float kVersion = 2.4f;

// The tool settings, in the order of the parameter file.
struct ToolParameters {
  float tool_diameter = 0;       // diameter of the cutter
  float vertical_feed = 0;       // feed rate of moves into the work
  float vertical_increment = 0;  // depth cut by one pass
  float horizontal_feed = 0;     // feed rate of the cutting moves (the F word of the cuts)
  float radial_increment = 0;    // step-over from one circle or row to the next
  float home_x = 0;              // X of the home position
  float home_y = 0;              // Y of the home position
  float end_position = 0;        // the end move: 0 to X0 Y0, 1 to home, else none and no M30
};

// Depths are held as Z values: 0 at the surface, negative below it.
struct DepthState {
  float start_depth = 0;    // Z the cutting starts from: the typed start depth, negated
  float finish_depth = 0;   // Z of the last pass: the typed finish depth, negated
  float current_depth = 0;  // Z of the pass being cut
};

// One point of a path: how the tool reaches it, the point, and an arc's centre offset from the
// previous point.
struct PathRow {
  float segment_type = 0;
  float point_x = 0;
  float point_y = 0;
  float offset_i = 0;
  float offset_j = 0;
};

struct RunState {
  // Files, names and the date go through host: this process's own, or a test's.
  RunState(Console& console, Host& host = posix_host()) : console(console), files(host) {}

  Console& console;
  Files files;

  std::string output_name;
  // Lines written to the output file, as the single-precision count and as a whole number: the
  // float stops growing at 2^24, where adding 1 no longer changes it; line_total stays exact.
  float lines_written = 0;
  std::uint64_t line_total = 0;
  float feature_number = 0;
  ToolParameters tool;
  DepthState depth;

  // Start and finish point of the current feature.
  float start_x = 0, start_y = 0, finish_x = 0, finish_y = 0;

  // Straight cuts.
  std::string line_kind;

  // Circular pocket.
  float diameter_center_x = 0, diameter_center_y = 0;
  float start_diameter = 0, end_diameter = 0;
  float working_diameter = 0, last_diameter = 0;
  std::string diameter_label;

  // Arc.
  float center_x = 0, center_y = 0;
  float i_from_start = 0, j_from_start = 0, i_from_finish = 0, j_from_finish = 0;

  // Path: row k of the table is path_table[k - 1].
  std::vector<PathRow> path_table;
  float point_count = 0;
  std::string path_file_name;

  // Rectangular pocket.
  float lower_left_x = 0, lower_left_y = 0, upper_right_x = 0, upper_right_y = 0;
  float row_y = 0;
};

// Counts one line written to the output file, in lines_written and in line_total.
void count_line_written(RunState& state);

// The line count as the summary shows it: plain_number of lines_written while the float holds
// the count, and beyond 2^24 the whole line_total in the same form (" 17879931 ").
std::string lines_written_text(const RunState& state);

}  // namespace wux
