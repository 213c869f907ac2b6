// The controller's language in the reader: parameters and expressions in word values, block
// delete, O-word subroutines and loops read straight through, program numbers; and what a
// program that never ends or divides by zero gets.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "readback/reading/gcode_reader.h"
#include "readback/readback_text.h"

namespace wux::readback {
namespace {

// What a program does: the X of every move in order, and the code of every finding with its line.
struct Outcome {
  // The end point of each move, in the order the lines are run and not as they stand in the file:
  // a loop's body adds its X once for each turn.
  std::vector<std::string> xs;
  // Written as "line:code", for example "2:divide-by-zero". The severity is left out, so a warning
  // would show here just like an error.
  std::vector<std::string> findings;
};

// Reads a program to its end and keeps only what the cases compare. The stream is declared before
// the reader, so it outlives it.
Outcome run(const std::string& text) {
  std::istringstream in(text);
  GcodeReader reader(in);
  Outcome o;
  while (reader.next()) {
    const ReadLine& line = reader.line();
    // Four places hide the last-bit error of the functions in degrees, so that SIN[30] compares as
    // "0.5" and TAN[45] as "1". Lines without a move add nothing.
    if (line.move) o.xs.push_back(decimal_text(line.move->to.x, 4));
    // Moves and findings go to separate lists, so a case cannot tell which of the two came first.
    for (const Diagnostic& d : line.findings)
      o.findings.push_back(std::to_string(d.line) + ":" + d.code());
  }
  return o;
}

using List = std::vector<std::string>;

TEST(ProgramLanguage, WhatSmallProgramsDo) {
  struct Case {
    const char* note;
    std::string text;
    List xs;
    List findings;
  };
  // Some results need working out. X##2 with #2=3 and #3=7 reads #3, so 7. [1+2*3**2] is 1+2*9, so
  // 19. -7 MOD 4 is 1, not -3. ROUND[2.5]+FIX[-1.5]+FUP[1.2] is 3-2+2, so 3. With break and
  // continue, #1=2 skips its move and #1=4 leaves the loop, so 1, 3 and then 9 remain. After o100
  // call [3] the caller's #1 still reads 0, as arguments are local to the call.
  const Case cases[] = {
      {"a numbered parameter read in a word", "#1=2.5\nG01 F1 X#1\n", {"2.5"}, {}},
      {"every read of a line sees the values before its settings",
       "#1=1\n#1=2 G01 F1 X#1\nX#1\n", {"1", "2"}, {}},
      {"the last setting of one parameter on a line wins", "#1=1 #1=3\nG01 F1 X#1\n", {"3"}, {}},
      {"named local and global parameters, in any case",
       "#<Depth>=4 #<_top>=1\nG01 F1 X[#<depth>+#<_TOP>]\n", {"5"}, {}},
      {"a parameter named by an expression", "#3=7 #2=3\nG01 F1 X##2 Y#[#2]\n", {"7"}, {}},
      {"precedence: power, then times, then plus, then comparison",
       "G01 F1 X[1+2*3**2]\nX[2*3 GT 5]\nX[1 + 1 EQ 2 AND 0]\n", {"19", "1", "0"}, {}},
      {"operators of one precedence from left to right", "G01 F1 X[8/2/2]\nX[7 MOD 4]\nX[-7 MOD 4]\n",
       {"2", "3", "1"}, {}},
      {"functions in degrees, ATAN of two values, rounding",
       "G01 F1 X[SIN[30]]\nX[ATAN[1]/[1]]\nX[ROUND[2.5]+FIX[-1.5]+FUP[1.2]]\nX[SQRT[16]+ABS[-1]]\n"
       "X[TAN[45]]\n",
       {"0.5", "45", "3", "5", "1"}, {}},
      {"signs one after another, each taken", "G01 F1 X--1\nX---2\nX-+-3\nX- -4\n",
       {"1", "-2", "3", "4"}, {}},
      {"EXISTS of a named parameter", "#<a>=1\nG01 F1 X[EXISTS[#<a>]*10+EXISTS[#<b>]]\n", {"10"}, {}},
      {"a signed parameter and number forms", "#1=2\nG01 F1 X-#1\nX-[#1]\nX.5\nX+3.\n",
       {"-2", "-2", "0.5", "3"}, {}},
      {"division by zero refuses the line", "G01 F1 X1\nX[1/0]\n", {"1"}, {"2:divide-by-zero"}},
      {"functions outside their domain", "G01 F1 X[SQRT[-1]]\nX[LN[0]]\nX[ACOS[2]]\nX[[-8]**0.5]\n",
       {}, {"1:math-domain", "2:math-domain", "3:math-domain", "4:math-domain"}},
      {"unreadable expressions", "G01 F1 X[1+]\nX[1 FOO 2]\nX[1\nX[COZ[1]]\n", {},
       {"1:unreadable-expression", "2:unreadable-expression", "3:unreadable-expression",
        "4:unreadable-expression"}},
      {"parameters out of range, the interpreter's own, and unset names", "#0=1\n#5400=1\n#1.5=1\nG01 F1 X#<nothing>\n", {},
       {"1:parameter-out-of-range", "2:read-only-parameter", "3:parameter-out-of-range",
        "4:named-parameter-unset"}},
      {"a refused line sets no parameter", "#1=5 U1\nG01 F1 X#1\n", {"0"}, {"1:unknown-word"}},
      {"block delete off: the line is run", "G01 F1 X1\n/ X2\n", {"1", "2"}, {}},
      {"a program number and tape markers", "%\nO1234 (name)\nG01 F1 X1\n%\n", {"1"}, {}},
      {"an O word alone is passed over wherever it stands, one with words after it refused",
       "G01 F1 X1\nO1234\nO<here>\nX2\nO5 X3\n", {"1", "2"}, {"5:o-word-unknown"}},
      {"a subroutine skipped where defined and run where called, with its arguments",
       "o100 sub\nG01 F1 X[#1*10]\no100 endsub\nG01 F1 X1\no100 call [2]\no100 call [3]\nX#1\n",
       {"1", "20", "30", "0"}, {}},
      {"named subroutines, locals of their own, return",
       "#<a>=1\no<side> sub\n#<a>=9\nG01 F1 X#<a>\no<side> return\nX99\no<side> endsub\n"
       "o<side> call\nG01 F1 X#<a>\n",
       {"9", "1"}, {}},
      {"a value handed back by return or endsub",
       "o1 sub\nG01 F1 X1\no1 return [2]\no1 endsub\no2 sub\no2 endsub [#1*2]\no1 call\n"
       "o2 call [3]\nG01 X3\no1 return [1/0]\n",
       {"1", "3"}, {"10:divide-by-zero"}},
      {"if, elseif, else",
       "#1=2\no1 if [#1 EQ 1]\nG01 F1 X1\no1 elseif [#1 EQ 2]\nG01 F1 X2\no1 else\nG01 F1 X3\no1 endif\n",
       {"2"}, {}},
      {"the condition of an elseif after a branch was run is not worked out",
       "o1 if [1]\nG01 F1 X1\no1 elseif [1/0]\nG01 F1 X2\no1 endif\n", {"1"}, {}},
      {"a false if with no else runs nothing", "o1 if [0]\nG01 F1 X1\no1 endif\nG01 F1 X4\n", {"4"}, {}},
      {"while loop", "#1=0\no2 while [#1 LT 3]\nG01 F1 X#1\n#1=[#1+1]\no2 endwhile\n",
       {"0", "1", "2"}, {}},
      {"do-while runs once at least", "o3 do\nG01 F1 X7\no3 while [0]\n", {"7"}, {}},
      {"repeat", "G01 F1 X0\no4 repeat [3]\nG91 G01 F1 X1\no4 endrepeat\n", {"0", "1", "2", "3"}, {}},
      {"break and continue",
       "#1=0\no5 while [1]\n#1=[#1+1]\no6 if [#1 EQ 2]\no5 continue\no6 endif\no7 if [#1 GT 3]\n"
       "o5 break\no7 endif\nG01 F1 X#1\no5 endwhile\nG01 F1 X9\n",
       {"1", "3", "9"}, {}},
      {"a loop inside a subroutine", "o9 sub\no8 repeat [#1]\nG91 G01 F1 X1\no8 endrepeat\no9 endsub\n"
       "G90 G01 F1 X0\no9 call [2]\n",
       {"0", "1", "2"}, {}},
      {"a call of a subroutine never defined: refused, and the lines after it run",
       "o200 call\nG01 F1 X1\n", {"1"}, {"1:sub-unknown"}},
      {"a subroutine defined after its call and after the end: found, run, then the lines after "
       "the call",
       "G01 F1 X0\no300 call [4]\nX2\no300 call [6]\nM30\no300 sub\nX#1\no300 endsub\n",
       {"0", "4", "2", "6"}, {}},
      {"from inside a subroutine, one defined later is not looked for",
       "o1 sub\no2 call\no1 endsub\no1 call\nM30\no2 sub\nG01 F1 X1\no2 endsub\n", {},
       {"2:sub-unknown"}},
      {"an end with no block", "o1 endwhile\no2 endif\no3 endsub\n", {},
       {"1:o-word-unmatched", "2:o-word-unmatched", "3:o-word-unmatched"}},
      {"a file that ends inside a block", "o1 if [1]\nG01 F1 X1\n", {"1"}, {"2:o-word-unmatched"}},
      {"a subroutine calling itself without end", "o1 sub\no1 call\no1 endsub\no1 call\n", {},
       {"2:calls-too-deep"}},
      {"M2 inside a subroutine ends the program", "o1 sub\nG01 F1 X1\nM2\no1 endsub\no1 call\nX5\n",
       {"1"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    Outcome o = run(c.text);
    // The whole list is compared, so a move from a branch or subroutine that should be passed over
    // fails the case, as a missing one does.
    EXPECT_EQ(o.xs, c.xs);
    // An empty list in a case is a check too: the program has to be read without any finding.
    EXPECT_EQ(o.findings, c.findings);
  }
}

// A loop that never ends is stopped at the bound with one finding and reading stops: no hang.
TEST(ProgramLanguage, LoopsThatNeverEndAreStopped) {
  // Three ways to run on: a loop with no move in it, which a bound on moves alone would not stop;
  // a loop that moves on each turn; and a count that does end, but only after a thousand million
  // turns, inside a called subroutine.
  const std::string programs[] = {
      "o1 while [1]\no1 endwhile\nG01 F1 X1\n",
      "o1 do\nG01 F1 X1\no1 while [1]\n",
      "o1 sub\no2 repeat [1000000000]\nG01 F1 X1\no2 endrepeat\no1 endsub\no1 call\n",
  };
  for (const std::string& text : programs) {
    SCOPED_TRACE(text);
    // run() returns only once next() gives false, so coming back at all shows that reading
    // stopped. It also stores an X for each move made until then, so the bound limits the memory
    // this test takes.
    Outcome o = run(text);
    // An ASSERT, as back() on an empty list below would be undefined. It leaves the test, so the
    // programs after a failing one are not tried.
    ASSERT_FALSE(o.findings.empty());
    // Only the code after the colon is compared; the line on which the loop is stopped is left
    // open.
    EXPECT_EQ(o.findings.back().substr(o.findings.back().find(':') + 1), "loop-bound");
    // One finding for the whole run, not one for each turn past the bound.
    EXPECT_EQ(o.findings.size(), 1u);
  }
}

}  // namespace
}  // namespace wux::readback
