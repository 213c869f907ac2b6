
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/p2/src/readback/checks/gcode_checks.cpp" "CMakeFiles/wux_readback.dir/src/readback/checks/gcode_checks.cpp.o" "gcc" "CMakeFiles/wux_readback.dir/src/readback/checks/gcode_checks.cpp.o.d"
  "/work/wt/p2/src/readback/commands/output_file.cpp" "CMakeFiles/wux_readback.dir/src/readback/commands/output_file.cpp.o" "gcc" "CMakeFiles/wux_readback.dir/src/readback/commands/output_file.cpp.o.d"
  "/work/wt/p2/src/readback/commands/readback_commands.cpp" "CMakeFiles/wux_readback.dir/src/readback/commands/readback_commands.cpp.o" "gcc" "CMakeFiles/wux_readback.dir/src/readback/commands/readback_commands.cpp.o.d"
  "/work/wt/p2/src/readback/commands/readback_options.cpp" "CMakeFiles/wux_readback.dir/src/readback/commands/readback_options.cpp.o" "gcc" "CMakeFiles/wux_readback.dir/src/readback/commands/readback_options.cpp.o.d"
  "/work/wt/p2/src/readback/picture/toolpath_picture.cpp" "CMakeFiles/wux_readback.dir/src/readback/picture/toolpath_picture.cpp.o" "gcc" "CMakeFiles/wux_readback.dir/src/readback/picture/toolpath_picture.cpp.o.d"
  "/work/wt/p2/src/readback/picture/toolpath_strokes.cpp" "CMakeFiles/wux_readback.dir/src/readback/picture/toolpath_strokes.cpp.o" "gcc" "CMakeFiles/wux_readback.dir/src/readback/picture/toolpath_strokes.cpp.o.d"
  "/work/wt/p2/src/readback/readback_text.cpp" "CMakeFiles/wux_readback.dir/src/readback/readback_text.cpp.o" "gcc" "CMakeFiles/wux_readback.dir/src/readback/readback_text.cpp.o.d"
  "/work/wt/p2/src/readback/reading/canned_cycles.cpp" "CMakeFiles/wux_readback.dir/src/readback/reading/canned_cycles.cpp.o" "gcc" "CMakeFiles/wux_readback.dir/src/readback/reading/canned_cycles.cpp.o.d"
  "/work/wt/p2/src/readback/reading/expression_reader.cpp" "CMakeFiles/wux_readback.dir/src/readback/reading/expression_reader.cpp.o" "gcc" "CMakeFiles/wux_readback.dir/src/readback/reading/expression_reader.cpp.o.d"
  "/work/wt/p2/src/readback/reading/gcode_reader.cpp" "CMakeFiles/wux_readback.dir/src/readback/reading/gcode_reader.cpp.o" "gcc" "CMakeFiles/wux_readback.dir/src/readback/reading/gcode_reader.cpp.o.d"
  "/work/wt/p2/src/readback/reading/move_geometry.cpp" "CMakeFiles/wux_readback.dir/src/readback/reading/move_geometry.cpp.o" "gcc" "CMakeFiles/wux_readback.dir/src/readback/reading/move_geometry.cpp.o.d"
  "/work/wt/p2/src/readback/reading/o_word_control.cpp" "CMakeFiles/wux_readback.dir/src/readback/reading/o_word_control.cpp.o" "gcc" "CMakeFiles/wux_readback.dir/src/readback/reading/o_word_control.cpp.o.d"
  "/work/wt/p2/src/readback/reading/parameter_store.cpp" "CMakeFiles/wux_readback.dir/src/readback/reading/parameter_store.cpp.o" "gcc" "CMakeFiles/wux_readback.dir/src/readback/reading/parameter_store.cpp.o.d"
  "/work/wt/p2/src/readback/rules/rule_table.cpp" "CMakeFiles/wux_readback.dir/src/readback/rules/rule_table.cpp.o" "gcc" "CMakeFiles/wux_readback.dir/src/readback/rules/rule_table.cpp.o.d"
  "/work/wt/p2/src/readback/summary/toolpath_summary.cpp" "CMakeFiles/wux_readback.dir/src/readback/summary/toolpath_summary.cpp.o" "gcc" "CMakeFiles/wux_readback.dir/src/readback/summary/toolpath_summary.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
