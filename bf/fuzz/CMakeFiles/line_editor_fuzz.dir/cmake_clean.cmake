file(REMOVE_RECURSE
  "CMakeFiles/line_editor_fuzz.dir/line_editor_fuzz.cpp.o"
  "CMakeFiles/line_editor_fuzz.dir/line_editor_fuzz.cpp.o.d"
  "line_editor_fuzz"
  "line_editor_fuzz.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/line_editor_fuzz.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
