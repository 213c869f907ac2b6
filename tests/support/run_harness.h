// Whole runs of the built program: a fresh temporary directory, answers fed to standard input
// through a file, the screen captured from standard output, and the exit status.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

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

// In a child: runs the built program with args; does not come back.
[[noreturn]] inline void exec_wux(const std::vector<std::string>& args = {}) {
  std::vector<char*> argv{const_cast<char*>("wux")};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(WUX_BINARY, argv.data());
  ::_exit(126);
}

// Waits for the child pid to end: its exit code, or 128 + the signal that ended it.
inline int wait_exit_status(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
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

  // Runs wux here with the given standard input and arguments. before_exec runs in the child
  // (limits, say).
  RunResult run(const std::string& input, const std::function<void()>& before_exec = nullptr,
                const std::vector<std::string>& args = {}) const {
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
      exec_wux(args);
    }
    RunResult result;
    result.exit_status = wait_exit_status(pid);
    result.screen = read_file(out_path);
    fs::remove(in_path);
    fs::remove(out_path);
    return result;
  }

 private:
  fs::path path_;
};

// A run fed through a pipe that the test keeps open: answers are typed while the run waits, the
// screen is read as it comes (through a pipe too, so a file-size limit set in before_exec does not
// reach it), and the run can be signalled at a point of the dialogue.
class PipedRun {
 public:
  explicit PipedRun(const RunDir& dir, const std::function<void()>& before_exec = nullptr,
                    const std::vector<std::string>& args = {}) {
    // A run that has ended must not take the test down when an answer is typed to it.
    ::signal(SIGPIPE, SIG_IGN);
    int in[2], out[2];
    if (::pipe2(in, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (::pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    pid_ = ::fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      ::signal(SIGPIPE, SIG_DFL);
      if (::chdir(dir.path().c_str()) != 0) ::_exit(125);
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      if (before_exec) before_exec();
      exec_wux(args);
    }
    ::close(in[0]);
    ::close(out[1]);
    to_run_ = in[1];
    from_run_ = out[0];
  }
  ~PipedRun() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      reap();
    }
    close_fd(to_run_);
    close_fd(from_run_);
  }
  PipedRun(const PipedRun&) = delete;
  PipedRun& operator=(const PipedRun&) = delete;

  // Types bytes on the run's standard input; false once the run no longer reads it.
  bool type(const std::string& bytes) {
    std::string_view rest = bytes;
    while (!rest.empty()) {
      ssize_t n = ::write(to_run_, rest.data(), rest.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      rest.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }

  // Reads the screen until text appears after what earlier waits have found; false when the
  // screen ends or the time runs out first.
  bool wait_for(const std::string& text,
                std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      std::size_t at = screen_.find(text, found_);
      if (at != std::string::npos) {
        found_ = at + text.size();
        return true;
      }
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || !read_some(static_cast<int>(left.count()))) return false;
    }
  }

  void send_signal(int sig) { ::kill(pid_, sig); }

  // Ends the input, reads the rest of the screen and waits for the run to end.
  RunResult finish() {
    close_fd(to_run_);
    while (read_some(-1)) {
    }
    RunResult result;
    result.exit_status = reap();
    result.screen = screen_;
    return result;
  }

  const std::string& screen() const { return screen_; }

 private:
  static void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }

  // One read of the screen, waiting up to timeout_ms (-1: no limit); false at its end or timeout.
  bool read_some(int timeout_ms) {
    if (from_run_ < 0) return false;
    pollfd p{from_run_, POLLIN, 0};
    int ready = ::poll(&p, 1, timeout_ms);
    if (ready < 0 && errno == EINTR) return true;
    if (ready <= 0) return false;
    char buf[4096];
    ssize_t n = ::read(from_run_, buf, sizeof buf);
    if (n < 0 && errno == EINTR) return true;
    if (n <= 0) {
      close_fd(from_run_);
      return false;
    }
    screen_.append(buf, static_cast<std::size_t>(n));
    return true;
  }

  int reap() {
    int status = 0;
    pid_t pid = pid_;
    pid_ = -1;
    while (::waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

  pid_t pid_ = -1;
  int to_run_ = -1;
  int from_run_ = -1;
  std::string screen_;
  std::size_t found_ = 0;
};

// Lines as a script types them: each ended by LF.
inline std::string answers(std::initializer_list<std::string> lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

inline bool contains(const std::string& haystack, const std::string& needle) {
  return haystack.find(needle) != std::string::npos;
}

// How often needle stands in haystack (overlaps counted).
inline std::size_t occurrences(const std::string& haystack, const std::string& needle) {
  std::size_t count = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos;
       at = haystack.find(needle, at + 1))
    ++count;
  return count;
}

// File lines joined with CR LF, each ended by it.
inline std::string crlf(std::initializer_list<std::string> lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// The two header lines of an output file written today.
inline std::string header(const std::string& output_name) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[16];
  std::strftime(date, sizeof date, "%m-%d-%Y", &local);
  return crlf({"(" + output_name + ")", std::string("(") + date + ")"});
}

}  // namespace wux_test
