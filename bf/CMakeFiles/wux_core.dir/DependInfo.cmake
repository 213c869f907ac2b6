
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/p2/src/command_line.cpp" "CMakeFiles/wux_core.dir/src/command_line.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/command_line.cpp.o.d"
  "/work/wt/p2/src/console/base/break_signal.cpp" "CMakeFiles/wux_core.dir/src/console/base/break_signal.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/console/base/break_signal.cpp.o.d"
  "/work/wt/p2/src/console/base/error_stop.cpp" "CMakeFiles/wux_core.dir/src/console/base/error_stop.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/console/base/error_stop.cpp.o.d"
  "/work/wt/p2/src/console/errors/error_report.cpp" "CMakeFiles/wux_core.dir/src/console/errors/error_report.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/console/errors/error_report.cpp.o.d"
  "/work/wt/p2/src/console/files/date_text.cpp" "CMakeFiles/wux_core.dir/src/console/files/date_text.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/console/files/date_text.cpp.o.d"
  "/work/wt/p2/src/console/files/file_name.cpp" "CMakeFiles/wux_core.dir/src/console/files/file_name.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/console/files/file_name.cpp.o.d"
  "/work/wt/p2/src/console/files/files.cpp" "CMakeFiles/wux_core.dir/src/console/files/files.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/console/files/files.cpp.o.d"
  "/work/wt/p2/src/console/files/posix_host.cpp" "CMakeFiles/wux_core.dir/src/console/files/posix_host.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/console/files/posix_host.cpp.o.d"
  "/work/wt/p2/src/console/input/answer_record.cpp" "CMakeFiles/wux_core.dir/src/console/input/answer_record.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/console/input/answer_record.cpp.o.d"
  "/work/wt/p2/src/console/input/console.cpp" "CMakeFiles/wux_core.dir/src/console/input/console.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/console/input/console.cpp.o.d"
  "/work/wt/p2/src/console/input/console_input.cpp" "CMakeFiles/wux_core.dir/src/console/input/console_input.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/console/input/console_input.cpp.o.d"
  "/work/wt/p2/src/console/input/stream_console.cpp" "CMakeFiles/wux_core.dir/src/console/input/stream_console.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/console/input/stream_console.cpp.o.d"
  "/work/wt/p2/src/console/process/process_console.cpp" "CMakeFiles/wux_core.dir/src/console/process/process_console.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/console/process/process_console.cpp.o.d"
  "/work/wt/p2/src/console/screen/screen.cpp" "CMakeFiles/wux_core.dir/src/console/screen/screen.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/console/screen/screen.cpp.o.d"
  "/work/wt/p2/src/console/terminal/key_decoder.cpp" "CMakeFiles/wux_core.dir/src/console/terminal/key_decoder.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/console/terminal/key_decoder.cpp.o.d"
  "/work/wt/p2/src/console/terminal/line_editor.cpp" "CMakeFiles/wux_core.dir/src/console/terminal/line_editor.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/console/terminal/line_editor.cpp.o.d"
  "/work/wt/p2/src/console/terminal/terminal_console.cpp" "CMakeFiles/wux_core.dir/src/console/terminal/terminal_console.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/console/terminal/terminal_console.cpp.o.d"
  "/work/wt/p2/src/console/text/number_item.cpp" "CMakeFiles/wux_core.dir/src/console/text/number_item.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/console/text/number_item.cpp.o.d"
  "/work/wt/p2/src/console/text/number_text.cpp" "CMakeFiles/wux_core.dir/src/console/text/number_text.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/console/text/number_text.cpp.o.d"
  "/work/wt/p2/src/console/text/print_target.cpp" "CMakeFiles/wux_core.dir/src/console/text/print_target.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/console/text/print_target.cpp.o.d"
  "/work/wt/p2/src/emit/depth_stepping.cpp" "CMakeFiles/wux_core.dir/src/emit/depth_stepping.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/emit/depth_stepping.cpp.o.d"
  "/work/wt/p2/src/emit/gcode_file.cpp" "CMakeFiles/wux_core.dir/src/emit/gcode_file.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/emit/gcode_file.cpp.o.d"
  "/work/wt/p2/src/emit/motion_blocks.cpp" "CMakeFiles/wux_core.dir/src/emit/motion_blocks.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/emit/motion_blocks.cpp.o.d"
  "/work/wt/p2/src/emit/refusal.cpp" "CMakeFiles/wux_core.dir/src/emit/refusal.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/emit/refusal.cpp.o.d"
  "/work/wt/p2/src/features/arc.cpp" "CMakeFiles/wux_core.dir/src/features/arc.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/features/arc.cpp.o.d"
  "/work/wt/p2/src/features/circular_pocket.cpp" "CMakeFiles/wux_core.dir/src/features/circular_pocket.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/features/circular_pocket.cpp.o.d"
  "/work/wt/p2/src/features/drill_point.cpp" "CMakeFiles/wux_core.dir/src/features/drill_point.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/features/drill_point.cpp.o.d"
  "/work/wt/p2/src/features/path.cpp" "CMakeFiles/wux_core.dir/src/features/path.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/features/path.cpp.o.d"
  "/work/wt/p2/src/features/pocket_settings.cpp" "CMakeFiles/wux_core.dir/src/features/pocket_settings.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/features/pocket_settings.cpp.o.d"
  "/work/wt/p2/src/features/rectangular_pocket.cpp" "CMakeFiles/wux_core.dir/src/features/rectangular_pocket.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/features/rectangular_pocket.cpp.o.d"
  "/work/wt/p2/src/features/straight_cuts.cpp" "CMakeFiles/wux_core.dir/src/features/straight_cuts.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/features/straight_cuts.cpp.o.d"
  "/work/wt/p2/src/run/dialogue.cpp" "CMakeFiles/wux_core.dir/src/run/dialogue.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/run/dialogue.cpp.o.d"
  "/work/wt/p2/src/run/run_state.cpp" "CMakeFiles/wux_core.dir/src/run/run_state.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/run/run_state.cpp.o.d"
  "/work/wt/p2/src/run/tool_parameters.cpp" "CMakeFiles/wux_core.dir/src/run/tool_parameters.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/run/tool_parameters.cpp.o.d"
  "/work/wt/p2/src/session/program.cpp" "CMakeFiles/wux_core.dir/src/session/program.cpp.o" "gcc" "CMakeFiles/wux_core.dir/src/session/program.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
