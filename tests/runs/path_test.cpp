// Whole runs of the path (main-menu choice 6): the submenu, points typed at the console, points
// read from a path data file, the layers, and the counts and files that refuse or stop a path.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/expected_gcode.h"
#include "support/run_harness.h"
#include "support/screen_texts.h"

namespace wux_test {
namespace {

const std::string kHeader = crlf({"(JOB.TXT)", kDatePlaceholder});
const std::string kClosing = crlf({"M5", "G00 X0 Y0", "M30"});


// Every value the main menu showed as the current vertical increment, in order.
std::vector<std::string> increments_shown(const std::string& screen) {
  const std::string label = "         CURRENT VERTICAL INCREMENT IS ";
  std::vector<std::string> shown;
  for (std::size_t at = screen.find(label); at != std::string::npos;
       at = screen.find(label, at + 1)) {
    std::size_t from = at + label.size();
    shown.push_back(screen.substr(from, screen.find('\n', from) - from));
  }
  return shown;
}

// The example path: three points, a line up to (0, 2) and a clockwise half circle back.
const std::string kExamplePath =
    crlf({"3, 0, -0.25, 0.125", "1, 0, 0, 0, 0", "1, 0, 2, 0, 0", "2, 0, 0, 0, -1"});
const std::string kExampleHeadLine = " 3             0            -.25           .125 \n";

TEST(PathFromFile, WorkedExampleInAnyLayoutAndLetterCase) {
  struct Case {
    std::string on_disk, typed, contents;
  };
  const Case cases[] = {
      {"PATH1.txt", "PATH1", kExamplePath},
      // Blanks and line ends anywhere between the numbers; what follows the last record is
      // never read.
      {"path1.txt", "PATH1",
       "3   0\r\n-.25\r\n.125 1 0 0\r\n0,0 1 0 2 0 0 2\r\n0 0 0    -1\r\nnot read\r\n"},
      {"path1.txt", "path1", kExamplePath},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.on_disk + " typed as " + c.typed);
    RunDir dir;
    dir.write_parameters();
    dir.write(c.on_disk, c.contents);
    RunResult r = dir.run(answers({"JOB", "6", "2", c.typed, "0"}));
    EXPECT_EQ(r.exit_status, 0) << r.screen;
    EXPECT_EQ(with_date_placeholder(dir.read("JOB.TXT")), expected_file("path_worked_example.TXT"));
    EXPECT_TRUE(contains(r.screen, kPathSubmenu + "         INPUT DATA FILE NAME ? \n" +
                                       kExampleHeadLine + "         CHECKING DEPTH\n" +
                                       "        INC DEPTH-.25 \n" + "         CHECKING DEPTH\n" +
                                       "         FINISHED CREATING CODE FOR FEATURE 1 \n"))
        << r.screen;
    EXPECT_TRUE(contains(r.screen, "\n         19  LINES WRITTEN TO JOB.TXT\n"));
  }
}

// The address sanitizer's shadow memory does not fit under an address-space limit: there the
// runs go without one, for their outcomes alone.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSpaceLimitFits = false;
#elif defined(__has_feature)
constexpr bool kAddressSpaceLimitFits = !__has_feature(address_sanitizer);
#else
constexpr bool kAddressSpaceLimitFits = true;
#endif

// A data file whose first item is longer than all the memory the run may have: the item is read
// to its end in fixed memory, and it gives the outcome its number calls for, promptly.
TEST(PathFromFile, ItemLongerThanTheRunsMemoryIsReadToItsEnd) {
  constexpr rlim_t kMemory = 24 << 20;
  constexpr std::size_t kItem = 32 << 20;
  const std::string rest_of_path = kExamplePath.substr(1);  // after the count 3
  struct Case {
    std::string name, count;
    int exit_status;
    std::string screen_shows;  // ahead of the main menu or the report
    std::string job;
  };
  const Case cases[] = {
      {"POINT", "3." + std::string(kItem, '0'), 0, kExampleHeadLine + "         CHECKING DEPTH\n",
       expected_file("path_worked_example.TXT")},
      {"DIGITS", std::string(kItem, '7'), 1, "\nOverflow in module WUXV2    at address ", kHeader},
      {"LETTERS", std::string(kItem, 'X'), 0,
       " 0             0            -.25           .125 \n"
       "         A PATH NEEDS AT LEAST ONE POINT\n",
       kHeader + kClosing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunDir dir;
    dir.write_parameters();
    dir.write("LONG.TXT", c.count + rest_of_path);
    auto started = std::chrono::steady_clock::now();
    RunResult r = dir.run(answers({"JOB", "6", "2", "LONG", "0"}), [] {
      struct rlimit memory {
        kMemory, kMemory
      };
      struct rlimit cpu {
        20, 20
      };
      if (kAddressSpaceLimitFits) ::setrlimit(RLIMIT_AS, &memory);
      ::setrlimit(RLIMIT_CPU, &cpu);
    });
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
    EXPECT_EQ(r.exit_status, c.exit_status) << r.screen;
    EXPECT_TRUE(contains(r.screen, "         INPUT DATA FILE NAME ? \n" + c.screen_shows))
        << r.screen;
    EXPECT_EQ(with_date_placeholder(dir.read("JOB.TXT")), c.job);
  }
}

TEST(PathFromFile, IncrementStaysUntilTheParameterFileIsLoadedAgain) {
  RunDir dir;
  dir.write_parameters();
  dir.write("PATH1.TXT", kExamplePath);
  // The data-file path, then a typed one-point path cut with the file's increment, then the
  // parameter menu (choice 8 rewrites the file), then the end.
  RunResult r =
      dir.run(answers({"JOB", "6", "2", "PATH1", "6", "1", "1", "1,1", "0", ".25", "9", "8", "0"}));
  EXPECT_EQ(r.exit_status, 0) << r.screen;
  EXPECT_EQ(increments_shown(r.screen),
            (std::vector<std::string>{" .05 ", " .125 ", " .125 ", " .05 "}));
  EXPECT_TRUE(contains(r.screen, "         3 CURRENT VERTICAL INCREMENT IS  .05 \n"));
  EXPECT_EQ(with_date_placeholder(dir.read("JOB.TXT")), expected_file("path_increment_kept.TXT"));
  // The file's increment never reaches the parameter file.
  EXPECT_EQ(dir.read("WUXPARAM.PAR"), kExampleParameters);
}

TEST(PathFromFile, PositiveDepthsAreTakenAsZValues) {
  RunDir dir;
  dir.write_parameters();
  dir.write("UP.TXT", crlf({"2, .25, 0, .125", "1, 1, 1, 0, 0", "1, 2, 1, 0, 0"}));
  RunResult r = dir.run(answers({"JOB", "6", "2", "UP", "0"}));
  EXPECT_EQ(r.exit_status, 0) << r.screen;
  EXPECT_TRUE(contains(r.screen, "\n 2             .25           0             .125 \n"))
      << r.screen;
  EXPECT_EQ(with_date_placeholder(dir.read("JOB.TXT")), expected_file("path_positive_depths.TXT"));
}

TEST(PathFromFile, LayersRunOnFromTheLastPoint) {
  struct Case {
    std::string name, contents, expected;
    std::size_t errors_shown;
  };
  const Case cases[] = {
      // Open: the second layer starts at (2, 1) and cuts to row 2 without going back to (0, 0).
      {"OPEN", crlf({"3, 0, -.25, .125", "1, 0, 0, 0, 0", "1, 1, 0, 0, 0", "2, 2, 1, 0, 1"}),
       "path_open_two_layers.TXT", 0},
      // Row 3 of type 5 writes nothing and is reported once a layer.
      {"SKIP",
       crlf({"4, 0, -.25, .125", "1, 0, 0, 0, 0", "1, 1, 0, 0, 0", "5, 1, 1, 0, 0",
             "1, 0, 0, 0, 0"}),
       "path_skipped_row.TXT", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunDir dir;
    dir.write_parameters();
    dir.write(c.name + ".TXT", c.contents);
    RunResult r = dir.run(answers({"JOB", "6", "2", c.name, "0"}));
    EXPECT_EQ(r.exit_status, 0) << r.screen;
    EXPECT_EQ(with_date_placeholder(dir.read("JOB.TXT")), expected_file(c.expected));
    EXPECT_EQ(occurrences(r.screen, "\nERROR IN INPUT FILE\n         CHECKING DEPTH\n"),
              c.errors_shown);
    EXPECT_EQ(occurrences(r.screen, "ERROR IN INPUT FILE"), c.errors_shown);
  }
}

TEST(PathFromFile, FilesThatStopTheRunLeaveNothingOfThePath) {
  struct Case {
    std::string name;
    bool on_disk;
    std::string contents, error;
  };
  const Case cases[] = {
      {"MISSING", false, "", "File not found"},
      {"SHORT", true, crlf({"3, 0, -.25, .125", "1, 0, 0, 0, 0", "1, 0, 2"}),
       "Input past end of file"},
      {"BIG", true, crlf({"2730, 0, -.25, .125"}), "Subscript out of range"},
      {"HUGE", true, crlf({"40000, 0, -.25, .125"}), "Overflow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunDir dir;
    dir.write_parameters();
    if (c.on_disk) dir.write(c.name + ".TXT", c.contents);
    RunResult r = dir.run(answers({"JOB", "6", "2", c.name, "0"}));
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(contains(r.screen, "\n" + c.error + " in module WUXV2    at address ")) << r.screen;
    EXPECT_EQ(with_date_placeholder(dir.read("JOB.TXT")), kHeader);
  }
}

TEST(PathFromFile, RefusedPathWritesNothingAndShowsTheMainMenu) {
  struct Case {
    std::string contents, head_line, refusal, increment_after;
  };
  const Case cases[] = {
      {crlf({"0, 0, -.25, .125"}), " 0             0            -.25           .125 \n",
       "         A PATH NEEDS AT LEAST ONE POINT\n", " .125 "},
      {crlf({".4, 0, -.25, .125", "1, 0, 0, 0, 0"}),
       " .4            0            -.25           .125 \n",
       "         A PATH NEEDS AT LEAST ONE POINT\n", " .125 "},
      // The increment is refused before any record is read: the file holds none.
      {crlf({"3, 0, -.25, 0"}), " 3             0            -.25           0 \n",
       "         VERTICAL INCREMENT MUST BE ABOVE ZERO\n", " 0 "},
      // ... and before the table is made: a count too large for it does not stop the run.
      {crlf({"2730, 0, -.25, 0"}), " 2730          0            -.25           0 \n",
       "         VERTICAL INCREMENT MUST BE ABOVE ZERO\n", " 0 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.head_line);
    RunDir dir;
    dir.write_parameters();
    dir.write("BAD.TXT", c.contents);
    RunResult r = dir.run(answers({"JOB", "6", "2", "BAD", "0"}), limit_endless_run);
    EXPECT_EQ(r.exit_status, 0) << r.screen;
    EXPECT_TRUE(contains(r.screen, "         INPUT DATA FILE NAME ? \n" + c.head_line + c.refusal +
                                       "\n\n\n          WUX VERSION"))
        << r.screen;
    EXPECT_EQ(increments_shown(r.screen), (std::vector<std::string>{" .05 ", c.increment_after}));
    EXPECT_EQ(with_date_placeholder(dir.read("JOB.TXT")), kHeader + kClosing);
  }
}

TEST(PathSubmenu, ReturnUsesUpANumberAndOtherChoicesAskAgain) {
  RunDir dir;
  dir.write_parameters();
  dir.write("PATH1.TXT", kExamplePath);
  RunResult r =
      dir.run(answers({"JOB", "6", "3", "6", "0", "4", "1.5", "3", "6", "2", "PATH1", "0"}));
  EXPECT_EQ(r.exit_status, 0) << r.screen;
  EXPECT_EQ(occurrences(r.screen, kPathSubmenu), 6);
  // Leaving at once goes straight back to the main menu.
  EXPECT_TRUE(contains(r.screen, kPathSubmenu + "\n\n\n          WUX VERSION"));
  EXPECT_TRUE(contains(r.screen, kPathSubmenu + kPathSubmenu + kPathSubmenu + kPathSubmenu + "\n\n\n"));
  EXPECT_EQ(with_date_placeholder(dir.read("JOB.TXT")), expected_file("path_submenu_return.TXT"));
}

TEST(PathAtConsole, DialogueAndFileOfAnArcTypedAfterRefusedCounts) {
  RunDir dir;
  dir.write_parameters();
  RunResult r = dir.run(
      answers({"JOB", "6", "1", "0", ".4", "2", "1.5,2.25", "2", "3,4", "1,1", "0", ".1", "0"}));
  EXPECT_EQ(r.exit_status, 0) << r.screen;
  const std::string dialogue = "         CHOOSE 0-9? \n\n" + kPathSubmenu +
                               "         TOOL DIAMETER IS  .25 \n"
                               "         HOW MANY POINTS (MAX 5)? \n"
                               "         A PATH NEEDS AT LEAST ONE POINT\n"
                               "         HOW MANY POINTS (MAX 5)? \n"
                               "         A PATH NEEDS AT LEAST ONE POINT\n"
                               "         HOW MANY POINTS (MAX 5)? \n"
                               "         POINT 1 X,Y ? \n"
                               "         END POINT OF PREVIOUS SEGMENT\n"
                               "         IS START OF NEXT SEGMENT\n"
                               "         IS SEGMENT TO POINT  2 \n"
                               "                 1 LINE\n"
                               "                 2 ARC\n"
                               "? \n"
                               "         ENTER ENDPOINT X,Y? \n"
                               "ENTER I,J? \n"
                               "        ENTER START DEPTH ? \n"
                               "        ENTER FINISH DEPTH ? \n"
                               "         CHECKING DEPTH\n"
                               "        INC DEPTH-.1001 \n"
                               "         CHECKING DEPTH\n"
                               "        NEW DEPTH-.1 \n"
                               "         CHECKING DEPTH\n"
                               "         FINISHED CREATING CODE FOR FEATURE 1 \n"
                               "\n\n\n          WUX VERSION";
  EXPECT_TRUE(contains(r.screen, dialogue)) << r.screen;
  EXPECT_EQ(with_date_placeholder(dir.read("JOB.TXT")), expected_file("path_console_arc.TXT"));
}

TEST(PathAtConsole, OnePointCutsOnlyDepthSteps) {
  // 1.5 rounds to 2 but holds only the whole number 1: no segment either.
  for (const std::string count : {"1", "1.5"}) {
    SCOPED_TRACE(count);
    RunDir dir;
    dir.write_parameters();
    RunResult r = dir.run(answers({"JOB", "6", "1", count, "1.5,2.25", "0", ".1", "0"}));
    EXPECT_EQ(r.exit_status, 0) << r.screen;
    EXPECT_TRUE(contains(r.screen, "         POINT 1 X,Y ? \n        ENTER START DEPTH ? \n"))
        << r.screen;
    EXPECT_EQ(with_date_placeholder(dir.read("JOB.TXT")), expected_file("path_one_point.TXT"));
  }
}

TEST(PathAtConsole, SevenPointsAtMaxFiveAndATypedThree) {
  RunDir dir;
  dir.write_parameters();
  // Segments: a line, a clockwise arc with its I and J, a typed 3 (no I and J asked), three
  // lines back to the start.
  RunResult r =
      dir.run(answers({"JOB", "6", "1",   "7", "0,0",   "1", "1,0", "2", "2,1", "0,1", "3",
                       "1,2", "1", "0,2", "1", "-.5,1", "1", "0,0", "0", ".05", "0"}));
  EXPECT_EQ(r.exit_status, 0) << r.screen;
  EXPECT_EQ(occurrences(r.screen, "         IS SEGMENT TO POINT "), 6);
  EXPECT_TRUE(contains(r.screen, "         IS SEGMENT TO POINT  7 \n"));
  EXPECT_EQ(occurrences(r.screen, "ENTER I,J"), 1);
  EXPECT_EQ(with_date_placeholder(dir.read("JOB.TXT")), expected_file("path_seven_points.TXT"));
}

TEST(PathAtConsole, ApproachIsWrittenBeforeTheDepthsAreAsked) {
  RunDir dir;
  dir.write_parameters();
  // The input ends at the start depth prompt.
  RunResult r = dir.run(answers({"JOB", "6", "1", "2", "1.5,2.25", "1", "3,4"}));
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(contains(r.screen,
                       "         ENTER ENDPOINT X,Y? \n        ENTER START DEPTH ? \n"
                       "Input past end of file in module WUXV2    at address "))
      << r.screen;
  EXPECT_EQ(with_date_placeholder(dir.read("JOB.TXT")), kHeader + crlf({"G01 X1.500 Y 2.250 F10"}));
}

TEST(PathAtConsole, EndlessDepthLoopIsRefusedAfterTheDepths) {
  RunDir dir;
  dir.write_parameters(
      " .25          10            0             5             .125          0             0      "
      "       0 \r\n");
  RunResult r = dir.run(answers({"JOB", "6", "1", "2", "1.5,2.25", "1", "3,4", "0", ".25", "0"}),
                        limit_endless_run);
  EXPECT_EQ(r.exit_status, 0) << r.screen;
  EXPECT_TRUE(contains(r.screen,
                       "        ENTER FINISH DEPTH ? \n"
                       "         VERTICAL INCREMENT MUST BE ABOVE ZERO\n"
                       "\n\n\n          WUX VERSION"))
      << r.screen;
  // The approach went out before the depths were known; nothing follows it.
  EXPECT_EQ(with_date_placeholder(dir.read("JOB.TXT")),
            kHeader + crlf({"G01 X1.500 Y 2.250 F10"}) + kClosing);
}

TEST(PathAtConsole, CountsOutOfRangeStopTheRun) {
  struct Case {
    std::string count, error;
  };
  const Case cases[] = {
      {"2730", "Subscript out of range"}, {"-1", "Subscript out of range"}, {"40000", "Overflow"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    RunDir dir;
    dir.write_parameters();
    RunResult r = dir.run(answers({"JOB", "6", "1", c.count, "0,0"}));
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(contains(r.screen, "         HOW MANY POINTS (MAX 5)? \n\n" + c.error +
                                       " in module WUXV2    at address "))
        << r.screen;
    EXPECT_EQ(with_date_placeholder(dir.read("JOB.TXT")), kHeader);
  }
}

}  // namespace
}  // namespace wux_test
