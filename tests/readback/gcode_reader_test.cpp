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
  const Case cases[] = {
      {"blanks between a letter and its number, and inside it", "G01 X 2  Y 1.188 0 Z - .5 F1\n", 2,
       1.188, -0.5},
      {"lower case, CR LF, a leading N number and comments", "n5 g1 x1 (A) y2 z3 f1\r\n", 1, 2, 3},
      {"the motion stays in effect", "G01 X1 Y1 Z0 F1\nX2\n", 2, 1, 0},
      {"G91 adds to where the tool stands, G90 sets again",
       "G01 X1 Y1 Z1 F1\nG91 X.5 Y-.25\nG90 Z-1\n", 1.5, 0.75, -1},
      {"a refused line leaves the tool where it was", "G01 X1 Y1 Z1 F1\nG01 X5 U2\n", 1, 1, 1},
      {"a semicolon comment ends the words", "G01 X1 Y2 Z3 F1 ; X9\n", 1, 2, 3},
      {"the last line needs no line end", "G01 X1 Y2 Z3 F1", 1, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    std::optional<Move> move = last_move(c.text);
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

namespace wux::readback {
namespace {

// The first refusal of a program, as the line and its rule; none when it is read whole.
std::optional<std::pair<std::uint64_t, Rule>> first_refusal(const std::string& text) {
  std::istringstream in(text);
  GcodeReader reader(in);
  while (reader.next())
    if (reader.line().refused)
      return std::pair{reader.line().number, reader.line().findings[0].rule};
  return std::nullopt;
}

// Whether a word is read on its line is the table's: the words each code of the line reads, and
// those of the motion its axis words are read by (its own, else the one in effect, but only on a
// line that names an axis). Each verdict here is rs274's on the same lines.
TEST(GcodeReader, WordsReadAsTheCodesOfTheLineReadThem) {
  struct Case {
    const char* note;
    std::string text;
    std::optional<std::pair<std::uint64_t, Rule>> refusal;
  };
  const std::string start = "G20 G00 X0 Y0 Z0 F10 S1000 M3\n";
  const Case cases[] = {
      {"a full circle's P is its turns", start + "G02 J.5 P2\nM2\n", std::nullopt},
      {"and a full circle's P0 is no number of turns", start + "G02 J.5 P0\nM2\n",
       std::pair{2ull, Rule::arc_turns_not_whole}},
      {"an arc's P of a half turn", start + "G02 X1 Y0 I.5 P1.5\nM2\n",
       std::pair{2ull, Rule::arc_turns_not_whole}},
      {"M62 sets an output by P, and reads no Q", start + "M62 P1 Q2\nM2\n",
       std::pair{2ull, Rule::word_not_used}},
      {"M66 waits by P and L", start + "M66 P1 L0\nM2\n", std::nullopt},
      {"M67 and M68 set an analog output by E and Q, and read no P",
       start + "M67 E0 Q2\nM68 E0 Q2 P1\nM2\n", std::pair{3ull, Rule::word_not_used}},
      {"a G05.2 control point reads L",
       start + "G05.2 X1 Y0 L3\nX1 Y1 P1 L2\nX2 Y1 P1\nG05.3\nM2\n", std::nullopt},
      {"a canned cycle reads P on a line that drills", start + "G82 X1 Y1 Z-1 R1 P1\nX2 P2\nM2\n",
       std::nullopt},
      {"but not on a line without an axis word", start + "G82 X1 Y1 Z-1 R1 P1\nP2\nM2\n",
       std::pair{3ull, Rule::word_not_used}},
      {"nor Q", start + "G83 X1 Y1 Z-1 R1 Q.1\nQ2\nM2\n", std::pair{3ull, Rule::word_not_used}},
      {"nor L", start + "G81 X1 Y1 Z-1 R1\nL2\nM2\n", std::pair{3ull, Rule::word_not_used}},
      {"G28 takes the axis words, and the arc in effect reads none of them",
       start + "G02 X1 Y0 I.5\nG28 X1 P1\nM2\n", std::pair{3ull, Rule::word_not_used}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    EXPECT_EQ(first_refusal(c.text), c.refusal);
  }
}

}  // namespace
}  // namespace wux::readback
