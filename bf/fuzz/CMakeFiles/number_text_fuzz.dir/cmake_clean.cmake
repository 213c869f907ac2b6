file(REMOVE_RECURSE
  "CMakeFiles/number_text_fuzz.dir/number_text_fuzz.cpp.o"
  "CMakeFiles/number_text_fuzz.dir/number_text_fuzz.cpp.o.d"
  "number_text_fuzz"
  "number_text_fuzz.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/number_text_fuzz.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
