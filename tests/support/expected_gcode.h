// Comparing a run's G-code file with an expected file under tests/expected. The date line (the
// second line) changes from day to day: it is checked for its form and then compared as
// "(MM-DD-YYYY)", the text the expected files hold in its place.
#pragma once

#include <sys/resource.h>

#include <cctype>
#include <string>

#include "support/run_harness.h"

namespace wux_test {

inline const std::string kDatePlaceholder = "(MM-DD-YYYY)";

// The file with a date line of the form "(12-31-1999)" replaced by the placeholder; any other
// second line is left as it is, so that the comparison shows it.
inline std::string with_date_placeholder(const std::string& file) {
  std::size_t first_end = file.find("\r\n");
  if (first_end == std::string::npos) return file;
  std::size_t start = first_end + 2;
  std::size_t end = file.find("\r\n", start);
  if (end == std::string::npos) return file;
  std::string line = file.substr(start, end - start);
  const std::string form = "(##-##-####)";
  if (line.size() != form.size()) return file;
  for (std::size_t i = 0; i < form.size(); ++i) {
    bool fits = form[i] == '#' ? std::isdigit(static_cast<unsigned char>(line[i])) != 0
                               : line[i] == form[i];
    if (!fits) return file;
  }
  return file.substr(0, start) + kDatePlaceholder + file.substr(end);
}

// The number of lines of a CR LF file.
inline std::size_t line_count(const std::string& file) {
  std::size_t count = 0;
  for (std::size_t at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", at + 2))
    ++count;
  return count;
}

// For before_exec: a run whose loop never ends is stopped by the limits (CPU time, file size)
// instead of filling the disk.
inline void limit_endless_run() {
  struct rlimit cpu {
    20, 20
  };
  struct rlimit file_size {
    1 << 20, 1 << 20
  };
  ::setrlimit(RLIMIT_CPU, &cpu);
  ::setrlimit(RLIMIT_FSIZE, &file_size);
}

}  // namespace wux_test
