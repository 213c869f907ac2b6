// Feature sessions in memory: PART1 as the output name, a parameter file, the typed answers and
// 0 to quit, on a MemoryHost; the whole file such a session writes around a feature's lines, the
// summary line, and the places where the output file's writes began (for faults on cue).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/feature_runs.h"
#include "support/memory_session.h"

namespace wux_test {

inline const std::string kOutputPath = "/work/PART1.TXT";
inline const std::string kParameterPath = "/work/WUXPARAM.PAR";

// What the screen shows around a feature: the chosen menu line, and the main menu shown again.
inline const std::string kChosen = "         CHOOSE 0-9? \n\n";
inline const std::string kMenuAgain = "\n\n\n          WUX VERSION  2.4 \n";
inline const std::string kDepthPrompts =
    "        ENTER START DEPTH ? \n"
    "        ENTER FINISH DEPTH ? \n";
inline const std::string kCheckingDepth = "         CHECKING DEPTH\n";

// The last check of feature n's depth loop, and the main menu after it.
inline std::string finished_feature(int n) {
  return kCheckingDepth + "         FINISHED CREATING CODE FOR FEATURE " + std::to_string(n) +
         " \n" + kMenuAgain;
}

// Runs PART1, the typed answers (after the output name, without the final 0) and 0, with the
// given parameter file, on host as it has been set up.
inline SessionResult run_feature(MemoryHost& host, const std::string& parameters,
                                 const std::vector<std::string>& typed) {
  host.put(kParameterPath, parameters);
  return run_in_memory(host, typed_lines(typed));
}

// Lines joined with CR LF, each ended by it.
inline std::string crlf_lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\r\n";
  return s;
}

// The file of a session that cut one or more features (their lines given) and quit with end
// position 0.
inline std::string session_file(const std::vector<std::string>& feature_lines) {
  return crlf({"(PART1.TXT)", kMemoryDateLine}) + crlf_lines(feature_lines) +
         crlf({"M5", "G00 X0 Y0", "M30"});
}

// The file of a session whose features wrote nothing.
inline std::string untouched_file() { return session_file({}); }

// The summary line for a count below ten million.
inline std::string summary_line(std::size_t lines) {
  return "\n         " + std::to_string(lines) + "  LINES WRITTEN TO PART1.TXT\n";
}

// The screen of a run that an error stopped: the report's line, and neither the summary nor a
// main menu after it.
inline void expect_report(const SessionResult& r, const std::string& error) {
  EXPECT_EQ(r.exit_status, 1);
  std::size_t at = r.screen.find("\n" + error + " in module WUXV2    at address ");
  ASSERT_NE(at, std::string::npos) << r.screen;
  EXPECT_FALSE(contains(r.screen.substr(at), "WUX VERSION")) << r.screen;
  EXPECT_FALSE(contains(r.screen, "LINES WRITTEN")) << r.screen;
}

// A write of the output file: its number among the session's writes (counted from 0, the
// header's write first) and where in the file it began.
struct WriteAt {
  int index = -1;
  std::size_t offset = 0;
};

// The n-th write (counted from 0) of a finished session's output file whose text begins with
// line_start. The session must have written no other file: the host counts every file's writes.
inline WriteAt write_beginning(const MemoryHost& host, const std::string& line_start, int n = 0) {
  const std::string file = host.contents(kOutputPath);
  std::size_t offset = 0;
  int index = 0;
  for (long long size : host.write_sizes()) {
    if (file.compare(offset, line_start.size(), line_start) == 0 && n-- == 0)
      return {index, offset};
    offset += static_cast<std::size_t>(size);
    ++index;
  }
  ADD_FAILURE() << "no write begins with " << line_start << " in\n" << file;
  return {};
}

}  // namespace wux_test
