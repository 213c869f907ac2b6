// Shared by the read-back tests: a G-code file written into a temporary directory, and a run of
// `wux check` or `wux view` on it, in this process or through the built program.
#pragma once

#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "readback/readback_commands.h"
#include "support/run_harness.h"

namespace wux_test {

struct CommandResult {
  int status = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs a read-back command in this process: words as typed after "wux".
inline CommandResult run_in_process(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  int argc = static_cast<int>(words.size());
  int status = words[0] == "view" ? wux::readback::view_command(argc, argv.data(), out, err)
                                  : wux::readback::check_command(argc, argv.data(), out, err);
  return {status, out.str(), err.str()};
}

// The lines of text that hold "error:" or "warning:", in order.
inline std::vector<std::string> findings(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.find(": error: ") != std::string::npos || line.find(": warning: ") != std::string::npos)
      lines.push_back(line);
  }
  return lines;
}

#ifdef WUX_BINARY
// Runs the built program in dir with the given words after "wux"; standard input is empty.
inline CommandResult run_wux(const RunDir& dir, const std::vector<std::string>& words) {
  fs::path out_path = dir / ".out";
  fs::path err_path = dir / ".err";
  pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    int in = ::open("/dev/null", O_RDONLY);
    int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = ::open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || err < 0 || ::chdir(dir.path().c_str()) != 0) ::_exit(125);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    std::vector<std::string> copy = words;
    std::vector<char*> argv{const_cast<char*>("wux")};
    for (std::string& w : copy) argv.push_back(w.data());
    argv.push_back(nullptr);
    ::execv(WUX_BINARY, argv.data());
    ::_exit(126);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  CommandResult result;
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  result.out = read_file(out_path);
  result.err = read_file(err_path);
  fs::remove(out_path);
  fs::remove(err_path);
  return result;
}
#endif

}  // namespace wux_test
