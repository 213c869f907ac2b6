
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/p2/fuzz/read_numbers_fuzz.cpp" "fuzz/CMakeFiles/read_numbers_fuzz.dir/read_numbers_fuzz.cpp.o" "gcc" "fuzz/CMakeFiles/read_numbers_fuzz.dir/read_numbers_fuzz.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/p2/bf/CMakeFiles/wux_core.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
