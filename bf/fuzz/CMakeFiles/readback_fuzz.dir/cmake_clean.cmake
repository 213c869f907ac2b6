file(REMOVE_RECURSE
  "CMakeFiles/readback_fuzz.dir/readback_fuzz.cpp.o"
  "CMakeFiles/readback_fuzz.dir/readback_fuzz.cpp.o.d"
  "readback_fuzz"
  "readback_fuzz.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/readback_fuzz.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
