file(REMOVE_RECURSE
  "CMakeFiles/read_numbers_fuzz.dir/read_numbers_fuzz.cpp.o"
  "CMakeFiles/read_numbers_fuzz.dir/read_numbers_fuzz.cpp.o.d"
  "read_numbers_fuzz"
  "read_numbers_fuzz.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/read_numbers_fuzz.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
