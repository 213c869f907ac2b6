// wux check under each controller profile, on small files: for each rule a profile holds a file
// to, and for each code it accepts, the exact findings and the status, and what the summary says
// of the units and of what it leaves unsimulated.
#include <gtest/gtest.h>

#include "readback/readback_files.h"

namespace wux_test {
namespace {

// One row of the table: a G-code file, the profile it is checked under and what the run must give.
// The rows fill the fields by position, so a new field belongs at the end with a default, or every
// row has to change.
struct ProfileCase {
  const char* note;
  // Handed unchanged to the --controller option, so it must be spelled as the command line spells
  // it.
  const char* controller;              // "linuxcnc" or "grbl"
  // Line ends are written out in each row, because some cases turn on them: the same 252
  // characters pass before a line feed and are refused before CR LF.
  std::string file;                    // the G-code file's bytes
  std::vector<std::string> findings;   // expected, each after the file's name
  // 1 as soon as one finding is an error; 0 when there are none or when they are all warnings, as
  // for a missing program end under grbl.
  int status;
  // The default lets a row stop after its status. When given, it is matched as a piece of the
  // report, so it may be a whole summary line with its spacing or only the tail of one.
  std::string says = "";               // also in the report, when not empty
};

// A short job around the given lines: a start point at F10, the spindle on, and the end.
std::string job(const std::string& body) {
  return "G01 X0 Y0 Z0 F10\nM3\n" + body + "M5\nM30\n";
}

// A line of exactly length characters before its line end: a comment padded out.
std::string line_of(std::size_t length, const char* end) {
  // The length includes both brackets, so it must be at least 2: at 1 the closing bracket would
  // overwrite the opening one, and at 0 there is no character to overwrite.
  std::string line(length, 'A');  // built in place: g++ 12 at -O3 warns falsely (-Wrestrict)
  line.front() = '(';
  line.back() = ')';
  // The line end comes on top of the length. With 252 and CR LF the reader counts 253, since the
  // CR counts and the line feed does not, and that is one over the limit; 251 and CR LF just fits.
  line += end;
  return line;
}

TEST(ControllerProfile, EachRuleAndEachAcceptedCodeUnderEachProfile) {
  // Some expected values, worked out. From X0 to X2 the smallest radius is 1: R.9999 is 0.0001
  // short and refused, R.99999 is 0.00001 short and taken. The pocket's circle has its centre at Y
  // 1.6875 - 0.188 = 1.4995, so its end at 1.688 lies 0.1885 from it, 0.0005 in or 0.0127 mm too
  // far. The extents to Z 10 come from reading the feed, 10, as a Z value. In the row that moves
  // coordinate systems, G10 L20 P0 X0 at X 3 puts the zero there, so the last X1 is X 4, inside
  // the 6 already reached.
  const ProfileCase cases[] = {
      // linuxcnc: what it refuses.
      {"an explicit F0 on the move", "linuxcnc", job("G01 X1 F0\n"),
       {":3: error: cannot cut (G01) at a feed rate of zero (F0) [zero-feed]"}, 1},
      {"F0 in effect from an earlier line", "linuxcnc", job("F0\nG02 X1 Y1 I1\n"),
       {":4: error: cannot cut (G02) at a feed rate of zero (F0) [zero-feed]"}, 1},
      {"inverse time with no F on the move's line", "linuxcnc", job("G93\nG01 X1\n"),
       {":4: error: G01 in inverse time (G93) needs an F word on its line "
        "[inverse-time-without-feed]"}, 1},
      // The interpreter plans an inverse-time move at F0; it has no speed.
      {"inverse time at F0 is taken, and said", "linuxcnc", job("G93 G01 X1 F0\nG94\n"),
       {":3: warning: G01 in inverse time (G93) at F0: the move has no speed, and no time is "
        "counted for it [inverse-time-zero-feed]"}, 0},
      {"feed per revolution with the spindle speed zero", "linuxcnc", job("G95 G01 X1 F.01\n"),
       {":3: error: G01 in feed per revolution (G95) while the spindle speed is zero (S0) "
        "[feed-per-rev-without-speed]"}, 1},
      {"a negative spindle speed", "linuxcnc", job("S-100\n"),
       {":3: error: negative spindle speed S-100 [negative-spindle-speed]"}, 1},
      {"a tool number below zero, and one not whole", "linuxcnc", job("T-1\nT1.5\n"),
       {":3: error: tool number T-1 must be a whole number, 0 or more [bad-tool-number]",
        ":4: error: tool number T1.5 must be a whole number, 0 or more [bad-tool-number]"}, 1},
      {"G92 and G52 with no axis word", "linuxcnc", job("G92\nG52\n"),
       {":3: error: G92 needs an axis word [origin-without-axes]",
        ":4: error: G52 needs an axis word [origin-without-axes]"}, 1},
      {"G53 in G91", "linuxcnc", job("G91 G53 G00 X1\n"),
       {":3: error: G53 cannot be used in incremental distance mode (G91) [code-misused]"}, 1},
      {"G10 without its L or its P", "linuxcnc", job("G10 X1\nG10 L2 X1\nG10 L2 P10 X1\nG10 L1 P0 Z1\n"),
       {":3: error: G10 needs L0, L1, L2, L10, L11 or L20 [code-misused]",
        ":4: error: G10 L2 needs P, the coordinate system: 1 to 9, or 0 for the one in effect "
        "(lines 4 to 5: 2 lines) [code-misused]",
        ":6: error: G10 L1 needs P, a tool number from 1 [code-misused]"}, 1},
      {"G10 and a motion code on one line", "linuxcnc", job("G10 L2 P1 X1 G01\n"),
       {":3: error: G10 and G01 on one line both take the axis words [two-codes-use-axes]"}, 1},
      {"G41.1 without D", "linuxcnc", job("G41.1\n"),
       {":3: error: G41.1 needs D, the diameter of the tool [word-not-used]"}, 1},
      {"M98: its subprogram is not followed", "linuxcnc", job("M98 P100\n"),
       {":3: error: M98 P100: the subprogram O100 is not followed (M98 subprograms are not "
        "read) [sub-unknown]"}, 1},
      {"P on M48", "linuxcnc", job("M48 P1\n"),
       {":3: error: P1 is read only with G04, an arc (G02, G03), G10, G64, G82, G86, "
        "G89, M50 to M53 or M98 [word-not-used]"}, 1},
      {"L, Q and I where nothing reads them", "linuxcnc",
       job("G01 X1 L2\nG04 P1 Q1\nG81 X1 R.1 Z-.5 Q2\nG81 X1 R.1 Z-.5 P2\nG81 X1 R.1 Z-.5 I1\n"
           "G41.1 D.1 L3\n"),
       {":3: error: L2 is read only with G10, G41, G42, M98 or a canned cycle [word-not-used]",
        ":4: error: Q1 is read only with G10, G64, G73 or G83 [word-not-used]",
        ":5: error: Q2 is read only with G10, G64, G73 or G83 [word-not-used]",
        ":6: error: P2 is read only with G04, an arc (G02, G03), G10, G64, G82, G86, G89, M50 to "
        "M53 or M98 [word-not-used]",
        ":7: error: I, J, K and R are read only with the end point of an arc (G02, G03) "
        "[centre-without-arc]",
        ":8: error: L3 with G41.1 is read only in the XZ plane (G18) [word-not-used]"}, 1},
      {"G53 on an arc, G92.1 with axes and no motion", "linuxcnc",
       "G92.1 X1\nG01 X0 Y0 F5\nG53 G02 X1 I.5\nM30\n",
       {":1: error: X, Y or Z with no motion code in effect (G00 or G01 first) "
        "[axes-without-motion]",
        ":3: error: G53 is read only with G00 or G01 in effect [code-misused]"}, 1},
      {"the interpreter's own parameters are read, never set", "linuxcnc",
       job("G00 X1 Y2\nG00 X#<_x> Y#5421 Z#<_feed>\n#<_x>=1\n#5420=1\n#5601=1\n"),
       {":5: error: #<_x> is the interpreter's own: a program reads it, never sets it "
        "[read-only-parameter]",
        ":6: error: #5420 is the interpreter's own: a program reads it, never sets it "
        "[read-only-parameter]"}, 1, "  extents     X 0 to 1  Y 0 to 2  Z 0 to 10\n"},
      {"a line number before an O word, labels worked out", "linuxcnc",
       job("N5 o100 sub\nG00 X1\nN6 o100 endsub\n#1=7\no[#1 * 2] if [1]\no14 endif\n"
           "N10 o100 call\n"), {}, 0},
      {"what cutter compensation forbids while it is on", "linuxcnc",
       job("G41\nG18\nG40 M6 T1\nG55\nG92 X1\nG28\nG43 H1\nG81 X1 R.1 Z-.5\nG42\n"
           "G10 L2 P1 X1\nG10 L2 P2 X1\nG17\nG53 G00 X1\nG92.1\nG40 G55\n"),
       {":4: error: another plane while cutter compensation is on (G40 first) "
        "[change-under-compensation]",
        ":5: error: a tool change (M6) while cutter compensation is on (G40 first) "
        "[change-under-compensation]",
        ":6: error: a coordinate system chosen while cutter compensation is on (G40 first) "
        "[change-under-compensation]",
        ":7: error: the program's zero moved (G92, G52) while cutter compensation is on (G40 "
        "first) [change-under-compensation]",
        ":8: error: a move to a stored point (G28, G30) while cutter compensation is on (G40 "
        "first) [change-under-compensation]",
        ":9: error: a tool length changed while cutter compensation is on (G40 first) "
        "[change-under-compensation]",
        ":10: error: a canned cycle while cutter compensation is on (G40 first) "
        "[change-under-compensation]",
        ":11: error: compensation turned on again while cutter compensation is on (G40 first) "
        "[change-under-compensation]",
        ":12: error: the zero of the coordinate system in effect moved (G10) while cutter "
        "compensation is on (G40 first) [change-under-compensation]"}, 1},
      // In the controller's order G40, G41 and G42 come after the plane and the tool change and
      // before the coordinate system and the path mode.
      {"compensation turned on, on the line that changes what it forbids", "linuxcnc",
       job("G41 G55\nG42 G64\nG41 G18\nG40\nG28 G00\n"),
       {":3: error: a coordinate system chosen while cutter compensation is on (G40 first) "
        "[change-under-compensation]",
        ":4: error: the path mode changed while cutter compensation is on (G40 first) "
        "[change-under-compensation]",
        ":7: error: G28 and G00 on one line both take the axis words [two-codes-use-axes]"}, 1},
      {"a canned cycle code with no axis word, R alone, G01 alone at F0", "linuxcnc",
       "G00 X0 Y0 Z1\nF5 M3\nG81\nG81 X1 R.1 Z-.5\nR.2\nG80\nF0\nG01\nM30\n",
       {":3: error: G81 with no axis word: a canned cycle needs its hole [cycle-without-axes]",
        ":5: error: I, J, K and R are read only with the end point of an arc (G02, G03) "
        "[centre-without-arc]",
        ":8: error: cannot cut (G01) at a feed rate of zero (F0) [zero-feed]"}, 1},
      {"G73 without Q", "linuxcnc", job("G73 X1 R.1 Z-.5\n"),
       {":3: error: G73 needs Q, the depth of a peck, above zero [cycle-without-peck]"}, 1},
      {"each cut before any F is refused, none after the F", "linuxcnc",
       "G00 X0 Y0\nG01 X1\nG00 X0\nG01 X2\nG01 X3 F5\nX4\nM30\n",
       {":2: error: cannot cut (G01) before any feed rate (F): the feed rate is zero [zero-feed]",
        ":4: error: cannot cut (G01) before any feed rate (F): the feed rate is zero [zero-feed]"},
       1},
      {"no program end", "linuxcnc", "G01 X0 Y0 F10\nG01 X1\n",
       {":2: error: no program end (M2, M30 or a closing %) [no-program-end]"}, 1},
      {"an arc of radius below 0.00005", "linuxcnc", job("G02 X.00008 Y0 I.00004\n"),
       {":3: error: arc of radius 0.00004: below the smallest this controller takes (0.00005) "
        "[arc-radius-zero]"}, 1},
      {"253 characters and a line feed", "linuxcnc", job(line_of(253, "\n")),
       {":3: error: line too long: 253 characters (at most 252 are read) [line-too-long]"}, 1},
      {"252 characters and CR LF", "linuxcnc", job(line_of(252, "\r\n")),
       {":3: error: line too long: 253 characters, its CR counted (at most 252 are read) "
        "[line-too-long]"}, 1},
      {"252 characters and a line feed", "linuxcnc", job(line_of(252, "\n")), {}, 0},
      {"251 characters and CR LF", "linuxcnc", job(line_of(251, "\r\n")), {}, 0},
      {"a bare % in mid-file", "linuxcnc", job("%\n"),
       {":3: error: unexpected character '%' [unexpected-character]"}, 1},
      {"K on a G17 arc", "linuxcnc", job("G02 X1 Y1 I1 K0\n"),
       {":3: error: K0 on an arc in the XY plane (G17) [word-not-used]"}, 1},
      {"P on G01", "linuxcnc", job("G01 X1 P2\n"),
       {":3: error: P2 is read only with G04, an arc (G02, G03), G10, G64, G82, G86, G89, "
        "M50 to M53 or M98 [word-not-used]"}, 1},
      {"D without G41", "linuxcnc", job("G01 X1 D1\n"),
       {":3: error: D1 is read only with G41 or G42 [word-not-used]"}, 1},
      {"a negative P on an arc", "linuxcnc", job("G02 X1 Y1 I1 P-1\n"),
       {":3: error: an arc's P-1, its number of turns, must be a whole number of 1 or more "
        "[arc-turns-not-whole]"}, 1},
      {"N-5", "linuxcnc", job("N-5 G01 X1\n"),
       {":3: error: line number N-5 is below zero [negative-line-number]"},
       1},
      // With its centre offsets alone an arc is a full circle back to where it starts; with
      // nothing it has no end.
      {"G02 with centre offsets and no axis word", "linuxcnc", job("G02 I1 J0\n"), {}, 0},
      {"G02 with only Z: whole turns over its start, a helix", "linuxcnc",
       job("G02 Z-.1 I1 J0 P2\n"), {}, 0},
      {"G02 by R with only Z has no end", "linuxcnc", job("G02 Z-.1 R1\n"),
       {":3: error: arc with no end point in X or Y [arc-without-end]"}, 1},
      {"G02 with no axis word nor offset", "linuxcnc", job("G02\n"),
       {":3: error: G02 with no axis word: an arc needs its end point [arc-without-end]"}, 1},
      {"N1.5", "linuxcnc", job("N1.5 G01 X1\n"), {}, 0},
      {"a code it does not know", "linuxcnc", job("G5.2 X1\n"),
       {":3: error: G5.2 is not a code this controller knows (linuxcnc profile) "
        "[unknown-g-code]"}, 1},
      {"two codes of one group", "linuxcnc", job("G90 G91\n"),
       {":3: error: two codes of one modal group on one line: G90 and G91 "
        "[two-codes-one-group]"}, 1},
      {"G92 and a motion code on one line", "linuxcnc", job("G92 G01 X0\n"),
       {":3: error: G92 and G01 on one line both take the axis words [two-codes-use-axes]"}, 1},
      {"R too short by more than 0.00005", "linuxcnc", job("G02 X2 Y0 R.9999\n"),
       {":3: error: radius R.9999 too small for the end point [radius-too-small]"}, 1},
      // linuxcnc: what it accepts.
      {"R a hair short of a half circle", "linuxcnc", job("G02 X2 Y0 R.99999\n"), {}, 0},
      {"tool length and cutter compensation", "linuxcnc",
       job("G43 H1\nG41 D1 G01 X1\nG40 G01 X2\nG49\nG42 D2 G01 X3\nG40\n"), {}, 0,
       "  compensation  cutter radius (G41, G42) and tool length (G43) accepted, not simulated"},
      {"machine coordinates, the stored points, work offsets", "linuxcnc",
       job("G53 G00 Z0\nG28\nG28 X1 Y1\nG30 Z.5\nG28.1\nG54\nG59.3\nG55 G01 X1\n"), {}, 0},
      {"the G92 family", "linuxcnc",
       job("G92 X0 Y0\nG01 X1\nG92.2\nG92.3\nG92.1\nG01 X2\n"), {}, 0},
      {"arcs in the XZ and YZ planes", "linuxcnc",
       job("G18 G02 X1 Z0 I.5 K0\nG19 G03 Y1 Z0 J.5 K0\nG17 G02 X0 Y0 I-.5 J-.5\n"), {}, 0},
      {"J on a G18 arc is refused", "linuxcnc", job("G18 G02 X1 Z0 I.5 J0\n"),
       {":3: error: J0 on an arc in the XZ plane (G18) [word-not-used]"}, 1},
      {"centres counted absolute, then incremental", "linuxcnc",
       job("G90.1 G02 X1 Y0 I.5 J0\nG91.1 G02 X0 Y0 I-.5 J0\n"), {}, 0},
      {"feed modes", "linuxcnc",
       job("G93 G01 X1 F60\nG94 G01 X2 F10\nS1000 G95 G01 X3 F.01\nG94\n"), {}, 0},
      {"stops, spindle, tool change, coolant, overrides", "linuxcnc",
       job("M0\nM1\nM60\nM4\nM3\nT1 M6\nM7\nM8\nM9\nM48\nM49\nM50 P0\nM51 P1\nM52 P1\nM53 P0\n"),
       {}, 0},
      {"G80 beside another motion code gives way to it", "linuxcnc",
       job("G01 G80 X1\nG80 G02 X2 Y0 I.5\n"), {}, 0},
      {"offsets, tool lengths and diameters on the line, path modes", "linuxcnc",
       job("G10 L2 P1 X1\nG10 L20 P0 Y1\nG10 L1 P1 Z.1 R.1\nG52 X1\nG43.1 Z.1\nG49\n"
           "G41.1 D.125\nG40\nG42.1 D.1\nG40\nG61.1\nG64 P.01 Q.01\n"), {}, 0},
      // Measured on the machine's axes, each system's zero at the machine's zero until G10
      // moves it: X1 in G55 (zero at X5) is X6; Y1 after G52 Y2 is Y3.
      {"coordinate systems moved by G10 L2, L20 and G52", "linuxcnc",
       job("G10 L2 P2 X5\nG55\nG00 X1\nG54\nG52 Y2\nG00 Y1\nG92.1\nG00 X3 Y0\n"
           "G10 L20 P0 X0\nG00 X1\n"), {}, 0, "  extents     X 0 to 6  Y 0 to 3  Z 0 to 0\n"},
      {"G73 pecks", "linuxcnc", job("G73 X1 R.1 Z-.5 Q.2\nG80\n"), {}, 0},
      {"M99 ends the main program", "linuxcnc", "G01 X0 Y0 F10\nM99\n", {}, 0},
      {"A, B and C axes", "linuxcnc", job("G01 A10 B5 C1\n"), {}, 0},
      {"a program between % lines needs no M30", "linuxcnc", "%\nG01 X0 Y0 F10\n%\n", {}, 0},
      {"an opening % and no end", "linuxcnc", "%\nG01 X0 Y0 F10\n",
       {":2: error: no program end (M2, M30 or a closing %) [no-program-end]"}, 1},
      {"a file that says G20", "linuxcnc", "G20\nG01 X1 Y1 F10\nM30\n", {}, 0,
       ", inch (the file says G20)\n"},
      {"a file that says neither", "linuxcnc", "G01 X1 Y1 F10\nM30\n", {}, 0,
       ", inch (assumed: no G20/G21)\n"},
      {"canned cycles and their return planes, parameters, O words", "linuxcnc",
       job("G99 G81 X1 R.1 Z-.5\nG98 G83 X2 R.1 Z-.5 Q.2\nG82 X3 R.1 Z-.5 P.5\nG80\n#1=2\nG01 X#1\n"
           "o1 if [#1 GT 1]\nG01 X[#1*2]\no1 endif\n"), {}, 0},
      {"G87 and G88 are not read", "linuxcnc", job("G87 X1 R.1 Z-.5\n"),
       {":3: error: G87 is not a code this controller knows (linuxcnc profile) [unknown-g-code]"},
       1},
      // grbl.
      {"no canned cycles", "grbl", job("G81 X1 R.1 Z-.5\nG99\n"),
       {":1: warning: no units word: GRBL reads this file in millimetres [no-units-word]",
        ":3: error: error 20: Unsupported or invalid g-code command found in block (G81 is not a "
        "code this controller knows (grbl profile: canned cycle)) [unknown-g-code]",
        ":4: error: error 20: Unsupported or invalid g-code command found in block (G99 is not a "
        "code this controller knows (grbl profile: canned-cycle return)) [unknown-g-code]"}, 1},
      {"no parameters, expressions or O words", "grbl",
       job("#1=2\nG01 X#1\nG01 X[1+1]\no1 if [1]\n"),
       {":1: warning: no units word: GRBL reads this file in millimetres [no-units-word]",
        ":3: error: error 1: G-code words consist of a letter and a value. Letter was not found "
        "(unexpected character '#') [unexpected-character]",
        ":4: error: error 2: Missing the expected G-code word value or numeric value format is not "
        "valid (cannot read the number after X: \"#1\") [unreadable-number]",
        ":5: error: error 2: Missing the expected G-code word value or numeric value format is not "
        "valid (cannot read the number after X: \"[1+1]\") [unreadable-number]",
        ":6: error: error 20: Unsupported or invalid g-code command found in block (unknown word "
        "\"O1\") [unknown-word]"}, 1},
      {"starts in millimetres, where F10 along two axes is below GRBL's slowest step rate",
       "grbl", "G01 X1 Y1 F10\nM30\n",
       {":1: warning: no units word: GRBL reads this file in millimetres [no-units-word]",
        ":1: warning: a feed of 10 mm/min runs at 10.3582 mm/min: GRBL's step timer makes no "
        "fewer than 30.5 steps a second, so a slower feed runs faster than asked (1 line: 1) "
        "[feed-below-step-rate]"}, 0,
       ", millimetres (assumed: no G20/G21)\n"},
      {"a program end is not needed", "grbl", "G21 G01 X0 Y0 F10\nG01 X1\n",
       {":2: warning: no program end (M2 or M30) [no-program-end]"}, 0},
      {"no cutter compensation", "grbl", "G21\n" + job("G41 G01 X1\n"),
       {":4: error: error 20: Unsupported or invalid g-code command found in block (G41 is not "
        "a code this controller knows (grbl profile: cutter compensation)) [unknown-g-code]"},
       1},
      {"a bare % is refused, error 1", "grbl", "G21\n" + job("%\n"),
       {":4: error: error 1: G-code words consist of a letter and a value. Letter was not found "
        "(unexpected character '%') [unexpected-character]"},
       1},
      // The entry of a circular pocket at Y 1.6875 and its circle's end at 1.688: 0.0127 mm off,
      // within linuxcnc's tolerance, beyond grbl's 0.005 mm and 0.1% of the radius.
      {"the pocket's first circle, linuxcnc", "linuxcnc",
       "G20\nG01 X2 Y1.6875 F10\nG02 X2 Y1.688 J-.188\nM30\n", {}, 0},
      {"the pocket's first circle, grbl", "grbl",
       "G20\nG01 X2 Y1.6875 F10\nG02 X2 Y1.688 J-.188\nM30\n",
       {":3: error: error 33: Motion command target is invalid (arc end point 0.0127 mm off the "
        "circle through its start, of radius 4.7752 mm; GRBL takes 0.005 mm or 0.1% of the "
        "radius) [arc-end-off-circle]"},
       1},
  };
  // All rows share one directory and one file name; each row writes its own program over the last,
  // so the path in front of the findings stays the same.
  RunDir dir;
  for (const ProfileCase& c : cases) {
    // The profile is named with the note, because a failure inside the loop would otherwise not
    // show which row, or which of two like rows for the two controllers, it belongs to.
    SCOPED_TRACE(std::string(c.controller) + ": " + c.note);
    // The run is given no directory, unlike run_command in the tests through the built program, so
    // the file is named by its path, and the findings begin with that path as it was given.
    std::string path = (dir / "T.NC").string();
    dir.write("T.NC", c.file);
    // The option stands before the file here; the last test of this file also puts it after, and
    // writes it with an equals sign.
    CommandResult r = run_in_process({"check", "--controller", c.controller, path});
    std::vector<std::string> expected;
    // The rows leave the path out, since it depends on the run's directory; put in front here, it
    // makes the text the full line that check prints.
    for (const std::string& f : c.findings) expected.push_back(path + f);
    // A failed expectation does not stop the loop, so one run shows every row that differs, each
    // with its whole report.
    EXPECT_EQ(findings(r.out), expected) << r.out;
    // Checked apart from the findings: the same list of texts could still come with the wrong
    // status, for example a warning that counted as an error.
    EXPECT_EQ(r.exit_status, c.status) << r.out;
    if (!c.says.empty()) {
      // Used for what no finding tells: the extents, the units and whether the file named them,
      // and that compensation was accepted without being simulated.
      EXPECT_TRUE(contains(r.out, c.says)) << r.out;
    }
  }
}

// The turns of an arc count in its length: a half circle of radius 1 and two more turns is
// 5 pi long.
TEST(ControllerProfile, AnArcOfThreeTurnsIsAsLongAsTheyAre) {
  // From X0 to X2 with I1 the centre is at X 1 and the radius 1. The half circle is pi long and
  // each full turn 2 pi, so P3, the half circle and two full turns, gives pi + 4 pi = 15.70796.
  RunDir dir;
  // The first G01 only sets the start point and must add nothing to the length, or the sum would
  // not be 5 pi exactly. The arc is the one other move at feed.
  dir.write("T.NC", "G20\nG01 X0 Y0 Z0 F10\nM3\nG02 X2 Y0 I1 P3\nM5\nM30\n");
  // JSON is asked for because it gives the length to many digits, where the text summary rounds to
  // about four decimals.
  CommandResult r = run_in_process({"check", "--format=json", (dir / "T.NC").string()});
  EXPECT_EQ(r.exit_status, 0) << r.out;
  // The expected number is cut off before its last digits and matched as the start of the value,
  // so a difference in the final rounding does not fail the test.
  EXPECT_TRUE(contains(r.out, "\"feed_length\": 15.707963267948")) << r.out;
}

// The moves the accepted codes make, worked out by hand: the summary's lengths and extents.
TEST(ControllerProfile, TheMovesOfTheAcceptedCodes) {
  // A program that must pass without findings, with the summary lines its moves lead to. No
  // controller is named, so these cases run under the default profile.
  struct Case {
    const char* note;
    // Each program begins with G20 and a rapid to a known point. That first rapid counts neither
    // as length nor in the extents: in the G53 case X runs from 1, not 0, and the rapid length is
    // 4.
    std::string file;
    // A text that ends in a line feed fixes the end of its summary line too; one without it lets
    // the line go on. The label and its spaces are part of the text, so that "1 s" cannot be found
    // inside a longer time such as "11 s".
    std::vector<std::string> says;  // lines of the summary
  };
  // The numbers are chosen so that a wrong reading gives another result. After G92 X0 at X 1, G53
  // X5 goes to machine X 5, 4 in away; read with the G92 origin it would go to X 6, 5 in away. G28
  // X2 Y2 names no Z, so Z stays at 1 in the extents although the stored point is at zero, and the
  // rapids are 1.4142 + 2.8284 = 4.2426.
  const Case cases[] = {
      // Rapid from (1, 1, 1) to the point given, (2, 2, 1): sqrt 2; on to the stored point, zero
      // in X and Y: 2 sqrt 2.
      {"G28 through the point given to the stored one",
       "G20\nG00 X1 Y1 Z1\nG28 X2 Y2\nM30\n",
       {"  extents     X 0 to 2  Y 0 to 2  Z 1 to 1\n", "  at rapid     4.2426 in\n"}},
      // With no axis word every axis goes there at once: (1, 1, 1) to zero, sqrt 3.
      {"G30 with no axis word", "G20\nG00 X1 Y1 Z1\nG30\nM30\n",
       {"  at rapid     1.7321 in\n"}},
      // G92 X0 at X 1: X1 goes to 2 (1 at feed); after G92.1, X0 is 0 again (2 more).
      {"G92 shifts the origin, G92.1 takes it away",
       "G20\nG00 X1 Y0 Z0\nG92 X0\nG01 X1 F10\nG92.1\nG01 X0\nM30\n",
       {"  extents     X 0 to 2  Y 0 to 0  Z 0 to 0\n", "  at feed      3 in\n"}},
      // Half a circle of radius 0.5 in the XZ plane, then in the YZ plane: pi / 2 each. Both dip
      // to Z -0.5: G02 in G18 turns clockwise seen from +Y, G03 in G19 counter-clockwise seen
      // from +X.
      {"arcs in the XZ and YZ planes",
       "G20\nG00 X0 Y0 Z0\nG18 G02 X1 Z0 I.5 K0 F10\nG19 G03 Y1 Z0 J.5 K0\nM30\n",
       {"  extents     X 0 to 1  Y 0 to 1  Z -0.5 to 0\n", "  at feed      3.1416 in\n"}},
      // Inverse time: F60 is a sixtieth of a minute for the move, whatever its length.
      {"a move in inverse time", "G20\nG00 X0 Y0 Z0\nG93 G01 X5 F60\nM30\n",
       {"  time         1 s"}},
      // Per revolution: 0.01 in a turn at 1000 turns a minute is 10 in/min; 5 in takes 30 s.
      {"a move per revolution", "G20\nG00 X0 Y0 Z0\nS1000 M3\nG95 G01 X5 F.01\nM30\n",
       {"  time         30 s"}},
      // G53 reads its words in the machine's frame, the G92 origin left out.
      {"G53 beside a G92 origin", "G20\nG00 X1 Y0 Z0\nG92 X0\nG53 G00 X5\nM30\n",
       {"  extents     X 1 to 5", "  at rapid     4 in\n"}},
  };
  RunDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    dir.write("T.NC", c.file);
    CommandResult r = run_in_process({"check", (dir / "T.NC").string()});
    EXPECT_EQ(r.exit_status, 0) << r.out;
    // Warnings leave the status at 0, so the status alone would not show that a code was taken
    // without remark.
    EXPECT_TRUE(findings(r.out).empty()) << r.out;
    // The text looked for is printed before the report, since a case can have more than one and
    // the note does not tell which is absent.
    for (const std::string& line : c.says) EXPECT_TRUE(contains(r.out, line)) << line << r.out;
  }
}

// The option is tried through its results: a name that is not known and a missing name both end
// with status 2 and the same message, and a good name changes what the report says of the units.
TEST(ControllerProfile, TheControllerNamedOnTheCommandLine) {
  RunDir dir;
  // The file names no units on purpose: the grbl profile then assumes millimetres and linuxcnc
  // inches, so the report itself shows which profile was in effect. With G20 in it both would read
  // the same.
  dir.write("T.NC", "G01 X1 Y1 F10\nM30\n");
  std::string path = (dir / "T.NC").string();
  // Each row holds the arguments, the exit status and a text to be found. The second row ends at
  // the option, so there is no value to take. The grbl run still ends with 0, since this file
  // draws only warnings there, and the run without the option must assume inches, as linuxcnc
  // does. The view row shows that another command takes the option as well, after its other
  // arguments.
  const std::vector<CommandCase> cases = {
      {{"check", "--controller", "fanuc", path}, 2, "--controller is linuxcnc or grbl"},
      {{"check", "--controller"}, 2, "--controller is linuxcnc or grbl"},
      {{"check", "--controller=grbl", path}, 0, "millimetres (assumed: no G20/G21)"},
      {{"check", path}, 0, "inch (assumed: no G20/G21)"},
      {{"view", path, "-o", (dir / "T.svg").string(), "--controller", "grbl"}, 0, "T.svg"},
      {{"check", "--help"}, 0, "--controller linuxcnc|grbl"},
  };
  expect_commands(cases);
}

}  // namespace
}  // namespace wux_test
