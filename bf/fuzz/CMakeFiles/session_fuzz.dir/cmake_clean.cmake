file(REMOVE_RECURSE
  "CMakeFiles/session_fuzz.dir/session_fuzz.cpp.o"
  "CMakeFiles/session_fuzz.dir/session_fuzz.cpp.o.d"
  "session_fuzz"
  "session_fuzz.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/session_fuzz.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
