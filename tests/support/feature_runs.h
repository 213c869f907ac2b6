// Whole runs that cut one or more features into PART1.TXT and quit: the parameters, the typed
// answers and the expected file under tests/expected (its date line as the placeholder).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/expected_gcode.h"
#include "support/run_harness.h"

namespace wux_test {

// A parameter file with the given tool diameter, vertical increment, horizontal feed and radial
// increment (their number texts); vertical feed 10, home (0, 0), end position 0.
inline std::string tool_parameters(const std::string& tool, const std::string& vertical,
                                   const std::string& feed, const std::string& radial) {
  return parameter_line({tool, " 10 ", vertical, feed, radial, " 0 ", " 0 ", " 0 "});
}

// The tool most feature runs use: diameter 0.25, vertical and radial increments 0.125, feed 5.
inline const std::string kQuarterTool = tool_parameters(" .25 ", " .125 ", " 5 ", " .125 ");

struct FeatureRun {
  std::string expected;            // file under tests/expected
  std::string parameters;          // WUXPARAM.PAR
  std::vector<std::string> typed;  // after the output name, up to and without the final 0
};

inline std::string typed_lines(const std::vector<std::string>& typed) {
  std::string s = "PART1\n";
  for (const auto& line : typed) s += line + "\n";
  return s + "0\n";
}

inline RunResult run_limited(const RunDir& dir, const std::vector<std::string>& typed) {
  return dir.run(typed_lines(typed), limit_endless_run);
}

// Runs the case, compares the whole output file and the summary's line count, and returns the
// screen for further checks.
inline std::string check_feature_run(const FeatureRun& c) {
  SCOPED_TRACE(c.expected);
  RunDir dir;
  dir.write_parameters(c.parameters);
  RunResult r = run_limited(dir, c.typed);
  EXPECT_EQ(r.exit_status, 0) << r.screen;
  std::string expected = expected_file(c.expected);
  EXPECT_EQ(with_date_placeholder(dir.read("PART1.TXT")), expected);
  std::string summary =
      "\n         " + std::to_string(line_count(expected)) + "  LINES WRITTEN TO PART1.TXT\n";
  EXPECT_NE(r.screen.find(summary), std::string::npos) << r.screen;
  return r.screen;
}

// Runs the case as check_feature_run does, and the screen must show the text (a dialogue, the
// depth steps) somewhere.
inline void check_feature_screen(const FeatureRun& c, const std::string& shown) {
  std::string screen = check_feature_run(c);
  EXPECT_TRUE(contains(screen, shown)) << screen;
}

}  // namespace wux_test
