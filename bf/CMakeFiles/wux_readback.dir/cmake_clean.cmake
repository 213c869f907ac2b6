file(REMOVE_RECURSE
  "CMakeFiles/wux_readback.dir/src/readback/checks/gcode_checks.cpp.o"
  "CMakeFiles/wux_readback.dir/src/readback/checks/gcode_checks.cpp.o.d"
  "CMakeFiles/wux_readback.dir/src/readback/commands/output_file.cpp.o"
  "CMakeFiles/wux_readback.dir/src/readback/commands/output_file.cpp.o.d"
  "CMakeFiles/wux_readback.dir/src/readback/commands/readback_commands.cpp.o"
  "CMakeFiles/wux_readback.dir/src/readback/commands/readback_commands.cpp.o.d"
  "CMakeFiles/wux_readback.dir/src/readback/commands/readback_options.cpp.o"
  "CMakeFiles/wux_readback.dir/src/readback/commands/readback_options.cpp.o.d"
  "CMakeFiles/wux_readback.dir/src/readback/picture/toolpath_picture.cpp.o"
  "CMakeFiles/wux_readback.dir/src/readback/picture/toolpath_picture.cpp.o.d"
  "CMakeFiles/wux_readback.dir/src/readback/picture/toolpath_strokes.cpp.o"
  "CMakeFiles/wux_readback.dir/src/readback/picture/toolpath_strokes.cpp.o.d"
  "CMakeFiles/wux_readback.dir/src/readback/readback_text.cpp.o"
  "CMakeFiles/wux_readback.dir/src/readback/readback_text.cpp.o.d"
  "CMakeFiles/wux_readback.dir/src/readback/reading/canned_cycles.cpp.o"
  "CMakeFiles/wux_readback.dir/src/readback/reading/canned_cycles.cpp.o.d"
  "CMakeFiles/wux_readback.dir/src/readback/reading/expression_reader.cpp.o"
  "CMakeFiles/wux_readback.dir/src/readback/reading/expression_reader.cpp.o.d"
  "CMakeFiles/wux_readback.dir/src/readback/reading/gcode_reader.cpp.o"
  "CMakeFiles/wux_readback.dir/src/readback/reading/gcode_reader.cpp.o.d"
  "CMakeFiles/wux_readback.dir/src/readback/reading/move_geometry.cpp.o"
  "CMakeFiles/wux_readback.dir/src/readback/reading/move_geometry.cpp.o.d"
  "CMakeFiles/wux_readback.dir/src/readback/reading/o_word_control.cpp.o"
  "CMakeFiles/wux_readback.dir/src/readback/reading/o_word_control.cpp.o.d"
  "CMakeFiles/wux_readback.dir/src/readback/reading/parameter_store.cpp.o"
  "CMakeFiles/wux_readback.dir/src/readback/reading/parameter_store.cpp.o.d"
  "CMakeFiles/wux_readback.dir/src/readback/rules/rule_table.cpp.o"
  "CMakeFiles/wux_readback.dir/src/readback/rules/rule_table.cpp.o.d"
  "CMakeFiles/wux_readback.dir/src/readback/summary/toolpath_summary.cpp.o"
  "CMakeFiles/wux_readback.dir/src/readback/summary/toolpath_summary.cpp.o.d"
  "libwux_readback.a"
  "libwux_readback.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/wux_readback.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
