// Whole runs of the parameter menu: what it shows, what each choice asks, and the parameter file
// it rewrites.
#include <sys/stat.h>
#include <utime.h>

#include <gtest/gtest.h>

#include "support/run_harness.h"

namespace wux_test {
namespace {

// Each test gives a fresh RunDir a parameter file, plays a whole typed session through it, then
// compares the screen text and the exact bytes of WUXPARAM.PAR. A session types the output name, 9
// to open the parameter menu, a choice with its values, and a last 0 to end the run. Choices other
// than 0 lead back to the main menu after one pass, so a second change needs another 9. The menu
// text here has the example settings written into it, so it matches only while those values are in
// force.
const std::string kMenu =
    "\n         CHANGE DEFAULT TOOL PARAMETERS\n\n"
    "         0 RETURN TO MAIN MENU\n"
    "         1 CURRENT TOOL DIAMETER IS  .25 \n"
    "         2 CURRENT VERTICAL FEED RATE IS  10 \n"
    "         3 CURRENT VERTICAL INCREMENT IS  .05 \n"
    "         4 CURRENT HORIZONTAL FEED RATE IS  5 \n"
    "         5 CURRENT HORIZONTAL (RADIAL) INCREMENT IS  .125 \n"
    "         6 HOME POSITION X AND Y\n"
    "         7 SET POSITION TO GO AT END OF PROGRAM\n\n"
    "         ENTER 0-7? \n";

TEST(ParameterMenu, ChoiceZeroLeavesTheFileUntouched) {
  RunDir dir;
  dir.write_parameters();
  // The contents alone can't show that nothing was written, since a rewrite of unchanged settings
  // gives the same bytes. An old modification time that survives the run can.
  struct utimbuf old_times {946684800, 946684800};  // 1 January 2000
  ASSERT_EQ(::utime((dir / "WUXPARAM.PAR").c_str(), &old_times), 0);
  RunResult r = dir.run(answers({"PART1", "9", "0", "0"}));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(contains(r.screen, kMenu + "\n\n\n          WUX VERSION")) << r.screen;
  struct stat st {};
  ASSERT_EQ(::stat((dir / "WUXPARAM.PAR").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 946684800);
  EXPECT_EQ(dir.read("WUXPARAM.PAR"), kExampleParameters);
}

TEST(ParameterMenu, NewVerticalIncrementIsShownAndSaved) {
  RunDir dir;
  dir.write_parameters();
  RunResult r = dir.run(answers({"PART1", "9", "3", "0.1", "0"}));
  EXPECT_EQ(r.exit_status, 0);
  // Flag 1: the prompt shows no question mark.
  EXPECT_TRUE(contains(r.screen, kMenu + "         NEW VERTICAL INCREMENT \n")) << r.screen;
  // Nine blanks directly before CURRENT match the main menu's line, not the parameter menu's,
  // which has "3 " in between. So this shows that the new value is in force after the return.
  EXPECT_TRUE(contains(r.screen, "         CURRENT VERTICAL INCREMENT IS  .1 \n"));
  EXPECT_EQ(dir.read("WUXPARAM.PAR"),
            parameter_line({" .25 ", " 10 ", " .1 ", " 5 ", " .125 ", " 0 ", " 0 ", " 0 "}));
}

TEST(ParameterMenu, EachChoiceSetsItsOwnSetting) {
  struct Case {
    std::string choice, answer, prompt;
    std::string saved;
  };
  // The saved text is the number printed anew, not the typed characters: 0.5 becomes .5, a minus
  // sign takes the place of the leading blank, and 12345678 is cut to seven digits as
  // 1.234568E+07. The last case also shows that choice 7 stores numbers other than the 0 and 1 it
  // offers.
  const Case cases[] = {
      {"1", "0.5", "         NEW TOOL DIAMETER \n",
       parameter_line({" .5 ", " 10 ", " .05 ", " 5 ", " .125 ", " 0 ", " 0 ", " 0 "})},
      {"2", "12", "         NEW VERTICAL FEED RATE \n",
       parameter_line({" .25 ", " 12 ", " .05 ", " 5 ", " .125 ", " 0 ", " 0 ", " 0 "})},
      {"4", "7.5", "         NEW HORIZONTAL FEED RATE ? \n",
       parameter_line({" .25 ", " 10 ", " .05 ", " 7.5 ", " .125 ", " 0 ", " 0 ", " 0 "})},
      {"5", "-1E-8", "         NEW HORIZONTAL INCREMENT ? \n",
       parameter_line({" .25 ", " 10 ", " .05 ", " 5 ", "-1E-08 ", " 0 ", " 0 ", " 0 "})},
      {"7", "12345678", "ENTER 0 TO GO TO X=0 Y=0 AT END OF PROGRAM\n"
                        "ENTER 1 TO GO TO HOME POSITION X= 0  Y= 0 \n? \n",
       parameter_line({" .25 ", " 10 ", " .05 ", " 5 ", " .125 ", " 0 ", " 0 ", " 1.234568E+07 "})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("choice " + c.choice);
    RunDir dir;
    dir.write_parameters();
    RunResult r = dir.run(answers({"PART1", "9", c.choice, c.answer, "0"}));
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_TRUE(contains(r.screen, kMenu + c.prompt)) << r.screen;
    EXPECT_EQ(dir.read("WUXPARAM.PAR"), c.saved);
  }
}

TEST(ParameterMenu, HomePositionIsOfferedAndUsedAtTheEnd) {
  RunDir dir;
  dir.write_parameters();
  // Home is set on the first visit so that the prompt of choice 7 on the second can show 1.5 and
  // 2.
  RunResult r = dir.run(answers({"PART1", "9", "6", "1.5,2", "9", "7", "1", "0"}));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_TRUE(contains(r.screen, "         ENTER 0-7? \nHOME POSITION X,Y ? \n"));
  EXPECT_TRUE(contains(r.screen, "ENTER 1 TO GO TO HOME POSITION X= 1.5  Y= 2 \n? \n"));
  EXPECT_EQ(dir.read("WUXPARAM.PAR"),
            parameter_line({" .25 ", " 10 ", " .05 ", " 5 ", " .125 ", " 1.5 ", " 2 ", " 1 "}));
  std::string file = dir.read("PART1.TXT");
  const std::string closing = crlf({"M5", "G00 X 1.5  Y  2 ", "M30"});
  // Without this check, a shorter file would wrap the unsigned subtraction below and make substr
  // throw.
  ASSERT_GE(file.size(), closing.size());
  EXPECT_EQ(file.substr(file.size() - closing.size()), closing);
}

TEST(ParameterMenu, OtherChoicesRewriteTheSameValuesInZones) {
  // A file of eight lines, and one separated by commas, read like the one the menu writes.
  const std::string layouts[] = {
      ".25\r\n10\r\n.05\r\n5\r\n.125\r\n0\r\n0\r\n0\r\n",
      "0.25,10,0.05,5,0.125,0,0,0\r\n",
  };
  for (const std::string& layout : layouts) {
    // 2.5 must not be rounded to a valid choice: a prompt would then appear and take the final 0
    // as its answer.
    for (const std::string choice : {"8", "-1", "2.5"}) {
      SCOPED_TRACE(layout + " choice " + choice);
      RunDir dir;
      dir.write_parameters(layout);
      RunResult r = dir.run(answers({"PART1", "9", choice, "0"}));
      EXPECT_EQ(r.exit_status, 0);
      EXPECT_TRUE(contains(r.screen, kMenu + "\n\n\n          WUX VERSION")) << r.screen;
      // Neither layout equals the expected bytes, so a match proves that the file was rewritten.
      EXPECT_EQ(dir.read("WUXPARAM.PAR"), kExampleParameters);
    }
  }
}

TEST(ParameterMenu, ShippedExampleIsWhatTheMenuWrites) {
  EXPECT_EQ(read_file(fs::path(WUX_EXAMPLES_DIR) / "WUXPARAM.PAR"), kExampleParameters);
}

}  // namespace
}  // namespace wux_test
