// Canned cycles read back as the moves they make: a drilling file whose rapid and feed lengths,
// depth and pauses are worked out by hand, and the words a cycle cannot go without.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "readback/reading/gcode_reader.h"
#include "readback/summary/toolpath_summary.h"

namespace wux::readback {
namespace {

ToolpathSummary summarise(const std::string& text, std::vector<std::string>* codes = nullptr) {
  std::istringstream in(text);
  GcodeReader reader(in);
  SummaryBuilder builder;
  while (reader.next()) {
    builder.observe(reader.line(), reader.state());
    if (codes)
      for (const Diagnostic& d : reader.line().findings)
        codes->push_back(std::to_string(d.line) + ":" + d.code());
  }
  return builder.summary();
}

// Line by line, at rapid and at feed (inch):
//   5  G81 to (1,0), G99 back to R .1:  rapid 1 + .9 + .6 = 2.5   feed .6
//   6  G82 to (2,0), .5 s at the bottom: rapid 1 + .6 = 1.6       feed .6
//   7  up to Z.5:                        rapid .4
//   8  G83 pecks of .2 from R .1 to -.4, G98 back to .5:
//      rapid 1 + .4 | feed .2, up .2 | down to -.09 .19, feed .21, up .4 |
//      down to -.29 .39, feed .11, up .5 | to .5 .4  = rapid 3.48  feed .52
//   9  to (3,1):                         rapid 1
//   10 G91 G81 twice 1 along X, R .4 below .5, Z .6 below R:
//      rapid 1 + .4 + .6 + 1 + .6 = 3.6   feed 1.2
TEST(CannedCycles, DrillingFileLengthsWorkedByHand) {
  std::vector<std::string> codes;
  ToolpathSummary s = summarise(
      "G20 G90\n"
      "G00 X0 Y0 Z1\n"
      "F10\n"
      "M3\n"
      "G99 G81 X1 Y0 R.1 Z-.5\n"
      "G82 X2 R.1 Z-.5 P.5\n"
      "G00 Z.5\n"
      "G98 G83 X3 Y0 R.1 Z-.4 Q.2\n"
      "G00 X3 Y1\n"
      "G91 G99 G81 X1 R-.4 Z-.6 L2\n"
      "G80 G90\n"
      "M30\n",
      &codes);
  EXPECT_TRUE(codes.empty());
  EXPECT_EQ(s.lines, 12u);
  EXPECT_NEAR(s.rapid_length, 2.5 + 1.6 + 0.4 + 3.48 + 1 + 3.6, 1e-9);
  EXPECT_NEAR(s.feed_length, 0.6 + 0.6 + 0.52 + 1.2, 1e-9);
  EXPECT_NEAR(s.feed_minutes, (0.6 + 0.6 + 0.52 + 1.2) / 10, 1e-9);
  EXPECT_DOUBLE_EQ(s.dwell_seconds, 0.5);
  ASSERT_TRUE(s.deepest);
  EXPECT_DOUBLE_EQ(*s.deepest, -0.5);
  EXPECT_DOUBLE_EQ(s.x.high, 5);
  EXPECT_DOUBLE_EQ(s.z.high, 1);
}

// G73 from Z1, R .1 to -.5 by pecks of .2, backing off .01 after each but the last, G98 back
// to 1: rapid 1 (to X1) + .9 (down to R) + .01 + .01 (the back-offs) + .6 (up to R) + .9 (up
// to 1) = 3.42; feed .2 + .21 + .21 = .62, the same moves as the interpreter makes.
TEST(CannedCycles, ChipBreakingPecksWorkedByHand) {
  std::vector<std::string> codes;
  ToolpathSummary s =
      summarise("G20\nG00 X0 Y0 Z1\nF10\nG98 G73 X1 R.1 Z-.5 Q.2\nG80\nM30\n", &codes);
  EXPECT_TRUE(codes.empty());
  EXPECT_NEAR(s.rapid_length, 3.42, 1e-9);
  EXPECT_NEAR(s.feed_length, 0.62, 1e-9);
  ASSERT_TRUE(s.deepest);
  EXPECT_DOUBLE_EQ(*s.deepest, -0.5);
}

TEST(CannedCycles, WordsACycleCannotGoWithout) {
  struct Case {
    const char* text;
    std::vector<std::string> codes;
  };
  const Case cases[] = {
      {"G00 X0 Y0 Z1\nG81 X1 Z-1\n", {"2:cycle-without-r"}},
      {"G00 X0 Y0 Z1\nG81 X1 R.1\n", {"2:cycle-without-r"}},
      {"G00 X0 Y0 Z1\nG81 X1 R-.5 Z.1\n", {"2:cycle-without-r"}},
      {"G00 X0 Y0 Z1\nG82 X1 R.1 Z-1\n", {"2:cycle-without-pause"}},
      {"G00 X0 Y0 Z1\nG83 X1 R.1 Z-1\nG83 X1 R.1 Z-1 Q0\n",
       {"2:cycle-without-peck", "3:cycle-without-peck"}},
      {"G00 X0 Y0 Z1\nG83 X1 R.1 Z-1 Q.0000001\n", {"2:loop-bound"}},
      {"G00 X0 Y0 Z1\nG81 X1 R.1 Z-1 L0\nG80 X1\n", {"2:number-out-of-range", "3:axes-without-motion"}},
      {"F1\nG00 X0 Y0 Z1\nG84 X1 R.1 Z-1\nG86 X1 R.1 Z-1 P0\nM3\nG86 X1 R.1 Z-1 P0\n",
       {"3:cycle-without-spindle", "4:cycle-without-spindle"}},
      {"G00 X0 Y0 Z1\nG81 X1 R.1 Z-1\nF1\nG81 X1 R.1 Z-1\nF0\nX2\n",
       {"2:zero-feed", "6:zero-feed"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> codes;
    summarise(c.text, &codes);
    EXPECT_EQ(codes, c.codes);
  }
}

}  // namespace
}  // namespace wux::readback
