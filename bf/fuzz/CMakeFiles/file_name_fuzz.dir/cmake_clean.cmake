file(REMOVE_RECURSE
  "CMakeFiles/file_name_fuzz.dir/file_name_fuzz.cpp.o"
  "CMakeFiles/file_name_fuzz.dir/file_name_fuzz.cpp.o.d"
  "file_name_fuzz"
  "file_name_fuzz.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/file_name_fuzz.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
