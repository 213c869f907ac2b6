// A line is checked whole before it acts: a refused line leaves nothing of itself behind, not
// even what would have lasted beyond it (a stored point, a saved modal state, a NURBS block's
// control point), and the lines after it read as if it had not been there.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "readback/reading/gcode_reader.h"

namespace wux::readback {
namespace {

struct Read {
  std::vector<Rule> refusals;   // the rule of each refused line's first finding, in order
  std::optional<Move> last;     // the last move made (the second of G28 or G30 if it has one)
  std::size_t moves = 0;        // every move made
};

Read read_all(const std::string& text) {
  std::istringstream in(text);
  GcodeReader reader(in);
  Read read;
  while (reader.next()) {
    const ReadLine& line = reader.line();
    if (line.refused) read.refusals.push_back(line.findings.front().rule);
    for_each_move(line, [&](const Move& move) {
      read.last = move;
      ++read.moves;
    });
  }
  return read;
}

TEST(CheckThenAct, ARefusedLineLeavesNothingThatLasts) {
  struct Case {
    const char* note;
    std::string refused;  // a program whose second line is refused after its codes were read
    std::string clean;    // the same program without that line
  };
  const Case cases[] = {
      {"G28.1 refused for a word it does not read: G28 goes where it went before",
       "G20 G00 X1 Y2 Z3\nG28.1 Q1\nG00 X0 Y0 Z0\nG28\nM30\n",
       "G20 G00 X1 Y2 Z3\nG00 X0 Y0 Z0\nG28\nM30\n"},
      {"M70 refused for a word it does not read: there is no state for M72 to bring back",
       "G20\nM70 Q1\nG21\nM72\nM30\n", "G20\nG21\nM72\nM30\n"},
      {"a control point of G05.2 refused: the curve is made of the other points",
       "G20 G00 X0 Y0 Z0\nG05.2 X1 Y0 L2 F10\nX2 Y2 P1 M98\nX1 Y1 P1\nG05.3\nM30\n",
       "G20 G00 X0 Y0 Z0\nG05.2 X1 Y0 L2 F10\nX1 Y1 P1\nG05.3\nM30\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    Read refused = read_all(c.refused);
    Read clean = read_all(c.clean);
    ASSERT_FALSE(refused.refusals.empty());
    refused.refusals.erase(refused.refusals.begin());
    EXPECT_EQ(refused.refusals, clean.refusals);
    EXPECT_EQ(refused.moves, clean.moves);
    ASSERT_EQ(refused.last.has_value(), clean.last.has_value());
    if (clean.last) {
      EXPECT_DOUBLE_EQ(refused.last->to.x, clean.last->to.x);
      EXPECT_DOUBLE_EQ(refused.last->to.y, clean.last->to.y);
      EXPECT_DOUBLE_EQ(refused.last->to.z, clean.last->to.z);
    }
  }
}

}  // namespace
}  // namespace wux::readback
