// Whole runs of the depth passes of a straight cut: the full steps cut down to four decimals,
// the partial step to the finish depth, the single pass, the numbers beyond the picture, and
// the refusal of a cut whose passes could never end.
#include <gtest/gtest.h>

#include "support/feature_runs.h"

namespace wux_test {
namespace {

const std::string kMenuAgain = "\n\n\n          WUX VERSION  2.4 \n";
const std::string kChecking = "         CHECKING DEPTH\n";

// A vertical cut from depth 0 to 1 in steps of 0.05.
const std::vector<std::string> kTwentyPasses = {"3", "1,0", "2", "0", "1"};

struct PassCase {
  std::string name;
  FeatureRun run;
  std::string screen_steps;  // the depth-step lines on the screen after the depth prompts
};

TEST(DepthPasses, StraightCutsStepTheDepthUntilTheFinishDepthIsCut) {
  const std::string example = kExampleParameters;  // increment 0.05, feed 5
  const std::string quarter = tool_parameters(" .25 ", " .25 ", " 5 ", " .125 ");
  const std::string zero = tool_parameters(" .25 ", " 0 ", " 5 ", " .125 ");
  const PassCase cases[] = {
      {"0 to 0.1 by 0.05: a full step to -0.1001, then a partial one back up to -0.1",
       {"depth_three_passes.TXT", example, {"4", "0.5,0.25", "1.5,0.75", "0", ".1"}},
       kChecking + "        INC DEPTH-.1001 \n" + kChecking + "        NEW DEPTH-.1 \n" +
           kChecking + "         FINISHED CREATING CODE FOR FEATURE 1 \n"},
      {"0 to 1 by 0.25: full steps only; -1 and 12.5 overflow the picture",
       {"depth_quarter_steps.TXT", quarter, {"2", "12.5,1", "0", "0", "1"}},
       kChecking + "        INC DEPTH-.5 \n" + kChecking + "        INC DEPTH-.75 \n" + kChecking +
           "        INC DEPTH-1 \n" + kChecking +
           "         FINISHED CREATING CODE FOR FEATURE 1 \n"},
      {"0 to 1 by 0.05: the cut to four decimals adds up over twenty passes",
       {"depth_twenty_passes.TXT", example, kTwentyPasses},
       kChecking + "        INC DEPTH-.1001 \n" + kChecking + "        INC DEPTH-.1502 \n"},
      {"equal depths, then a finish depth shallower than the start: one pass each",
       {"depth_single_pass.TXT",
        kQuarterTool,
        {"3", "3,1", "2", ".1", ".1", "2", "1,1", "2", ".3", ".1"}},
       "        ENTER FINISH DEPTH ? \n" + kChecking +
           "         FINISHED CREATING CODE FOR FEATURE 1 \n" + kMenuAgain},
      {"increment 0 from 0.1 to 0.1002: the cut to four decimals alone steps the depth",
       {"zero_increment_three_passes.TXT", zero, {"2", "0,0", "2", ".1", ".1002"}},
       kChecking + "        INC DEPTH-.1001 \n" + kChecking + "        INC DEPTH-.1002 \n" +
           kChecking + "         FINISHED CREATING CODE FOR FEATURE 1 \n"},
  };
  for (const PassCase& c : cases) {
    SCOPED_TRACE(c.name);
    check_feature_screen(c.run, c.screen_steps);
  }
}

TEST(DepthPasses, TwentyPassesShowEachStepOnTheScreen) {
  RunDir dir;
  dir.write_parameters();
  RunResult r = run_limited(dir, kTwentyPasses);
  EXPECT_EQ(r.exit_status, 0);
  std::string steps;
  for (const char* depth :
       {"-.1001", "-.1502", "-.2002", "-.2503", "-.3004", "-.3505", "-.4005", "-.4506", "-.5006",
        "-.5506", "-.6007", "-.6508", "-.7009", "-.751", "-.801", "-.8511", "-.9012", "-.9513"})
    steps += kChecking + "        INC DEPTH" + depth + " \n";
  steps += kChecking + "        NEW DEPTH-1 \n" + kChecking +
           "         FINISHED CREATING CODE FOR FEATURE 1 \n" + kMenuAgain;
  EXPECT_NE(r.screen.find("        ENTER FINISH DEPTH ? \n" + steps), std::string::npos)
      << r.screen;
}

struct RefusalCase {
  std::string increment;     // typed at parameter menu choice 3
  std::string shown;         // the increment as the main menu shows it
  std::string choice;        // the kind of straight cut
  std::string finish_point;  // its answer to the finish prompt
  std::string message;
};

// The refused cut writes nothing and uses up its number: the next cut is feature 2.
TEST(DepthPasses, CutWhosePassesCouldNeverEndIsRefused) {
  const RefusalCase cases[] = {
      {"0", " 0 ", "2", "1", "         VERTICAL INCREMENT MUST BE ABOVE ZERO"},
      {"-0.1", "-.1 ", "3", "1", "         VERTICAL INCREMENT MUST BE ABOVE ZERO"},
      {"1E-10", " 1E-10 ", "4", "1,1", "         VERTICAL INCREMENT TOO SMALL FOR THESE DEPTHS"},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE("increment " + c.increment);
    RunDir dir;
    dir.write_parameters();
    RunResult r = run_limited(dir, {"9", "3", c.increment,                        //
                                    c.choice, "0,0", c.finish_point, "0", ".25",  // refused
                                    "9", "3", ".25",                              //
                                    "2", "0,0", "1", "0", ".25"});                // cut
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(with_date_placeholder(dir.read("PART1.TXT")), expected_file("refused_then_cut.TXT"));
    EXPECT_NE(r.screen.find("         CURRENT VERTICAL INCREMENT IS " + c.shown + "\n"),
              std::string::npos);
    EXPECT_NE(r.screen.find("        ENTER FINISH DEPTH ? \n" + c.message + "\n" + kMenuAgain),
              std::string::npos)
        << r.screen;
    EXPECT_EQ(occurrences(r.screen, kChecking), 1u);
    EXPECT_EQ(occurrences(r.screen, c.message), 1u);
  }
}

// A first depth beyond the single-precision range on the way down to the finish depth stops the
// run where the cut meets it, after the header; the cut is not refused in advance for it. (One
// that lies above the surface, from a negative increment, is refused: see the endless features.)
TEST(DepthPasses, FirstDepthBeyondTheRangeTowardsTheFinishStopsTheRunInTheCut) {
  RunDir dir;
  dir.write_parameters(tool_parameters(" .25 ", " 1E+38 ", " 5 ", " .125 "));
  RunResult r = run_limited(dir, {"2", "0,0", "1", "3E38", "3.4E38"});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(with_date_placeholder(dir.read("PART1.TXT")),
            expected_file("depth_first_overflow.TXT"));
  EXPECT_NE(
      r.screen.find("        ENTER FINISH DEPTH ? \n\nOverflow in module WUXV2    at address "),
      std::string::npos)
      << r.screen;
}

}  // namespace
}  // namespace wux_test
