file(REMOVE_RECURSE
  "CMakeFiles/console_items_fuzz.dir/console_items_fuzz.cpp.o"
  "CMakeFiles/console_items_fuzz.dir/console_items_fuzz.cpp.o.d"
  "console_items_fuzz"
  "console_items_fuzz.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/console_items_fuzz.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
