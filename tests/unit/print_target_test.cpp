/*
 * Prints texts, numbers and pictures to a file and to the screen through the same print functions
 * and compares the exact characters that come out. The separator after each item joins the next
 * one, moves to the next 14-column zone or ends the line, working from the column the target has
 * reached. The file tests show lines of unlimited width ended by CR LF; the screen tests show what
 * changes at 80 columns. Every test starts with a fresh target at column 0.
 */
#include "console/text/print_target.h"

#include <gtest/gtest.h>

#include <string>

#include "console/files/files.h"
#include "console/screen/screen.h"
#include "support/memory_host.h"
#include "support/scripted_console.h"

namespace wux {
namespace {

// An output file of the in-memory host: the print items write to it as to the program's files,
// and its bytes are what one block sends to the host.
struct MemoryFile {
  // Members are built in the order declared: files needs host, and file refers into files, so this
  // order must stay.
  wux_test::MemoryHost host;
  Files files{host};
  TextFile& file = files.open_file("OUT.TXT", FileMode::output);

  std::string bytes() {
    // The printed bytes have to be sent to the host before its contents are read.
    file.write_block();
    return host.contents("/work/OUT.TXT");
  }
};

// The screen with its bytes captured (not a terminal, so a line end is a bare line feed).
struct CapturedScreen {
  wux_test::ScriptedConsole scripted;
  Screen& screen = scripted.console.screen();

  std::string text() { return scripted.screen(); }
};

TEST(PrintToFile, LinesOfPiecesAndNumbers) {
  MemoryFile memory;
  TextFile& file = memory.file;
  print_text(file, "G01 Z ", Separator::join);
  // The minus sign takes the one position before the point, so the leading zero is dropped: -.050.
  print_picture(file, "#.###", -0.05f, Separator::join);
  print_text(file, " F1", Separator::end_line);
  print_text(file, "G00 X", Separator::join);
  print_number(file, 1.5f, Separator::join);
  // A number brings its own sign position and a trailing blank, so 2 after " Y " shows two blanks
  // in front.
  print_text(file, " Y ", Separator::join);
  print_number(file, 2.0f, Separator::end_line);
  EXPECT_EQ(memory.bytes(), "G01 Z -.050 F1\r\nG00 X 1.5  Y  2 \r\n");
  EXPECT_EQ(file.column(), 0);
}

// " .25 " ends at column 5 and gets 9 blanks to reach 14; " 10 " ends at 18 and gets 10 to reach
// 28.
TEST(PrintToFile, ZonesUseTheFileColumn) {
  MemoryFile memory;
  TextFile& file = memory.file;
  print_number(file, 0.25f, Separator::next_zone);
  print_number(file, 10.0f, Separator::next_zone);
  print_number(file, 1.0f, Separator::end_line);
  EXPECT_EQ(memory.bytes(),
            " .25 " + std::string(9, ' ') + " 10 " + std::string(10, ' ') + " 1 \r\n");
}

TEST(PrintToFile, AnItemEndingOnAZoneBoundaryGetsAFullZone) {
  MemoryFile memory;
  TextFile& file = memory.file;
  // Column 0 is itself a zone boundary, so even an empty text moves on by 14 blanks.
  print_text(file, "", Separator::next_zone);
  EXPECT_EQ(file.column(), 14);
  print_text(file, "ABCDEFGHIJKLMN", Separator::next_zone);  // ends at column 28
  EXPECT_EQ(file.column(), 42);
  EXPECT_EQ(memory.bytes(), std::string(14, ' ') + "ABCDEFGHIJKLMN" + std::string(14, ' '));
}

TEST(PrintToFile, LinesAreNeverBrokenOrZonesCut) {
  MemoryFile memory;
  TextFile& file = memory.file;
  const std::string long_text(150, 'X');
  print_text(file, long_text, Separator::join);
  print_number(file, 2.4f, Separator::next_zone);  // column 155: 13 blanks up to 168
  print_picture(file, "#.###", 0.5f, Separator::end_line);
  EXPECT_EQ(memory.bytes(), long_text + " 2.4 " + std::string(13, ' ') + "0.500\r\n");
}

TEST(PrintToScreen, TitleLine) {
  CapturedScreen s;
  print_text(s.screen, "         WUX V", Separator::join);
  print_number(s.screen, 2.4f, Separator::end_line);
  EXPECT_EQ(s.text(), "         WUX V 2.4 \n");
  EXPECT_EQ(s.screen.column(), 0);
}

// The fifth number starts at column 56 and ends at 59. The next zone would run from 70 to 84, past
// column 80, so the sixth number opens a new line and its zone ends at 14.
TEST(PrintToScreen, FiveZonesThenTheLineEnds) {
  CapturedScreen s;
  for (int i = 0; i < 6; ++i) print_number(s.screen, 1.0f, Separator::next_zone);
  const std::string zone = " 1 " + std::string(11, ' ');
  // The zone after column 59 would leave less than a full zone: the line ends instead.
  EXPECT_EQ(s.text(), zone + zone + zone + zone + " 1 \n" + zone);
  EXPECT_EQ(s.screen.column(), 14);
}

// From 42 or 55 the next zone starts at 56 and fits up to 70. From 56 it would start at 70 with 10
// columns left, so the line ends without padding.
TEST(PrintToScreen, ZoneEndsTheLineFromColumn56) {
  struct Case {
    int start;
    std::string after;
    int column;
  };
  const Case cases[] = {{42, std::string(14, ' '), 56}, {55, " ", 56}, {56, "\n", 0}};
  for (const auto& c : cases) {
    CapturedScreen s;
    const std::string lead(c.start, '-');
    print_text(s.screen, lead, Separator::next_zone);
    EXPECT_EQ(s.text(), lead + c.after) << c.start;
    EXPECT_EQ(s.screen.column(), c.column) << c.start;
  }
}

TEST(PrintToScreen, TextAndNumbersThatDoNotFitStartANewLine) {
  CapturedScreen s;
  const std::string first(75, 'A');
  print_text(s.screen, first, Separator::join);
  print_number(s.screen, 2.4f, Separator::join);  // " 2.4 " fills columns 75-79 exactly
  print_text(s.screen, "B", Separator::join);     // nothing left: a new line first
  const std::string second(75, 'C');
  print_text(s.screen, second, Separator::join);  // 76 columns used, only 4 left
  print_number(s.screen, 2.4f, Separator::end_line);
  // The full first line gives a single line feed, not one for the 80th character and another for
  // the B.
  EXPECT_EQ(s.text(), first + " 2.4 \nB" + second + "\n 2.4 \n");
}

// A plain number moves to a new line whole, but a picture is split where the line fills: "0."
// takes columns 78 and 79, and "500" goes on below.
TEST(PrintToScreen, PicturesAreNeverMovedOnlyWrapped) {
  CapturedScreen s;
  const std::string lead(78, '-');
  print_text(s.screen, lead, Separator::join);
  print_picture(s.screen, "#.###", 0.5f, Separator::end_line);
  EXPECT_EQ(s.text(), lead + "0.\n500\n");
}

// At column 0 a new line would gain no room, so none comes first; the text breaks after 80
// characters and leaves 5.
TEST(PrintToScreen, ALongTextAtColumnZeroWraps) {
  CapturedScreen s;
  print_text(s.screen, std::string(85, 'X'), Separator::join);
  EXPECT_EQ(s.text(), std::string(80, 'X') + "\n" + std::string(5, 'X'));
  EXPECT_EQ(s.screen.column(), 5);
}

}  // namespace
}  // namespace wux
