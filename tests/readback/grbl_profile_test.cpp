// wux check --controller grbl on small G-code files: each GRBL error a file can meet, with its
// number and meaning, what GRBL takes that the other profile does not, and the planner's time.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <set>
#include <fstream>
#include <sstream>

#include "readback/readback_files.h"

namespace wux_test {
namespace {


// A file in millimetres that starts the spindle and ends the program around the given lines,
// which begin at line 4.
std::string job(const std::string& body) { return "G21\nG01 X0 Y0 F100\nM3\n" + body + "M5\nM30\n"; }

std::string refused(int line, const std::string& error, const std::string& detail,
                    const std::string& code) {
  return ":" + std::to_string(line) + ": error: " + error + " (" + detail + ") [" + code + "]";
}

// These texts carry GRBL's number and its meaning together, because the command prints both. The
// detail in brackets and the code in square brackets are added by refused(), so one text serves
// several causes.
const std::string kBadNumber =
    "error 2: Missing the expected G-code word value or numeric value format is not valid";
const std::string kUnsupported = "error 20: Unsupported or invalid g-code command found in block";
const std::string kNoFeed = "error 22: Feed rate has not yet been set or is undefined";
const std::string kUnused = "error 36: Unused value words found in block";
const std::string kBadTarget = "error 33: Motion command target is invalid";

TEST(GrblProfile, EachErrorGivesItsNumberAndMeaning) {
  // The first circle of a circular pocket: the entry stops at Y 1.6875, the circle ends at
  // Y 1.688, 0.0005 off its start. In inch that is 0.0127 mm, past GRBL's 0.005 mm and 0.1% of
  // the radius (0.188 in, 4.7752 mm); read as millimetres it is within 0.005 mm.
  const std::string pocket =
      "G01 Z .1 F10\nG01 X 1.5  Y  1.6875  F10\nM3\nG01 Z-.050 F1\n"
      "G02 X 1.5  Y 1.688 I 0 J -0.188 F 5\nM5\nM30\n";
  // Some numbers behind the cases. The slowest feed is 30.518 steps a second / 250 steps/mm * 60 =
  // 7.3243 mm/min. The long line holds G01X1 (5 characters), 74 zeros and a 1, which is 80, one
  // more than the 79 allowed; the blanks and the comment must be dropped before counting. Where a
  // line has two faults, as in G200000000 M99999999, the first one alone is expected.
  const FileCase cases[] = {
      {"a clean file: lower case, comments, CR LF, N numbers, a dwell, block delete",
       "(JOB)\r\nG21 G90\r\nn10 g01 x0 y0 f100 ; start\r\nM3 S1000\r\nG4 P0.5\r\n/G01 X1\r\n"
       "G02 X2 Y1 I0 J1\r\nG03 X1 Y2 R1\r\nM5\r\nM30\r\n",
       {},
       0},
      {"codes GRBL runs: coordinate systems, offsets, a home return, coolant, a probe; a tool "
       "1 mm longer (G43.1 Z1) stands at Z -1 in the file's coordinates until it moves",
       "G21\nG54 G17 G61 G94\nG92 X0 Y0\nG43.1 Z1\nM8\nG01 X1 F100\nG38.2 Z0.5 F10\nM9\n"
       "G28\nG49\nM30\n",
       {":6: warning: cutting move below the surface (Z -1) with the spindle off "
        "(lines 6 to 7: 2 lines) [cut-with-spindle-off]"},
       0},
      {"no G20 or G21: millimetres, said once",
       "G01 X1 F100\nG01 X2\nM30\n",
       {":1: warning: no units word: GRBL reads this file in millimetres [no-units-word]"},
       0},
      {"the pocket's first circle in inch is refused",
       "G20\n" + pocket,
       {refused(6, kBadTarget,
                "arc end point 0.0127 mm off the circle through its start, of radius 4.7752 mm; "
                "GRBL takes 0.005 mm or 0.1% of the radius",
                "arc-end-off-circle")},
       1},
      {"the same circle read as millimetres is taken, and its F1 and F5 run faster",
       pocket,
       {":1: warning: no units word: GRBL reads this file in millimetres [no-units-word]",
        ":4: warning: a feed of 1 mm/min runs at 7.3243 mm/min: GRBL's step timer makes no "
        "fewer than 30.5 steps a second, so a slower feed runs faster than asked (2 lines: 4-5) "
        "[feed-below-step-rate]"},
       0},
      {"error 1: a character that begins no word",
       job("#1=2\n"),
       {refused(4, "error 1: G-code words consist of a letter and a value. Letter was not found",
                "unexpected character '#'", "unexpected-character")},
       1},
      {"error 1: a tape mark, which GRBL does not read",
       "%\nG21\nM30\n",
       {refused(1, "error 1: G-code words consist of a letter and a value. Letter was not found",
                "unexpected character '%'", "unexpected-character")},
       1},
      {"error 20: exponent form, its E read as a word",
       job("G01 X1.E3\n"),
       {refused(4, kUnsupported, "a number in exponent form cannot be read (E3)",
                "exponent-number")},
       1},
      {"error 1: two points in a number leave a point where a letter must stand",
       job("G01 X1.2.3\n"),
       {refused(4, "error 1: G-code words consist of a letter and a value. Letter was not found",
                "unexpected character '.'", "unexpected-character")},
       1},
      {"error 2: a picture that overflowed",
       job("G02 X 1.000 Y 2.000 I 11.500 J -5.000 F%12.0\n"),
       {refused(4, kBadNumber, "cannot read the number after F: \"%12.0\"", "unreadable-number")},
       1},
      {"error 2: a letter with no number",
       job("G01 X Y1\n"),
       {refused(4, kBadNumber, "X has no number", "word-without-number")},
       1},
      {"error 4: a negative feed",
       job("G01 X1 F-5\n"),
       {refused(4, "error 4: Negative value received for an expected positive value",
                "negative value F-5", "negative-feed")},
       1},
      {"error 11: 80 characters once the blanks and the comment are dropped",
       job("G01 X1 (a comment GRBL drops) " + std::string(74, '0') + "1\n"),
       {refused(4, "error 11: Max characters per line exceeded. Received command line was not "
                   "executed",
                "more than 79 characters once blanks and comments are dropped",
                "line-too-long")},
       1},
      {"error 20: a canned cycle",
       job("G81 X1 Y1 Z-1 R1\n"),
       {refused(4, kUnsupported,
                "G81 is not a code this controller knows (grbl profile: canned cycle)",
                "unknown-g-code")},
       1},
      {"error 20: cutter compensation",
       job("G41 D1\n"),
       {refused(4, kUnsupported,
                "G41 is not a code this controller knows (grbl profile: cutter compensation)",
                "unknown-g-code")},
       1},
      {"error 20: a tool change",
       job("M6 T2\n"),
       {refused(4, kUnsupported,
                "M6 is not a code this controller knows (grbl profile: tool change)",
                "unknown-m-code")},
       1},
      {"error 20: a code it has never heard of",
       job("G5.2 X1\n"),
       {refused(4, kUnsupported, "G5.2 is not a code this controller knows (grbl profile)",
                "unknown-g-code")},
       1},
      {"error 20: a code number far beyond any code",
       job("G200000000 M99999999\n"),
       {refused(4, kUnsupported,
                "G200000000 is not a code this controller knows (grbl profile)",
                "unknown-g-code")},
       1},
      {"error 20: an O-word",
       job("O100 SUB\n"),
       {refused(4, kUnsupported, "unknown word \"O100\"", "unknown-word")},
       1},
      {"error 20: an axis it does not have",
       job("G01 A5\n"),
       {refused(4, kUnsupported, "unknown word \"A5\"", "unknown-word")},
       1},
      {"error 21: two codes of one modal group",
       job("G90 G91\n"),
       {refused(4, "error 21: More than one g-code command from same modal group found in block",
                "two codes of one modal group on one line: G90 and G91", "two-codes-one-group")},
       1},
      {"error 22: a cut with no feed rate yet",
       "G21\nG01 X1\nM30\n",
       {refused(2, kNoFeed, "a cutting move with no feed rate set", "zero-feed")},
       1},
      {"error 22: a cut at F0, as WUX writes for a horizontal feed of 0",
       job("G01 X1 F0\n"),
       {refused(4, kNoFeed, "a cutting move at F0", "zero-feed")},
       1},
      {"error 23: a fraction on a whole code",
       job("G1.5 X1\n"),
       {refused(4, "error 23: G-code command in block requires an integer value",
                "G1.5 must be a whole number", "code-misused")},
       1},
      {"error 24: two motion codes, each taking the axes",
       job("G00 G01 X1\n"),
       {refused(4, "error 24: More than one g-code command that requires axis words found in "
                   "block",
                "two codes on one line that both take the axis words", "two-codes-use-axes")},
       1},
      {"error 24: a return home and a move",
       job("G28 G01 X1\n"),
       {refused(4, "error 24: More than one g-code command that requires axis words found in "
                   "block",
                "two codes on one line that both take the axis words", "two-codes-use-axes")},
       1},
      {"error 25: a repeated word",
       job("G01 X1 X2\n"),
       {refused(4, "error 25: Repeated g-code word found in block", "two X words on one line",
                "repeated-word")},
       1},
      {"error 26: an arc with no axis word",
       job("G02 I1\n"),
       {refused(4, "error 26: No axis words found in block for g-code command or current modal "
                   "state which requires them",
                "arc with no end point", "arc-without-end")},
       1},
      {"error 28: a dwell with no pause",
       job("G04\n"),
       {refused(4, "error 28: G-code command is missing a required value word",
                "G4 needs P, the pause in seconds", "dwell-without-pause")},
       1},
      {"error 23: G59.1, a fraction on G59 to GRBL's parser",
       job("G59.1\n"),
       {refused(4, "error 23: G-code command in block requires an integer value",
                "G59.1 must be a whole number", "code-misused")},
       1},
      {"error 29: G10 L2 P7, beyond GRBL's six coordinate systems",
       job("G10 L2 P7 X0\n"),
       {refused(4, "error 29: G59.x work coordinate systems are not supported",
                "G10 P7: GRBL has coordinate systems P0 to P6", "code-misused")},
       1},
      {"error 31: axis words after G80",
       job("G80\nX1\n"),
       {refused(5, "error 31: Axis words found in block when no command or current modal state "
                   "uses them",
                "X, Y or Z while G80 cancels the motion mode", "axes-without-motion")},
       1},
      {"error 32: an arc with no end point in its plane",
       job("G02 Z-1 I1\n"),
       {refused(4, "error 32: G2 and G3 arcs require at least one in-plane axis word",
                "arc with no end point in its plane", "arc-without-end")},
       1},
      {"error 33: an arc given by R that ends where it starts",
       job("G02 X0 Y0 R1\n"),
       {refused(4, kBadTarget, "an arc given by R cannot end where it starts", "r-arc-closed")},
       1},
      {"error 34: R a hair short of half the chord: no tolerance",
       job("G02 X2 R0.99999\n"),
       {refused(4, "error 34: Arc radius value is invalid",
                "radius R0.99999 too small for the end point", "radius-too-small")},
       1},
      {"error 35: an arc with no centre",
       job("G02 X1 Y1\n"),
       {refused(4, "error 35: G2 and G3 arcs require at least one in-plane offset word",
                "arc with no centre offset in its plane", "arc-without-centre")},
       1},
      {"error 36: P on a line",
       job("G01 X1 P3\n"),
       {refused(4, kUnused, "P is used by no code of this line", "word-not-used")},
       1},
      {"an arc by its centre ignores the offset off its plane: K on an arc in the X-Y plane",
       job("G02 X2 I1 K1\n"),
       {},
       0},
      {"error 36: but an arc by R leaves I, J and K unused",
       job("G02 X2 R1 K1\n"),
       {refused(4, kUnused, "K is used by no code of this line", "word-not-used")},
       1},
      {"error 36: an arc given by both R and I",
       job("G02 X2 R1 I1\n"),
       {refused(4, kUnused, "I is used by no code of this line", "word-not-used")},
       1},
  };
  RunDir dir;
  // The options are shared by all the cases. Without --controller grbl the files would be read by
  // the other profile, whose findings have other wording and no GRBL numbers.
  expect_findings(dir, cases, {"check", "--controller", "grbl"});
}

// The classes where GRBL 1.1h's own answers showed its parser and serial reading at their
// exact word: each as GRBL gives it, with its error number.
TEST(GrblProfile, ReadsAsGrbl11hParserAndSerialReadingDo) {
  // Texts for this test's own errors, in the same form as the constants at the top: number, colon,
  // meaning. They must match the printed words exactly, as they are compared as text.
  const std::string kNoAxis =
      "error 26: No axis words found in block for g-code command or current modal state which "
      "requires them";
  const std::string kAxisConflict =
      "error 24: More than one g-code command that requires axis words found in block";
  const std::string kToolAxis =
      "error 37: G43.1 dynamic tool length offset is not assigned to configured tool length axis";
  const std::string kNotIdle =
      "error 8: Grbl '$' command cannot be used unless Grbl is IDLE. Ensures smooth operation "
      "during a job";
  const FileCase cases[] = {
      {"a lone CR ends a line, as an LF does", "G21\rG01 X1 F100\rG01 X2 P1\rM30\r",
       {refused(3, kUnused, "P is used by no code of this line", "word-not-used")}, 1},
      {"a NUL byte is dropped and the line read on",
       std::string("G21\nG01 X1\0 F100\nM30\n", 21), {}, 0},
      {"error 20: M7, left out of GRBL's default build", job("M7\n"),
       {refused(4, kUnsupported,
                "M7 is not a code this controller knows (grbl profile: mist coolant, left out of "
                "GRBL's default build)",
                "unknown-m-code")},
       1},
      {"error 24: G49 is an axis command, so it cannot share a line with a move",
       job("G49 G01 X1\n"),
       {refused(4, kAxisConflict, "two codes on one line that both take the axis words",
                "two-codes-use-axes")},
       1},
      {"and G49 X1 takes the X and moves nothing", job("G49 X1\nG01 Y1\n"), {}, 0},
      {"error 37: G43.1 with X", job("G43.1 Z1 X1\n"),
       {refused(4, kToolAxis, "G43.1 takes Z and no other axis", "code-misused")}, 1},
      {"error 20: G10 with no L", job("G10 P1 X0\n"),
       {refused(4, kUnsupported, "G10 with no L: GRBL sets a coordinate system with L2 or L20 only",
                "code-misused")},
       1},
      {"error 20: G10 L1", job("G10 L1 P1 X0\n"),
       {refused(4, kUnsupported, "G10 L1: GRBL sets a coordinate system with L2 or L20 only",
                "code-misused")},
       1},
      {"error 26: G92 with no axis word", job("G92\n"),
       {refused(4, kNoAxis, "G92 needs an axis word", "origin-without-axes")}, 1},
      {"error 26: a probe with no axis word", job("G38.2 F10\n"),
       {refused(4, kNoAxis, "a probe (G38) needs an axis word", "code-misused")}, 1},
      {"error 22: in G93 a rapid needs F too", job("G93 G00 X1\n"),
       {refused(4, kNoFeed, "G93 needs F on every move, a rapid too", "zero-feed")}, 1},
      {"error 22: G94 after G93 has no feed until an F", job("G93 G01 X1 F10\nG94\nG01 X2\n"),
       {refused(6, kNoFeed, "a cutting move with no feed rate set", "zero-feed")}, 1},
      {"error 20: G61.1 and G28.2, fractions GRBL checks itself", job("G61.1\nG28.2\n"),
       {refused(4, kUnsupported, "G61.1 is not a code this controller knows (grbl profile)",
                "unknown-g-code"),
        refused(5, kUnsupported, "G28.2 is not a code this controller knows (grbl profile)",
                "unknown-g-code")},
       1},
      {"error 23: any fraction on an M code", job("M3.5\n"),
       {refused(4, "error 23: G-code command in block requires an integer value",
                "M3.5 must be a whole number", "code-misused")},
       1},
      {"error 38: a tool number is refused as it is read, before a later word",
       job("T300 G5\n"),
       {refused(4, "error 38: Tool number greater than max supported value",
                "tool number above 255", "number-out-of-range")},
       1},
      {"error 27: N above 10000000; N10000000 and one past 32 bits pass",
       job("N10000000 G01 X1\nN10000001 G01 X2\nN99999999999 G01 X3\n"),
       {refused(5, "error 27: Line number value is invalid", "line number above 10000000",
                "number-out-of-range")},
       1},
      {"$ lines: taken at rest, error 8 while moves run, error 5 for $H with homing off",
       "G21\n$$\n$G\nG01 X1 F100\n$$\n$G\nM3\n$#\n$H\nM5\nM30\n",
       {refused(5, kNotIdle, "$$: GRBL is running the moves before it", "system-command"),
        refused(9, "error 5: Homing cycle failure. Homing is not enabled via settings",
                "$H: homing is off ($22=0)", "system-command")},
       1},
  };
  RunDir dir;
  // No --machine file is given, so the defaults hold. Two cases depend on this: M7 is refused
  // because mist is not compiled in, and $H is refused because homing is off.
  expect_findings(dir, cases, {"check", "--controller", "grbl"});
}

// What the --machine file says of the machine beyond the planner: M7 from `$I`'s [OPT:] line,
// and the soft limits from $20 and $130-$132, measured below GRBL's machine zero.
TEST(GrblProfile, TheMachineFileEnablesMistAndSoftLimits) {
  RunDir dir;
  // What a terminal shows after `$$` and `$I`: a setting, the "ok" lines, the version and the
  // options. The M among the option letters is what allows M7; the reader must pass over the other
  // lines without calling them faults.
  dir.write("MIST.TXT", "$1=25\nok\n[VER:1.1h.20190825:]\n[OPT:VNM,15,128]\nok\n");
  // $22=1 has to be there, since soft limits without homing are refused as a setting. The travel
  // counts downwards from 0: X and Y may stand from -100 to 0 mm, Z from -50 to 0 mm.
  dir.write("SOFT.TXT", "$20=1\n$22=1\n$130=100.000\n$131=100.000\n$132=50.000\n");
  // The same M7 that is refused with the default settings; only the machine file differs.
  const FileCase mist[] = {
      {"M7 with mist compiled in", job("M7\nM9\n"), {}, 0},
  };
  expect_findings(dir, mist,
                  {"check", "--controller", "grbl", "--machine", (dir / "MIST.TXT").string()});
  // The traces. After G00 X-10 and G92 X0 the file's X0 stands at -10 on the machine, so X5 is -5
  // and allowed, but X20 is 10 and beyond. The unused P on the next line is not reported, because
  // the alarm ends the reading. Both arcs have their centre at X-5 Y-26 and a radius of 6: the
  // first passes on the left at X-11, within the travel, the second on the right at X1, beyond it.
  const FileCase soft[] = {
      {"within the travel below the machine zero", "G21\nG00 X-10 Y-10\nM3\nG01 Z-5 F100\nM30\n", {},
       0},
      {"alarm 2: beyond it, after a G92 shift; nothing more is read",
       "G21\nG00 X-10\nG92 X0\nG01 X5 F100\nG01 X20\nG01 X2 P1\nM30\n",
       {":5: error: alarm 2: soft limit: X would reach 10 mm on the machine, beyond its travel "
        "from -100 to 0 mm ($130=100); GRBL stops and runs nothing more of the file "
        "[beyond-travel]"},
       1},
      {"alarm 2: an arc whose ends lie within the travel but whose path passes beyond it",
       "G21\nG00 X-5 Y-20\nG03 X-5 Y-32 I0 J-6 F100\nG03 X-5 Y-20 I0 J6\nM30\n",
       {":4: error: alarm 2: soft limit: X would reach 1 mm on the machine, beyond its "
        "travel from -100 to 0 mm ($130=100); GRBL stops and runs nothing more of the file "
        "[beyond-travel]"},
       1},
      {"alarm 2: below the travel in Z", "G21\nG01 Z-60 F100\nM30\n",
       {":2: error: alarm 2: soft limit: Z would reach -60 mm on the machine, beyond its travel "
        "from -50 to 0 mm ($132=50); GRBL stops and runs nothing more of the file "
        "[beyond-travel]"},
       1},
  };
  // A run of its own, since one call takes one set of options and these cases need the other
  // machine file.
  expect_findings(dir, soft,
                  {"check", "--controller", "grbl", "--machine", (dir / "SOFT.TXT").string()});
}

// GRBL's stepper, worked out by hand at its default settings (250 steps/mm, 500 mm/min,
// 10 mm/s², $1=25 ms): the time until the last step of each file, as JSON gives it.
TEST(GrblProfile, StepperTimesWorkedOutByHand) {
  // No step takes longer than the step timer's slowest: 8 ticks of 65535 at 16 MHz.
  const double slowest_step = 8.0 * 65535 / 16e6;
  // 20 moves of 1 mm at F600, each a triangle from rest to rest at 10 mm/s², each followed by a
  // spindle change: 20 stops, the motors held 25 ms at each but the last.
  std::string holds = "G21\n";
  // M3 and M5 alternate so that every one of them changes the spindle's state; a repeated M3 would
  // be no change and would not stop the motion. The last change has no move after it, so 19 holds
  // count: 20 * 0.6325 + 19 * 0.025 = 13.124 s.
  for (int i = 1; i <= 20; ++i)
    holds += "G01 X" + std::to_string(i) + " F600\n" + (i % 2 ? "M3\n" : "M5\n");
  // A half circle of radius 10 in G93 at F6: floor(0.5 pi 10 / sqrt(0.002 (20 - 0.002))) = 78
  // chords, each run at F6 times 78 = 468 mm/min (7.8 mm/s), its corners no limit: 0.78 s and
  // 3.042 mm to reach it, the same to stop.
  const double chord = 20 * std::sin(std::numbers::pi / 156);
  // 7.8 mm/s, just under the 8.33 mm/s of the default 500 mm/min, so the axis rates do not cut it
  // and F times the chords alone sets the speed.
  const double speed = 6.0 * 78 / 60;
  // A file and the time expected for it. The last member has a default, so a case that leaves it
  // out is held to one part in a million, about 13 microseconds for the 13 s file.
  struct TimeCase {
    const char* name;
    std::string file;
    double seconds;
    double within = 1e-6;  // relative
  };
  // In the coolant case the first M3 comes before any move and so adds no hold, and the second M8
  // changes nothing, so X3 and X4 join into one 2 mm move with a peak of sqrt(20) = 4.47 mm/s. In
  // the circle case Y4.31 is 1077.5 steps, rounded to 1078. The move there is 9.531 mm at 1/6
  // mm/s, about 57.2 s, and X makes some 37 steps a second, above the timer's slowest rate, so F10
  // stands.
  const TimeCase cases[] = {
      {"the slowest step: G1 X1 F1 in mm is 250 steps of 32.8 ms, 8.19 s, not 60 s",
       "G21\nG01 X1 F1\nM30\n", 250 * slowest_step},
      {"the holds: 20 moves of 2 sqrt(0.1) s and 19 holds of 25 ms", holds,
       20 * 2 * std::sqrt(0.1) + 19 * 0.025},
      {"M3 to M4 is a change of the spindle and M8 one of the coolant, which GRBL waits for; "
       "M8 again is none: 1 mm, 1 mm and 2 mm from rest to rest, two holds",
       "G21\nM3\nG01 X1 F600\nM4\nG01 X2\nM8\nG01 X3\nM8\nG01 X4\nM30\n",
       4 * std::sqrt(0.1) + 2 * std::sqrt(0.2) + 2 * 0.025},
      {"dwells in whole steps of 50 ms, rounded up: 0.05 + 1.25 + 0.05 + 2 s",
       "G21\nG04 P0.01\nG04 P1.23\nG04 P0.049\nG04 P2\nM30\n", 3.35},
      {"a full circle that GRBL's float arithmetic ends 6e-7 rad past its start: an arc of almost "
       "nothing, not cut; only the move to its start takes time, 2125 and 1078 steps at F10, "
       "its acceleration X's 10 mm/s² over X's share of the move",
       "G21\nG01 X8.5 Y4.31 F10\nG03 X8.5 Y4.31 I-0.07 J-0.49 F9.5\nM30\n",
       std::hypot(2125.0, 1078.0) / 250 / (10.0 / 60) +
           (10.0 / 60) / (10 * std::hypot(2125.0, 1078.0) / 2125)},
      {"a G93 arc's chords at F times their number, 4.81 s, not the 10 s of 1/F minutes; its "
       "chord ends stand at whole steps, so its length is the circle's within 0.1%",
       "G21\nG93\nG02 X20 Y0 I10 J0 F6\nM30\n",
       2 * speed / 10 + (78 * chord - speed * speed / 10) / speed, 1e-3},
  };
  RunDir dir;
  // Each case writes over the same T.NC and is run before the next one, so no result can come from
  // an earlier file.
  for (const TimeCase& c : cases) {
    SCOPED_TRACE(c.name);
    dir.write("T.NC", c.file);
    // JSON is asked for because the plain summary rounds to whole seconds, which would hide a hold
    // of 25 ms.
    CommandResult r =
        run_in_process({"check", "--format=json", "--controller", "grbl", (dir / "T.NC").string()});
    // The key with its quotes, the colon and the blank is 11 characters long, so the number starts
    // at `at + 11`. Changing this text means changing that offset too.
    std::size_t at = r.out.find("\"seconds\": ");
    // Must stop the test here: with npos the offset would wrap round to a small index, and the
    // conversion would read some other part of the output or throw.
    ASSERT_NE(at, std::string::npos) << r.out;
    // stod stops at the first character that does not belong to the number, so the rest of the
    // JSON after it does no harm.
    double seconds = std::stod(r.out.substr(at + 11));
    // The tolerance grows with the expected time: 1e-6 of 3.35 s for the dwells, but 1e-3 of 4.807
    // s, nearly 5 ms, for the G93 arc.
    EXPECT_NEAR(seconds, c.seconds, c.seconds * c.within) << r.out;
  }
}

// The summary: units as GRBL takes them and the time of its planner, with its default settings
// or those of a `$$` dump.
TEST(GrblProfile, SummaryTakesGrblUnitsAndPlannerTime) {
  RunDir dir;
  // 100 mm at F600, held to GRBL's default 500 mm/min: 5/6 s up, 5/6 s down, the rest cruising,
  // 12 5/6 s in all; with $110=1000 at 10 mm/s²: 1 s up, 1 s down, 9 s at 10 mm/s.
  dir.write("LONG.NC", "G01 X100 F600\nM30\n");
  // Only X and Y are raised. The acceleration is left out and so keeps its default of 10 mm/s², on
  // which the 11 s rest.
  dir.write("FAST.TXT", "$110=1000.000\n$111=1000.000\nok\n");
  dir.write("BAD.TXT", "$110=1000\n$999=1\n");
  dir.write("G18.NC", "G21 G18 G01 X0 Y0 Z0 F600\nG02 X20 Z0 I10 K0\nM30\n");
  std::string file = (dir / "LONG.NC").string();
  // Each case gives the arguments, the exit status and the text to look for, which may be just a
  // part of the output. Status 2 marks a command that could not be carried out as asked (a bad
  // settings file, an option without its controller, an unknown controller), as against 1 for a
  // file with errors. The 12.83 s of LONG.NC appear as 13 s both in the summary and in the JSON
  // "time".
  const std::vector<CommandCase> cases = {
      {{"check", "--controller=grbl", file},
       0,
       "LONG.NC: 2 lines, 0 features named in comments, millimetres (assumed: no G20/G21)\n"
       "  extents     X 100 to 100  Y 0 to 0  Z 0 to 0\n"
       "  deepest cut  none\n"
       "  at feed      100 mm\n"
       "  at rapid     0 mm\n"
       "  time         13 s (GRBL's planner, GRBL's default settings)\n"},
      {{"check", "--controller", "grbl", "--machine", (dir / "FAST.TXT").string(), file},
       0,
       "  time         11 s (GRBL's planner, the settings of " + (dir / "FAST.TXT").string() +
           ")\n"},
      {{"check", "--format=json", "--controller", "grbl", file},
       0,
       "\"time\": \"13 s\", \"planner\": \"GRBL's default settings\""},
      {{"check", "--controller", "grbl", "--machine", (dir / "BAD.TXT").string(), file},
       2,
       "wux check: --machine " + (dir / "BAD.TXT").string() +
           ":2: $999 is not a setting of GRBL 1.1\n"},
      {{"check", "--machine", (dir / "FAST.TXT").string(), file},
       2,
       "--machine is read only with --controller grbl"},
      {{"check", "--controller", "fanuc", file}, 2, "--controller is linuxcnc or grbl"},
      // A half circle of radius 10 in the Z-X plane, down to Z-10: measured, and timed by the
      // planner in that plane, 31.4 mm at the 500 mm/min that GRBL's default rates allow.
      {{"check", "--controller", "grbl", (dir / "G18.NC").string()},
       0,
       "  extents     X 0 to 20  Y 0 to 0  Z -10 to 0\n"
       "  deepest cut  Z -10\n"
       "  at feed      31.4159 mm\n"
       "  at rapid     0 mm\n"
       "  time         4 s (GRBL's planner, GRBL's default settings)\n"},
  };
  expect_commands(cases);
}

// Every file WUX writes in its tests, and the example job, read by both profiles. As GRBL reads
// them, in millimetres, they are refused where the other profile refuses them, but for a circle
// of radius 0 that GRBL runs as nothing and a missing program end, which GRBL does not ask for. With the G20 they need, the circular pockets whose
// entry stops short of their first circle are refused there with error 33 as well.
TEST(GrblProfile, EveryFileWuxWritesUnderBothProfiles) {
  namespace fs = std::filesystem;
  // Refused by the other profile but accepted by GRBL in millimetres. One of these names is also
  // in the next set: the same file is taken in millimetres and refused in inch.
  const std::set<std::string> radius_zero_taken = {"circle_end_equals_tool.TXT",
                                                   "circle_radial_zero_one_circle.TXT"};
  // Checked in both directions further down: a file named here must be refused in inch, and a file
  // not named here must not be. A new expected file with such a pocket has to be added to this
  // list.
  const std::set<std::string> refused_in_inch = {"circle_end_below_tool.TXT",
                                                 "circle_end_equals_tool.TXT",
                                                 "circle_one_layer.TXT", "circle_worked.TXT",
                                                 "JOB1.TXT"};
  std::vector<fs::path> files;
  // The directory is read at run time, so a new expected file is covered without touching the
  // test. The order of the entries is not fixed, and nothing below depends on it.
  for (const auto& entry : fs::directory_iterator(WUX_EXPECTED_DIR))
    if (entry.path().extension() == ".TXT") files.push_back(entry.path());
  files.push_back(fs::path(WUX_EXAMPLES_DIR) / "JOB1.TXT");
  RunDir dir;
  for (const fs::path& file : files) {
    std::string name = file.filename().string();
    SCOPED_TRACE(name);
    // The other profile's result is the yardstick: GRBL's exit status is expected to equal it
    // unless one of the two exceptions applies.
    CommandResult linuxcnc = run_in_process({"check", file.string()});
    CommandResult grbl = run_in_process({"check", "--controller", "grbl", file.string()});
    // Both parts are needed. The code alone would also match a file that lacks its end and has
    // other errors, which GRBL must still refuse; the count alone would match any single error.
    bool refused_only_for_no_end =
        contains(linuxcnc.out, ": 1 error,") && contains(linuxcnc.out, "[no-program-end]");
    // || binds more tightly than ?:, so either exception gives 0, and otherwise the other
    // profile's status is expected.
    int expected =
        radius_zero_taken.contains(name) || refused_only_for_no_end ? 0 : linuxcnc.exit_status;
    EXPECT_EQ(grbl.exit_status, expected) << grbl.out;
    // Taken from the two summary lines together, so that a file with only rapids still counts as
    // moving.
    bool moves = !contains(grbl.out, "  at feed      0 mm\n  at rapid     0 mm\n");
    // An equality, not a one-way check: the units warning must appear when the file moves and must
    // be absent when it does not, since units do not matter to a file without motion.
    EXPECT_EQ(contains(grbl.out, "no units word: GRBL reads this file in millimetres"), moves)
        << grbl.out;

    // Binary, so that the line ends reach the copy exactly as they are in the file.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    // G20 goes on a line of its own in front and the file follows unchanged. This moves every line
    // number up by one, so the check below looks at the message and not at the line.
    text << "G20\n" << in.rdbuf();
    dir.write("INCH.TXT", text.str());
    CommandResult inch =
        run_in_process({"check", "--controller", "grbl", (dir / "INCH.TXT").string()});
    // Cut off after "(arc end" because the distances that follow differ from file to file. It
    // still tells this fault from others under error 33, such as an arc by R that ends where it
    // starts.
    const char* off_circle = "error 33: Motion command target is invalid (arc end";
    // A file that is off the circle in millimetres as well does not count: the set is for circles
    // that pass within 0.005 mm but fail once each number is 25.4 times as long.
    bool only_in_inch = contains(inch.out, off_circle) && !contains(grbl.out, off_circle);
    EXPECT_EQ(only_in_inch, refused_in_inch.contains(name)) << inch.out;
  }
  // Guards against a loop that checks nothing: a wrong directory or extension would leave few
  // files, and every check above would then pass unseen. JOB1.TXT is counted too.
  EXPECT_GT(files.size(), 30u);
}

}  // namespace
}  // namespace wux_test
