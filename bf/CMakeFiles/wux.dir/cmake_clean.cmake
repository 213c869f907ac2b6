file(REMOVE_RECURSE
  "CMakeFiles/wux.dir/src/main.cpp.o"
  "CMakeFiles/wux.dir/src/main.cpp.o.d"
  "wux"
  "wux.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/wux.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
