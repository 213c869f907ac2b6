// wux check on small G-code files, one rule each: the exact findings and the exit status.
#include <gtest/gtest.h>

#include "readback/readback_files.h"

namespace wux_test {
namespace {


// A file that starts the spindle and ends the program around the given lines.
std::string job(const std::string& body) {
  return "G01 X0 Y0 F10\nM3\n" + body + "M5\nM30\n";
}

TEST(CheckRules, EachRuleGivesItsFindingAndStatus) {
  const FileCase cases[] = {
      {"clean file: CR LF, lower case, comments, a leading N number, G91",
       "(JOB)\r\nN10 g01 x0 y0 f10\r\nm3\r\nG91 G01 Z-.1 (DOWN)\r\nX1\r\nG90 G00 "
       "Z.1\r\nM5\r\nM30\r\n",
       {},
       0},
      {"a picture that overflowed",
       job("G01 Z-.1\nG02 X 1.000 Y 2.000 I 11.500 J -5.000 F%12.0\n"),
       {":4: error: cannot read the number \"%12.0\" after F [unreadable-number]"},
       1},
      {"two points in a number",
       job("G01 X1.2.3\n"),
       {":3: error: cannot read the number \"1.2.3\" after X [unreadable-number]"},
       1},
      {"a letter with no number",
       job("G01 X Y1\n"),
       {":3: error: X has no number [word-without-number]"},
       1},
      {"a word this controller does not know",
       job("G01 E5\n"),
       {":3: error: unknown word \"E5\" (linuxcnc profile) [unknown-word]"},
       1},
      {"an unknown G code",
       job("G05 X1\n"),
       {":3: error: G05 is not a code this controller knows (linuxcnc profile) [unknown-g-code]"},
       1},
      {"an unknown M code",
       job("M97\n"),
       {":3: error: M97 is not a code this controller knows (linuxcnc profile) [unknown-m-code]"},
       1},
      {"two motion codes",
       job("G00 G01 X1\n"),
       {":3: error: two motion codes on one line: G00 and G01 [two-motion-codes]"},
       1},
      {"arc whose end does not fit: radii 1.2 and 0.8",
       "G01 X0 Y2 F5\nM3\nG01 Z-.1\nG02 X0 Y0 I0 J-1.2\nM5\nM30\n",
       {":4: error: arc end point does not fit its centre: radius 1.2 at the start, 0.8 at the end "
        "[arc-end-off-circle]"},
       1},
      {"cutting below the surface with the spindle off",
       "G01 X0 Y0 F10\nG01 Z-.05\nG01 X1\nM30\n",
       {":2: warning: cutting move below the surface (Z -0.05) with the spindle off "
        "(lines 2 to 3: 2 lines) [cut-with-spindle-off]"},
       0},
      // The stock simulation finds where the rapid leaves the hole the plunge made (tool 0.125,
      // the default): at its edge, the cell first reached.
      {"a rapid across the work",
       job("G01 Z-.05\nG00 X2 Y1\nG00 Z.1\n"),
       {":4: warning: rapid move (G00) in X or Y below the surface (Z -0.05) "
        "[rapid-below-surface]",
        ":4: warning: rapid move (G00) through material: the tool meets it at X 0.06 Y 0.01 "
        "with its bottom at Z -0.05 [rapid-through-material]"},
       0},
      // A pass over the slot again (tool 0.125) that a refused line interrupts: the run of
      // passes that cut nothing ends at the last line before it, which is all it can see.
      {"a pass in air up to a refused line",
       job("G01 Z-.1 F5\nG01 X1\nG01 Z.1\nG01 X0\nG01 Z-.1\nG01 X1\nG01 Y%\nG01 X0\nG01 X1\n"
           "G01 Z.1\n"),
       {":5: warning: lines 5 to 8 cut no material: 1.2 in at feed, 28% of the length cut below "
        "the surface, 14 s [pass-removes-nothing]",
        ":9: error: cannot read the number \"%\" after Y [unreadable-number]"},
       1},
      {"a cut before any feed rate: each such move refused, the two lines one run",
       "G00 X0 Y0\nM3\nG01 X1\nG01 X2\nM30\n",
       {":3: error: cannot cut (G01) before any feed rate (F): the feed rate is zero "
        "(lines 3 to 4: 2 lines) [zero-feed]"},
       1},
      {"no program end",
       "G01 X0 Y0 F10\nM5\n",
       {":2: error: no program end (M2, M30 or a closing %) [no-program-end]"},
       1},
      {"a blank inside a number is read through",
       job("G01 Y 1.188 0\n"),
       {":3: warning: blank inside a number: \"Y1.188 0\" is read as Y1.1880 [blank-in-number]"},
       0},
      {"lines after the end",
       "G01 X0 Y0 F1\nM30\nG01 X5\n",
       {":3: warning: lines after the program end are not run [lines-after-end]"},
       0},
      {"the first error of a line is its only one",
       job("G01 X%1 Y%2\n"),
       {":3: error: cannot read the number \"%1\" after X [unreadable-number]"},
       1},
      {"coordinates with no motion code",
       "X1 Y1\nM30\n",
       {":1: error: X, Y or Z with no motion code in effect (G00 or G01 first) "
        "[axes-without-motion]"},
       1},
      {"an arc with no centre",
       job("G02 X1 Y1\n"),
       {":3: error: arc with no centre (I and J) [arc-without-centre]"},
       1},
      {"an unclosed comment",
       job("G01 X1 (NO END\n"),
       {":3: error: comment not closed: no ')' [comment-not-closed]"},
       1},
      {"exponent form",
       job("G01 X1E38\n"),
       {":3: error: a number in exponent form cannot be read (E38) [exponent-number]"},
       1},
      {"NaN text", job("G01 XNAN\n"), {":3: error: X has no number [word-without-number]"}, 1},
      {"a number beyond any machine",
       job("G01 X" + std::string(40, '9') + "\n"),
       {":3: error: number out of range: X" + std::string(40, '9') + " [number-out-of-range]"},
       1},
      {"the largest number taken, and the smallest refused",
       job("G01 X999999999.999999\nG01 X-0001000000000\n"),
       {":4: error: number out of range: X-0001000000000 [number-out-of-range]"},
       1},
      {"a line of 100,000 characters",
       job("(" + std::string(99998, 'A') + ")\n"),
       {":3: error: line too long: 100000 characters (at most 252 are read) [line-too-long]"},
       1},
      {"binary data stops the reading",
       std::string("G01 X1 F5\nAB\0CD\nG01 X2\n", 23),
       {":2: error: binary data (a NUL byte): this is not a G-code text file; reading stops here "
        "[binary-data]",
        ":2: error: no program end (M2, M30 or a closing %) [no-program-end]"},
       1},
      {"a stray character",
       job("@1=2\n"),
       {":3: error: unexpected character '@' [unexpected-character]"},
       1},
      {"a stray character in a number",
       job("G01 X1 #2\n"),
       {":3: error: cannot read the number \"1 #2\" after X [unreadable-number]"},
       1},
  };
  RunDir dir;
  expect_findings(dir, cases, {"check"}, true);
}

// The tolerance for an arc's end point: t = 0.002 * sqrt(2) (0.0028) in inch, ten times that in
// millimetres; above it, also 0.001 of the larger radius; never more than 100 t.
TEST(CheckRules, ArcToleranceEachSideOfTheLimit) {
  struct ArcCase {
    const char* note;
    std::string units;  // "" for inch, "G21\n"
    double j;           // the arc runs from (0, 2) to (0, 0) about (0, 2 + j)
    double y_start;     // or from (0, y_start) when not 2
    bool accepted;
  };
  const ArcCase cases[] = {
      // Radii 1.001 and 0.999: a difference of 0.002, under t.
      {"inch, just inside t", "", -1.001, 2, true},
      // Radii 1.0015 and 0.9985: 0.003, over t and over 0.001 r.
      {"inch, just outside t", "", -1.0015, 2, false},
      // Radius about 10: 0.001 r is 0.01, above t: 0.009 passes, 0.011 is refused.
      {"inch, large arc inside 0.001 r", "", -10.0045, 20, true},
      {"inch, large arc outside 0.001 r", "", -10.0055, 20, false},
      // Radius about 400: 0.001 r is 0.4, but 100 t (0.283) bounds it.
      {"inch, huge arc inside 100 t", "", -400.14, 800, true},
      {"inch, huge arc over 100 t", "", -400.145, 800, false},
      // In millimetres t is 0.028: 0.02 passes, 0.03 is refused.
      {"mm, inside t", "G21\n", -1.01, 2, true},
      {"mm, outside t", "G21\n", -1.015, 2, false},
      // The same 0.02 in inch is refused.
      {"inch, the millimetre case refused", "", -1.01, 2, false},
  };
  RunDir dir;
  for (const ArcCase& c : cases) {
    SCOPED_TRACE(c.note);
    char arc[128];
    std::snprintf(arc, sizeof arc, "G02 X0 Y0 I0 J%.4f\n", c.j);
    std::string file = c.units + "G01 X0 Y" + std::to_string(c.y_start) + " F5\nM3\nG01 Z-.1\n" +
                       arc + "M5\nM30\n";
    dir.write("ARC.NC", file);
    CommandResult r = run_in_process({"check", (dir / "ARC.NC").string()});
    EXPECT_EQ(r.exit_status, c.accepted ? 0 : 1) << file << r.out;
    EXPECT_EQ(contains(r.out, "error: arc end point does not fit"), !c.accepted) << r.out;
  }
}

TEST(CheckRules, SummaryOfASmallJob) {
  RunDir dir;
  // The first two rapids start where the file has not said: not measured. Plunge of 0.2 at F1
  // (0.2 min), a square of side 1 at F10 (0.4 min), the retract of 0.2 at F10 (0.02 min), and a
  // rapid of 2 at 60 in/min (0.0333 min): 39 s in all. The tool, 0.125, cuts a square ring 0.1
  // deep, 1.125 across outside with its corners rounded and 0.875 inside: 0.04966 cubic in; the
  // retract from the corner cut is 0.1 in air.
  dir.write("SQ.NC",
            "(SQ.NC)\n(12-22-2026)\n(THIS IS FEATURE #  1 )\nG00 Z.1\nG00 X1 Y1\nM3\nG01 Z-.1 F1\n"
            "G01 X2 F10\nY2\nX1\nY1\nG01 Z.1\nM5\n(END OF FEATURE # 1 )\nG00 X1 Y-1\nM30\n");
  CommandResult r = run_in_process({"check", (dir / "SQ.NC").string()});
  std::string p = (dir / "SQ.NC").string();
  EXPECT_EQ(r.exit_status, 0);
  EXPECT_EQ(r.out, p + ": 16 lines, 1 feature named in comments (1), inch (assumed: no G20/G21)\n"
                       "  extents     X 1 to 2  Y -1 to 2  Z -0.1 to 0.1\n"
                       "  deepest cut  Z -0.1\n"
                       "  at feed      4.4 in\n"
                       "  at rapid     2 in\n"
                       "  time         39 s (rapids at 60 in/min)\n"
                       "  tool         0.125 in (default)\n"
                       "  removed      0.0497 cubic in (stock from its top at Z 0, in 20 tiles of 64 "
                       "by 64 cells of 0.003125 in)\n"
                       "  cut in air   0.1 in, 1 s (feed moves below the surface that remove "
                       "nothing)\n" +
                       p + ": 0 errors, 0 warnings\n");
}

// A full turn whose radius grows evenly from 3 to 3.0028: the extents where the spiral reaches
// (3.0007 a quarter round, 3.0014 half, 3.0021 three quarters), the length at its mean radius.
TEST(CheckRules, SummaryOfASpiralArc) {
  RunDir dir;
  dir.write("SPIRAL.NC", "G00 X3 Y0 Z.1\nM3\nG01 Z-.1 F10\nG03 X3.0028 Y0 I-3 J0\nM5\nM30\n");
  CommandResult r = run_in_process({"check", "--no-stock", (dir / "SPIRAL.NC").string()});
  EXPECT_EQ(r.exit_status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "  extents     X -3.0014 to 3.0028  Y -3.0021 to 3.0007  Z -0.1 to 0.1\n"))
      << r.out;
  // 2 pi 3.0014 and the plunge of 0.2.
  EXPECT_TRUE(contains(r.out, "  at feed      19.0584 in\n")) << r.out;
}

TEST(CheckRules, CommandLineAndUnreadableFiles) {
  RunDir dir;
  dir.write("EMPTY.NC", "");
  dir.write("GOOD.NC", "G01 X1 Y1 F5\nM30\n");
  dir.write("FINE.NC", "(MILL DIAMETER 1e-12 )\nG01 X1 Y1 F5\nM30\n");
  dir.write("TOP.NC", "G01 X1 Y1 F5\nG01 Z.5\nM30\n");
  fs::create_directory(dir / "SUB");
  const std::vector<CommandCase> cases = {
      {{"check"},
       2,
       "usage: wux check [--format=text|json|sarif] [--select CODES] [--ignore CODES] "
       "[--max-warnings N] [--controller linuxcnc|grbl] [--machine FILE] [--tool D] "
       "[--rapid RATE] [--no-stock] [--cell SIZE] [--stock-top Z] FILE..."},
      {{"check", "--fast", "GOOD.NC"}, 2, "unknown option --fast"},
      {{"check", "--rapid", "0", "GOOD.NC"}, 2, "--rapid needs a rate above 0"},
      {{"check", "--tool", "0", "GOOD.NC"}, 2, "--tool needs a number above 0"},
      {{"check", "--cell", "0", "GOOD.NC"}, 2, "--cell needs a size above 0"},
      {{"check", "--cell", "-0.01", "GOOD.NC"}, 2, "--cell needs a size above 0"},
      {{"check", "--cell", "nan", "GOOD.NC"}, 2, "--cell needs a size above 0"},
      {{"view", "GOOD.NC", "--cell", "0"}, 2, "--cell needs a size above 0"},
      {{"check", (dir / "NONE.NC").string()}, 2, "NONE.NC: cannot read: No such file or directory"},
      {{"check", (dir / "SUB").string()}, 2, "SUB: cannot read: a directory"},
      {{"check", (dir / "EMPTY.NC").string()},
       1,
       "EMPTY.NC: error: empty file: nothing to run [empty-file]"},
      {{"check", "/dev/null"}, 2, "/dev/null: cannot read: not a regular file"},
      // The worst status of all the files is the command's.
      {{"check", (dir / "GOOD.NC").string(), (dir / "EMPTY.NC").string()}, 1, "GOOD.NC: 0 errors"},
      {{"check", "--rapid", "120", (dir / "GOOD.NC").string()}, 0, "rapids at 120 in/min"},
      // The tool held to one rule in check as in view, its value shown as it was typed.
      {{"check", "--tool", "1000.0001", (dir / "GOOD.NC").string()},
       2,
       "a tool diameter of 1000.0001 (--tool) is wider than any mill; it must lie between 0.0001 "
       "and 1000"},
      {{"check", (dir / "FINE.NC").string()},
       2,
       "a tool diameter of 1e-12 (MILL DIAMETER in the file) is narrower than any mill"},
      {{"check", "--tool", ".25", "--cell", "0.3", (dir / "GOOD.NC").string()},
       2,
       "--cell 0.3 is coarser than the tool (.25)"},
      {{"check", "--no-stock", "--tool", ".25", "--cell", "0.3", (dir / "GOOD.NC").string()},
       0,
       "GOOD.NC: 0 errors"},
      // The stock's top said, and a file that cuts nothing below it.
      {{"check", "--stock-top", "-0.5", (dir / "TOP.NC").string()},
       0,
       "removed      nothing: no move reaches below the stock's top at Z -0.5"},
      {{"check", "--stock-top", "1", (dir / "TOP.NC").string()},
       0,
       "(stock from its top at Z 1, in "},
      {{"check", "--stock-top", "high", (dir / "GOOD.NC").string()},
       2,
       "--stock-top needs a Z, in plain decimals"},
  };
  expect_commands(cases);
}

}  // namespace
}  // namespace wux_test
