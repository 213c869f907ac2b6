// A run of the built program with arguments: standard input from a file, standard output and
// standard error captured apart, and the exit status.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "support/run_harness.h"

namespace wux_test {

struct CommandResult {
  int exit_status = -1;  // the exit code, or 128 + the signal that ended the run
  std::string out;       // standard output: the screen, or the answer to --help
  std::string err;       // standard error
};

// Runs wux with args in dir, input as its standard input; before_exec runs in the child after
// the standard files are set (limits, or another standard output).
inline CommandResult run_command(const RunDir& dir, const std::vector<std::string>& args,
                                 const std::string& input = "",
                                 const std::function<void()>& before_exec = nullptr) {
  const fs::path err_path = dir / ".stderr";
  RunResult run = dir.run(
      input,
      [&] {
        int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err < 0 || ::dup2(err, 2) < 0) ::_exit(125);
        ::close(err);
        if (before_exec) before_exec();
      },
      args);
  CommandResult result{run.exit_status, run.screen, read_file(err_path)};
  fs::remove(err_path);
  return result;
}

// The names in dir, sorted, leaving out the run's own captures.
inline std::vector<std::string> names_in(const RunDir& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    std::string name = entry.path().filename().string();
    if (name != ".stdin" && name != ".stdout" && name != ".stderr") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace wux_test
