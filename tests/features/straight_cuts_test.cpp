// The straight cuts (main-menu choices 2, 3 and 4) in memory: a vertical line cut to and fro in
// three passes, each kind's dialogue and the coordinate it copies, the refusal of a depth loop
// that would never end, and a disk that fills in the middle of a pass.
#include <gtest/gtest.h>

#include "support/feature_session.h"

namespace wux_test {
namespace {

// Tool 0.25, vertical increment 0.1, feed 12.5 (too wide for "#.###"), radial increment 0.125.
const std::string kLineTool = tool_parameters(" .25 ", " .1 ", " 12.5 ", " .125 ");
// Vertical line from (0.5, 1) to Y 3, depths 0.1 and 0.3.
const std::vector<std::string> kVertical = {"3", ".5,1", "3", ".1", ".3"};

// The first depth -0.2; the full step lands on -0.3 in single precision, just below -0.3, and
// the cut to four decimals takes it down to -0.3001; the partial step then goes back up to the
// finish depth: three passes, the last one ending at the finish point.
TEST(StraightCutsInMemory, VerticalLineInThreePassesToAndFro) {
  MemoryHost host;
  SessionResult r = run_feature(host, kLineTool, kVertical);
  ASSERT_EQ(r.exit_status, 0) << r.screen;
  const std::string expected = session_file({
      "(THIS IS FEATURE #  1 )",
      "(THIS FEATURE IS A VERTICAL LINE)",
      "(STARTING AT X,Y = 0.500,1.000)",
      "(FINISHING AT X,Y = 0.500,3.000)",
      "(START DEPTH = -.100)",
      "(FINISH DEPTH =-.300)",
      "(DEPTH INCREMENT =  .1 )",
      "G01 X0.500 Y 1.000 F10",
      "M3",
      "G01 Z 0 F10",
      "G01 Z-.200 F1",
      "G01 X 0.500 Y 3.000 F%12.500",
      "(FULL DEPTH INCREMENT)",
      "(NEW DEPTH IS-.300 )",
      "G01 Z -.300 F1",
      "G01 X 0.500 Y 1.000 F%12.500",
      "(PARTIAL DEPTH INCREMENT)",
      "(NEW DEPTH =-.3  )",
      "G01 Z -.300 F1",
      "G01 X 0.500 Y 3.000 F%12.500",
      "G01 Z .1 F10",
      "M5",
      "(END OF FEATURE # 1 )",
  });
  EXPECT_EQ(host.contents(kOutputPath), expected);
  EXPECT_TRUE(contains(r.screen, kChosen +
                                     "         ADD A VERTICAL LINE (CUT)\n"
                                     "         CURRENT TOOL DIAMTER IS  .25 \n"
                                     "         LINE WIDTH = TOOL WIDTH\n"
                                     "         CURRENT DEPTH INCREMENT IS  .1 \n"
                                     "         ENTER X,Y AT START ? \n"
                                     "         ENTER Y AT FINISH ? \n" +
                                     kDepthPrompts + kCheckingDepth +
                                     "        INC DEPTH-.3001 \n" + kCheckingDepth +
                                     "        NEW DEPTH-.3 \n" + finished_feature(1)))
      << r.screen;
  EXPECT_TRUE(contains(r.screen, summary_line(line_count(expected)))) << r.screen;
}

// After a point-to-point line to (3, 4), each kind in one pass: its own screen lines, the
// coordinate it copies from the start point (not the 4 or the 3 left over), and its kind word.
TEST(StraightCutsInMemory, EachKindAsksItsPointsAndCopiesTheOtherCoordinate) {
  struct Kind {
    std::vector<std::string> typed;
    std::string dialogue;                // after the menu choice, up to the depth prompts
    std::vector<std::string> own_lines;  // header lines 2 to 4, the approach and the cut
  };
  const std::string tool_line = "         CURRENT TOOL DIAMTER IS  .25 \n";
  const std::string increment_line = "         CURRENT DEPTH INCREMENT IS  .125 \n";
  const Kind kinds[] = {
      {{"2", "1,2", "4"},
       "         ADD A HORIZONTAL LINE (CUT)\n" + tool_line + "         CUT WIDTH = TOOL WIDTH\n" +
           increment_line + "         ENTER X,Y AT START ? \n         ENTER X AT FINISH ? \n",
       {"(THIS FEATURE IS A HORIZONTAL LINE)", "(STARTING AT X,Y = 1.000,2.000)",
        "(FINISHING AT X,Y = 4.000,2.000)", "G01 X1.000 Y 2.000 F10",
        "G01 X 4.000 Y 2.000 F5.000"}},
      {{"3", "1,2", ".5"},
       "         ADD A VERTICAL LINE (CUT)\n" + tool_line + "         LINE WIDTH = TOOL WIDTH\n" +
           increment_line + "         ENTER X,Y AT START ? \n         ENTER Y AT FINISH ? \n",
       {"(THIS FEATURE IS A VERTICAL LINE)", "(STARTING AT X,Y = 1.000,2.000)",
        "(FINISHING AT X,Y = 1.000,0.500)", "G01 X1.000 Y 2.000 F10",
        "G01 X 1.000 Y 0.500 F5.000"}},
      // No title line and no depth-increment line.
      {{"4", "-1,2", ".5,.25"},
       tool_line + "         LINE WIDTH = TOOL WIDTH\n"
                   "         ENTER X,Y AT START ? \n         ENTER X,Y AT FINISH ? \n",
       {"(THIS FEATURE IS A POINT TO POINT LINE)", "(STARTING AT X,Y = %-1.000,2.000)",
        "(FINISHING AT X,Y = 0.500,0.250)", "G01 X%-1.000 Y 2.000 F10",
        "G01 X 0.500 Y 0.250 F5.000"}},
  };
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.own_lines[0]);
    // Depths 0 and 0.1 with the increment 0.125: one pass, at the finish depth.
    std::vector<std::string> typed = {"4", "0,0", "3,4", "0", ".1"};
    typed.insert(typed.end(), k.typed.begin(), k.typed.end());
    typed.insert(typed.end(), {"0", ".1"});
    MemoryHost host;
    SessionResult r =
        run_feature(host, tool_parameters(" .25 ", " .125 ", " 5 ", " .125 "), typed);
    ASSERT_EQ(r.exit_status, 0) << r.screen;
    EXPECT_EQ(host.contents(kOutputPath),
              session_file({"(THIS IS FEATURE #  1 )", "(THIS FEATURE IS A POINT TO POINT LINE)",
                            "(STARTING AT X,Y = 0.000,0.000)", "(FINISHING AT X,Y = 3.000,4.000)",
                            "(START DEPTH = 0.000)", "(FINISH DEPTH =-.100)",
                            "(DEPTH INCREMENT =  .125 )", "G01 X0.000 Y 0.000 F10", "M3",
                            "G01 Z 0 F10", "G01 Z-.100 F1", "G01 X 3.000 Y 4.000 F5.000",
                            "G01 Z .1 F10", "M5", "(END OF FEATURE # 1 )",
                            "(THIS IS FEATURE #  2 )", k.own_lines[0], k.own_lines[1],
                            k.own_lines[2], "(START DEPTH = 0.000)", "(FINISH DEPTH =-.100)",
                            "(DEPTH INCREMENT =  .125 )", k.own_lines[3], "M3", "G01 Z 0 F10",
                            "G01 Z-.100 F1", k.own_lines[4], "G01 Z .1 F10", "M5",
                            "(END OF FEATURE # 2 )"}));
    EXPECT_TRUE(contains(r.screen, "FEATURE 1 \n" + kMenuAgain)) << r.screen;
    EXPECT_TRUE(contains(r.screen, kChosen + k.dialogue + kDepthPrompts))
        << r.screen;
  }
}

// A depth loop that would never end is refused right after the finish depth is typed, with one
// line; nothing of the line reaches the file and the main menu follows. An increment of 0 is
// no refusal when the first pass is already at the finish depth.
TEST(StraightCutsInMemory, EndlessDepthLoopIsRefusedAfterTheDepths) {
  struct Case {
    std::string vertical, finish;
    std::string refusal;  // empty: cut in one pass
  };
  const Case cases[] = {
      {" 0 ", ".25", "         VERTICAL INCREMENT MUST BE ABOVE ZERO"},
      {"-.125 ", ".25", "         VERTICAL INCREMENT MUST BE ABOVE ZERO"},
      {"-1E+38 ", ".25", "         VERTICAL INCREMENT MUST BE ABOVE ZERO"},
      // Moving away from the finish is refused even where the next step would overflow.
      {"-3E+38 ", ".25", "         VERTICAL INCREMENT MUST BE ABOVE ZERO"},
      // The steps of 1E-09 are lost in the cut to four decimals at -0.0625 at the latest.
      {" 1E-09 ", ".25", "         VERTICAL INCREMENT TOO SMALL FOR THESE DEPTHS"},
      {" 0 ", "0", ""},  // start and finish at the surface: one pass at Z 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vertical + c.finish);
    MemoryHost host;
    SessionResult r = run_feature(host, tool_parameters(" .25 ", c.vertical, " 5 ", " .125 "),
                                  {"2", "1,2", "4", "0", c.finish});
    ASSERT_EQ(r.exit_status, 0) << r.screen;
    if (c.refusal.empty()) {
      EXPECT_TRUE(contains(host.contents(kOutputPath),
                           crlf({"G01 Z0.000 F1", "G01 X 4.000 Y 2.000 F5.000", "G01 Z .1 F10",
                                 "M5", "(END OF FEATURE # 1 )"})))
          << host.contents(kOutputPath);
      continue;
    }
    EXPECT_EQ(host.contents(kOutputPath), untouched_file());
    EXPECT_TRUE(contains(r.screen, "        ENTER FINISH DEPTH ? \n" + c.refusal + "\n" +
                                       kMenuAgain))
        << r.screen;
  }
}

// The disk fills in the middle of the pass back to the start point: the run stops with "Disk
// full", and the file keeps the blocks before that pass whole and nothing of the pass.
TEST(StraightCutsInMemory, DiskFillingInAPassKeepsTheBlocksBefore) {
  MemoryHost clean;
  ASSERT_EQ(run_feature(clean, kLineTool, kVertical).exit_status, 0);
  const WriteAt back = write_beginning(clean, "G01 X 0.500 Y 1.000");
  MemoryHost full;
  full.set_file_size_limit(static_cast<long long>(back.offset) + 10);
  SessionResult r = run_feature(full, kLineTool, kVertical);
  expect_report(r, "Disk full");
  const std::string kept = full.contents(kOutputPath);
  EXPECT_EQ(kept, clean.contents(kOutputPath).substr(0, back.offset));
  EXPECT_TRUE(kept.ends_with("(NEW DEPTH IS-.300 )\r\nG01 Z -.300 F1\r\n")) << kept;
  EXPECT_EQ(full.open_descriptors(), 0);
}

}  // namespace
}  // namespace wux_test
