// The summary's line count: plain_number of the single-precision count up to 2^24, the exact
// whole count in the same form beyond it, where the float no longer grows.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

#include "dialogue/run_state.h"

namespace wux {
namespace {

struct Counted {
  std::uint64_t lines;
  const char* text;
};

class LineCount : public ::testing::Test {
 protected:
  // Both counts set to `lines` lines already written.
  void start_at(std::uint64_t lines) {
    state.lines_written = static_cast<float>(lines);
    state.line_total = lines;
  }

  std::istringstream in;
  StreamConsole console{in, Screen([](std::string_view) {}, false)};
  RunState state{console};
};

TEST_F(LineCount, CountsEveryLineAndStaysExactPastTheFloat) {
  const Counted counted[] = {
      {16777213, " 1.677721E+07 "},
      {16777214, " 1.677721E+07 "},
      {16777215, " 1.677722E+07 "},
      {16777216, " 1.677722E+07 "},  // 2^24: the float still holds the count
      {16777217, " 16777217 "},      // the float stays at 2^24 from here on
      {16777218, " 16777218 "},
      {16777219, " 16777219 "},
  };
  start_at(16777212);
  for (const Counted& c : counted) {
    count_line_written(state);
    EXPECT_EQ(state.line_total, c.lines);
    EXPECT_EQ(lines_written_text(state), c.text) << c.lines;
  }
  EXPECT_EQ(state.lines_written, 16777216.0f);  // the single-precision count as it stands
}

TEST_F(LineCount, BelowTheLimitTheTextIsThePlainNumber) {
  const Counted counted[] = {
      {5, " 5 "},
      {1000000, " 1000000 "},
      {9999999, " 9999999 "},
      {10000000, " 1E+07 "},
      {12345678, " 1.234568E+07 "},
  };
  for (const Counted& c : counted) {
    start_at(c.lines - 1);
    count_line_written(state);
    EXPECT_EQ(lines_written_text(state), c.text) << c.lines;
  }
}

TEST_F(LineCount, AFarLongerRun) {
  start_at(16777216);
  state.line_total = 17879930;
  count_line_written(state);
  EXPECT_EQ(lines_written_text(state), " 17879931 ");
}

}  // namespace
}  // namespace wux
