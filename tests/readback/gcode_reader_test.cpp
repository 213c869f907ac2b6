// The reader on its own: where each line leaves the tool, read the way a controller reads.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>

#include "readback/reading/gcode_reader.h"
#include "readback/reading/move_geometry.h"

namespace wux::readback {
namespace {

// The move of the last line of text that makes one.
std::optional<Move> last_move(const std::string& text) {
  std::istringstream in(text);
  GcodeReader reader(in);
  std::optional<Move> move;
  // Each later move overwrites the one before, so set-up lines serve only to bring the tool to its
  // start. Text that makes no move gives back an empty optional.
  while (reader.next())
    if (reader.line().move) move = reader.line().move;
  return move;
}

TEST(GcodeReader, WhereEachFileLeavesTheTool) {
  struct Case {
    const char* note;
    std::string text;
    double x, y, z;
  };
  // In the G91 row 1 + 0.5 and 1 - 0.25 give X1.5 Y0.75; the G90 line then sets Z to -1 and names
  // neither X nor Y, so both stay.
  const Case cases[] = {
      {"blanks between a letter and its number, and inside it", "G01 X 2  Y 1.188 0 Z - .5 F1\n", 2,
       1.188, -0.5},
      {"lower case, CR LF, a leading N number and comments", "n5 g1 x1 (A) y2 z3 f1\r\n", 1, 2, 3},
      {"the motion stays in effect", "G01 X1 Y1 Z0 F1\nX2\n", 2, 1, 0},
      {"G91 adds to where the tool stands, G90 sets again",
       "G01 X1 Y1 Z1 F1\nG91 X.5 Y-.25\nG90 Z-1\n", 1.5, 0.75, -1},
      {"a refused line leaves the tool where it was", "G01 X1 Y1 Z1 F1\nG01 X5 Q2\n", 1, 1, 1},
      {"a semicolon comment ends the words", "G01 X1 Y2 Z3 F1 ; X9\n", 1, 2, 3},
      {"the last line needs no line end", "G01 X1 Y2 Z3 F1", 1, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    std::optional<Move> move = last_move(c.text);
    // A failed ASSERT leaves the test before the optional is read through, so the rows after it
    // are not run.
    ASSERT_TRUE(move);
    EXPECT_DOUBLE_EQ(move->to.x, c.x);
    EXPECT_DOUBLE_EQ(move->to.y, c.y);
    EXPECT_DOUBLE_EQ(move->to.z, c.z);
  }
}

TEST(GcodeReader, AxesNotYetNamedAreNotKnown) {
  std::optional<Move> move = last_move("G01 Z.1 F10\n");
  ASSERT_TRUE(move);
  // NaN stands for an unknown axis, and as it is unequal even to itself, isnan has to do the
  // check.
  EXPECT_TRUE(std::isnan(move->from.x));
  EXPECT_TRUE(std::isnan(move->to.x));
  EXPECT_DOUBLE_EQ(move->to.z, 0.1);
  EXPECT_DOUBLE_EQ(move->feed, 10);
}

TEST(GcodeReader, ArcCentresFromIJAndFromR) {
  struct Case {
    const char* note;
    std::string text;
    double cx, cy, sweep;  // sweep in half turns, negative clockwise
  };
  // In the last row two circles of radius 1 pass through (0, 0) and (1, 1), centred on (1, 0) and
  // (0, 1). Counter-clockwise the first takes 270 degrees and the second 90, so R-1 must pick (1,
  // 0) and 1.5 half turns.
  const Case cases[] = {
      {"I and J count from the start", "G01 X0 Y2 F1\nG02 X0 Y0 J-1\n", 0, 1, -1},
      {"a missing offset is 0", "G01 X1 Y0 F1\nG03 X-1 Y0 I-1\n", 0, 0, 1},
      {"an end at the start's angle is a full circle", "G01 X2 Y1.1875 F1\nG02 X2 Y1.188 J-.188\n",
       2, 0.9995, -2},
      {"R above 0: the short way round", "G01 X0 Y0 F1\nG02 X2 Y0 R1\n", 1, 0, -1},
      {"R below 0: the long way round", "G01 X0 Y0 F1\nG03 X1 Y1 R-1\n", 1, 0, 1.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    std::optional<Move> move = last_move(c.text);
    ASSERT_TRUE(move);
    EXPECT_NEAR(move->centre_x, c.cx, 1e-12);
    EXPECT_NEAR(move->centre_y, c.cy, 1e-12);
    EXPECT_NEAR(arc_sweep(*move) / std::numbers::pi, c.sweep, 1e-9);
  }
}

TEST(GcodeReader, ModalStateFromLineToLine) {
  // state() and line() tell of the line just read, so each check must stay between its own two
  // next() calls.
  std::istringstream in("G21 M3\nG01 X1 Y1 F100\nM5\nM30\nG01 X2\n");
  GcodeReader reader(in);
  ASSERT_TRUE(reader.next());
  EXPECT_TRUE(reader.state().millimetres);
  EXPECT_TRUE(reader.state().spindle_on);
  ASSERT_TRUE(reader.next());
  // M3 stood on the line before, so the move takes the spindle state in force.
  EXPECT_TRUE(reader.line().move->spindle_on);
  EXPECT_DOUBLE_EQ(reader.line().move->feed, 100);
  ASSERT_TRUE(reader.next());
  EXPECT_FALSE(reader.state().spindle_on);
  ASSERT_TRUE(reader.next());
  EXPECT_TRUE(reader.line().ends_program);
  ASSERT_TRUE(reader.next());
  // Reading goes on past M30: the line is still returned, but flagged, and its G01 X2 makes no
  // move.
  EXPECT_TRUE(reader.line().after_end);
  EXPECT_FALSE(reader.line().move);
  EXPECT_FALSE(reader.next());
}

}  // namespace
}  // namespace wux::readback
