// Shared by the read-back tests: a run of `wux check` or `wux view` in this process, and the
// findings it reports (runs of the built program go through run_command).
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cctype>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "readback/commands/readback_commands.h"
#include "support/command_run.h"
#include "support/run_harness.h"

namespace wux_test {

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

// A command line of wux check or wux view, the status it ends with and a text it shows.
struct CommandCase {
  std::vector<std::string> words;  // as typed after "wux"
  int status;
  std::string says;                // in standard output or standard error
};

// Runs each case in this process and holds it to its status and its text.
inline void expect_commands(const std::vector<CommandCase>& cases) {
  for (const CommandCase& c : cases) {
    std::string typed;
    for (const std::string& w : c.words) typed += w + " ";
    SCOPED_TRACE(typed + "-> " + c.says);
    CommandResult r = run_in_process(c.words);
    EXPECT_EQ(r.exit_status, c.status) << r.out << r.err;
    EXPECT_TRUE(contains(r.out + r.err, c.says)) << r.out << r.err;
  }
}

// Runs the built program as run_command does, but a run that does not end by itself within
// seconds is stopped (status 128 + SIGXCPU or SIGALRM), so that a hang fails the test instead of
// holding up the suite. also runs in the child before the program starts.
inline CommandResult run_bounded(const RunDir& dir, const std::vector<std::string>& words,
                                 unsigned seconds = 60,
                                 const std::function<void()>& also = nullptr) {
  return run_command(dir, words, "", [&] {
    rlimit cpu{seconds, seconds};
    ::setrlimit(RLIMIT_CPU, &cpu);
    ::alarm(seconds);
    if (also) also();
  });
}

// The lines of text that hold "error:" or "warning:", in order, each without its column
// ("T.NC:3:1: error: ..." as "T.NC:3: error: ..."): the tests of the column hold it apart.
inline std::vector<std::string> findings(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::size_t at = line.find(": error: ");
    if (at == std::string::npos) at = line.find(": warning: ");
    if (at == std::string::npos) continue;
    // FILE:LINE:COLUMN: the digits after the last colon before the severity.
    std::size_t colon = line.rfind(':', at - 1);
    if (colon != std::string::npos && colon + 1 < at &&
        line.find_first_not_of("0123456789", colon + 1) == at && colon > 0 &&
        line.rfind(':', colon - 1) != std::string::npos &&
        std::isdigit(static_cast<unsigned char>(line[colon - 1])))
      line.erase(colon, at - colon);
    lines.push_back(line);
  }
  return lines;
}

// A small G-code file, the findings wux check reports on it and the status it ends with.
struct FileCase {
  const char* what;
  std::string file;                   // the G-code file's bytes
  std::vector<std::string> findings;  // expected, each after the file's name
  int status;
};

// Writes each case's file as T.NC in dir and runs `wux check`, the words given before the file's
// name, in this process: exactly the findings and the status expected. With named, the report
// also names the file in its summary.
inline void expect_findings(const RunDir& dir, std::span<const FileCase> cases,
                            const std::vector<std::string>& words, bool named = false) {
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string path = (dir / "T.NC").string();
    dir.write("T.NC", c.file);
    std::vector<std::string> typed = words;
    typed.push_back(path);
    CommandResult r = run_in_process(typed);
    std::vector<std::string> expected;
    for (const std::string& f : c.findings) expected.push_back(path + f);
    EXPECT_EQ(findings(r.out), expected) << r.out;
    EXPECT_EQ(r.exit_status, c.status) << r.out;
    if (named) {
      EXPECT_TRUE(contains(r.out, path + ": ")) << r.out;
    }
  }
}

}  // namespace wux_test
