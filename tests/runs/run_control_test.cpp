// Whole runs of the start, the main menu, the end of the program and the parameter menu.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <ctime>

#include "support/run_harness.h"

namespace wux_test {
namespace {

// Feeds scripted answers to the built program in a fresh directory, then checks the exit status,
// the screen and the G-code file left behind. The parameter file is written before each run,
// because its values appear in the menu and decide the closing lines. The expected menu is put
// together from number texts that bring their own sign position and trailing blank, so the radial
// label can run straight into its number.
std::string main_menu_screen(const std::string& diameter, const std::string& horizontal_feed,
                             const std::string& vertical_feed, const std::string& increment,
                             const std::string& radial) {
  return "\n\n\n          WUX VERSION  2.4 \n\n"
         "         CURRENT TOOL DIAMETER IS " + diameter + "\n"
         "         CURRENT HORIZONTAL FEED RATE IS " + horizontal_feed + "\n"
         "         CURRENT VERTICAL FEED RATE IS " + vertical_feed + "\n"
         "         CURRENT VERTICAL INCREMENT IS " + increment + "\n"
         "         CURRENT HORIZONTAL (RADIAL) INCREMENT" + radial + "\n"
         "         \n\n"
         "         AVAILABLE FEATURES\n\n"
         "         0  QUIT\n"
         "         1  ADD DIAMETER\n"
         "         2  ADD HORIZONTAL LINE\n"
         "         3  ADD VERTICAL LINE\n"
         "         4  ADD POINT TO POINT LINE\n"
         "         5  ADD ARC\n"
         "         6  ADD PATH\n"
         "         7  RECTANGULAR POCKET\n"
         "         8  DRILL POINT\n"
         "         9  CHANGE TOOL PARAMETERS\n\n"
         "         CHOOSE 0-9? \n";
}

// The values of kExampleParameters in menu order: the file holds vertical feed 10 and increment
// .05 ahead of horizontal feed 5, the menu shows the horizontal feed first.
const std::string kExampleMenu = main_menu_screen(" .25 ", " 5 ", " 10 ", " .05 ", " .125 ");

TEST(RunControl, StartMenuAndQuitShowExactlyThisScreen) {
  RunDir dir;
  dir.write_parameters();
  RunResult r = dir.run(answers({"PART1", "0"}));
  EXPECT_EQ(r.exit_status, 0);
  // The screen is compared whole, so one extra or missing blank fails. The count of 5 is two
  // header lines plus M5, G00 and M30.
  EXPECT_EQ(r.screen, "\n         WUX V 2.4 \n         INPUT OUTPUT FILENAME? \n" + kExampleMenu +
                          "\n         5  LINES WRITTEN TO PART1.TXT\n");
  EXPECT_EQ(dir.read("PART1.TXT"), header("PART1.TXT") + crlf({"M5", "G00 X0 Y0", "M30"}));
}

// The home texts keep their blanks because they reach the G00 line unchanged: " 1.5 " and " 2 "
// give "X 1.5  Y  2 ". The count drops from 5 to 3 when only M5 closes the file.
struct EndCase {
  std::string home_x, home_y, end_position;
  std::string closing;
  std::string count;
};

TEST(RunControl, ClosingLinesFollowTheEndPosition) {
  const EndCase cases[] = {
      {" 0 ", " 0 ", " 0 ", crlf({"M5", "G00 X0 Y0", "M30"}), " 5 "},
      {" 1.5 ", " 2 ", " 1 ", crlf({"M5", "G00 X 1.5  Y  2 ", "M30"}), " 5 "},
      {" 0 ", " 0 ", " 2 ", crlf({"M5"}), " 3 "},
      {" 0 ", " 0 ", " .5 ", crlf({"M5"}), " 3 "},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE("end position" + c.end_position);
    RunDir dir;
    dir.write_parameters(
        parameter_line({" .25 ", " 10 ", " .05 ", " 5 ", " .125 ", c.home_x, c.home_y, c.end_position}));
    RunResult r = dir.run(answers({"JOB", "0"}));
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(dir.read("JOB.TXT"), header("JOB.TXT") + c.closing);
    EXPECT_NE(r.screen.find("\n        " + c.count + " LINES WRITTEN TO JOB.TXT\n"),
              std::string::npos);
  }
}

TEST(RunControl, TypedNameIsKeptInTheHeaderAndTheFileIsUpperCase) {
  RunDir dir;
  dir.write_parameters();
  RunResult r = dir.run(answers({"part1", "0"}));
  EXPECT_EQ(r.exit_status, 0);
  // The upper-case name opens the file, while the header inside it still holds the name as typed.
  EXPECT_EQ(dir.read("PART1.TXT"), header("part1.TXT") + crlf({"M5", "G00 X0 Y0", "M30"}));
  EXPECT_NE(r.screen.find("LINES WRITTEN TO part1.TXT\n"), std::string::npos);
}

TEST(RunControl, SummaryNameThatDoesNotFitStartsTheNextScreenLine) {
  // The count, the words and the name are items of their own: a name too long for the rest of
  // the line moves on alone, the words stay behind the count.
  RunDir dir;
  dir.write_parameters();
  fs::create_directories(dir / "SPRING-ORDER-FOR-THE-NORTH-WORKSHOP" / "BRACKETS");
  // With .TXT the name takes 54 columns; the count and words before it take 29, and the 83
  // together are too many for one screen line.
  const std::string name = "SPRING-ORDER-FOR-THE-NORTH-WORKSHOP/BRACKETS/PART1";
  RunResult r = dir.run(answers({name, "0"}));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_NE(r.screen.find("? \n\n         5  LINES WRITTEN TO \n" + name + ".TXT\n"),
            std::string::npos)
      << r.screen;
}

TEST(RunControl, OtherChoicesStartNothingAndTheEmptyLineQuits) {
  RunDir dir;
  dir.write_parameters();
  RunResult r = dir.run(answers({"PART1", "10", "-1", "2.5", "1.0E1", ""}));
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(dir.read("PART1.TXT"), header("PART1.TXT") + crlf({"M5", "G00 X0 Y0", "M30"}));
  std::string menu_and_gap = kExampleMenu + "\n";
  // The menu shows once at the start and once after each of the four refused choices; the empty
  // line then quits, which makes five.
  EXPECT_EQ(occurrences(r.screen, menu_and_gap), 5u);
}

}  // namespace
}  // namespace wux_test
