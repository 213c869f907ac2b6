// Whole runs of the built program: a fresh temporary directory, answers fed to standard input
// through a file, the screen captured from standard output, and the exit status.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace wux_test {

namespace fs = std::filesystem;

inline std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A parameter file as the program writes it: the eight number texts (each with its sign
// position and trailing blank, " .25 ") in print zones of 14 columns, then CR LF.
inline std::string parameter_line(std::initializer_list<std::string> texts) {
  std::string line;
  std::size_t i = 0;
  for (const auto& t : texts) {
    line += t;
    if (++i < texts.size()) line += std::string(14 - line.size() % 14, ' ');
  }
  return line + "\r\n";
}

// The parameter file that the shipped example holds: 0.25, 10, 0.05, 5, 0.125, 0, 0, 0.
inline const std::string kExampleParameters =
    parameter_line({" .25 ", " 10 ", " .05 ", " 5 ", " .125 ", " 0 ", " 0 ", " 0 "});

// An expected G-code file kept under tests/expected.
inline std::string expected_file(const std::string& name) {
  return read_file(fs::path(WUX_EXPECTED_DIR) / name);
}

struct RunResult {
  int exit_status = -1;  // the exit code, or 128 + the signal that ended the run
  std::string screen;    // everything written to standard output
};

// A temporary directory of its own, removed again when the test is done.
class RunDir {
 public:
  RunDir() {
    std::string tmpl = (fs::temp_directory_path() / "wux-run-XXXXXX").string();
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~RunDir() {
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  RunDir(const RunDir&) = delete;
  RunDir& operator=(const RunDir&) = delete;

  const fs::path& path() const { return path_; }
  fs::path operator/(const std::string& name) const { return path_ / name; }

  void write(const std::string& name, const std::string& bytes) const {
    write_file(path_ / name, bytes);
  }
  std::string read(const std::string& name) const { return read_file(path_ / name); }
  void write_parameters(const std::string& bytes = kExampleParameters) const {
    write("WUXPARAM.PAR", bytes);
  }

  // Runs wux here with the given standard input. before_exec runs in the child (limits, say).
  RunResult run(const std::string& input,
                const std::function<void()>& before_exec = nullptr) const {
    fs::path in_path = path_ / ".stdin";
    fs::path out_path = path_ / ".stdout";
    write_file(in_path, input);
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
      int in = ::open(in_path.c_str(), O_RDONLY);
      int out = ::open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (in < 0 || out < 0 || ::chdir(path_.c_str()) != 0) ::_exit(125);
      ::dup2(in, 0);
      ::dup2(out, 1);
      ::close(in);
      ::close(out);
      if (before_exec) before_exec();
      ::execl(WUX_BINARY, "wux", static_cast<char*>(nullptr));
      ::_exit(126);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    RunResult result;
    result.exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.screen = read_file(out_path);
    fs::remove(in_path);
    fs::remove(out_path);
    return result;
  }

 private:
  fs::path path_;
};

// Lines as a script types them: each ended by LF.
inline std::string answers(std::initializer_list<std::string> lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

// File lines joined with CR LF, each ended by it.
inline std::string crlf(std::initializer_list<std::string> lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

}  // namespace wux_test
