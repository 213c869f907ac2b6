file(REMOVE_RECURSE
  "CMakeFiles/number_text_bench.dir/number_text_bench.cpp.o"
  "CMakeFiles/number_text_bench.dir/number_text_bench.cpp.o.d"
  "number_text_bench"
  "number_text_bench.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/number_text_bench.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
