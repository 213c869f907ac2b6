#include "console/input/console_input.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "error_table/error_stop.h"
#include "support/scripted_console.h"

namespace wux {

namespace {

using Dialogue = wux_test::ScriptedConsole;

enum class Answer { good, bad, overflow, type_mismatch };

// What the screen shows after the typed line of a prompt when the line is not taken (the typed
// line itself is not echoed by a scripted console, only the line end after it).
std::string answer_text(Answer answer) {
  switch (answer) {
    case Answer::good:
      return "";
    case Answer::bad:
      return "\nRedo from start\n";
    case Answer::overflow:
      return "\nOverflow\nRedo from start\n";
    case Answer::type_mismatch:
      return "\nType mismatch\nRedo from start\n";
  }
  return "";
}

struct LineCase {
  std::string line;
  int count;
  Answer answer;
  std::vector<float> values;  // for a good line
};

void PrintTo(const LineCase& c, std::ostream* os) {
  *os << '"' << c.line << "\" for " << c.count;
}

constexpr Answer good = Answer::good;
constexpr Answer bad = Answer::bad;
constexpr Answer overflow = Answer::overflow;
constexpr Answer mismatch = Answer::type_mismatch;

class TypedNumbers : public testing::TestWithParam<LineCase> {};

// A line that is not taken is followed by a good one: its values come back, and the prompt has
// been shown twice.
TEST_P(TypedNumbers, LineIsTakenOrAskedAgain) {
  const LineCase& c = GetParam();
  const std::string retry = c.count == 1 ? "7" : "7,8";
  const std::vector<float> retry_values =
      c.count == 1 ? std::vector<float>{7} : std::vector<float>{7, 8};
  Dialogue d(c.line + "\n" + retry + "\n");
  std::vector<float> values = ask_numbers(d.console, "X", c.count, PromptMark::question);
  if (c.answer == good) {
    EXPECT_EQ(values, c.values);
    EXPECT_EQ(d.screen(), "X? \n");
  } else {
    EXPECT_EQ(values, retry_values);
    EXPECT_EQ(d.screen(), "X? \n" + answer_text(c.answer) + "X? \n");
  }
}

INSTANTIATE_TEST_SUITE_P(
    OneValue, TypedNumbers,
    testing::Values(LineCase{"", 1, good, {0}}, LineCase{"5,", 1, bad, {}},
                    LineCase{",3", 1, bad, {}}, LineCase{"3 4", 1, good, {34}},
                    LineCase{" 3 , 4 ", 1, bad, {}}, LineCase{" \t3 \t", 1, good, {3}},
                    LineCase{"12abc", 1, bad, {}}, LineCase{"abc", 1, bad, {}},
                    LineCase{"1E39", 1, overflow, {}}, LineCase{"1E39abc", 1, overflow, {}},
                    LineCase{"2.5%", 1, mismatch, {}}, LineCase{"1.5&", 1, mismatch, {}},
                    LineCase{"32767%", 1, good, {32767}}, LineCase{"&HFFFF", 1, good, {-1}},
                    LineCase{"&O17", 1, good, {15}}, LineCase{"&H10000", 1, overflow, {}},
                    LineCase{"1 2", 1, good, {12}}, LineCase{"- 5", 1, good, {-5}},
                    LineCase{".", 1, good, {0}}, LineCase{"-", 1, good, {0}},
                    LineCase{"E5", 1, good, {0}}, LineCase{"1D2", 1, good, {100}},
                    LineCase{"1.2.3", 1, bad, {}}, LineCase{"5\r\r", 1, bad, {}},
                    LineCase{"\"5\"", 1, bad, {}}));

INSTANTIATE_TEST_SUITE_P(
    TwoValues, TypedNumbers,
    testing::Values(LineCase{"", 2, bad, {}}, LineCase{"5,", 2, good, {5, 0}},
                    LineCase{",3", 2, good, {0, 3}}, LineCase{",", 2, good, {0, 0}},
                    LineCase{"5", 2, bad, {}}, LineCase{"3 4", 2, bad, {}},
                    LineCase{" 3 , 4 ", 2, good, {3, 4}}, LineCase{"1,2,3", 2, bad, {}},
                    LineCase{"1,2,", 2, bad, {}}, LineCase{"12abc,1", 2, bad, {}},
                    LineCase{"1,12abc", 2, bad, {}}, LineCase{"abc,1", 2, bad, {}},
                    LineCase{"1E39,1", 2, overflow, {}}, LineCase{"abc,1E39", 2, bad, {}},
                    LineCase{"1,1E39", 2, overflow, {}}, LineCase{"1,2.5%", 2, mismatch, {}},
                    LineCase{"&HFFFF,&O17", 2, good, {-1, 15}},
                    LineCase{"1 2,- 5", 2, good, {12, -5}}, LineCase{".,E5", 2, good, {0, 0}},
                    LineCase{"1D2,1.2.3", 2, bad, {}}, LineCase{"1;2", 2, bad, {}}));

TEST(TypedNumbers, OverflowShowsTheTypedLineAnEmptyLineAndTheError) {
  Dialogue d("1E39\n2.5\n");
  EXPECT_EQ(ask_numbers(d.console, "         NEW TOOL DIAMETER ", 1, PromptMark::none),
            std::vector<float>{2.5f});
  EXPECT_EQ(d.screen(),
            "         NEW TOOL DIAMETER \n\nOverflow\nRedo from start\n"
            "         NEW TOOL DIAMETER \n");
}

TEST(TypedNumbers, EveryBadLineIsAskedAgain) {
  Dialogue d("5\nabc\n1E39\n4,6\n");
  EXPECT_EQ(ask_numbers(d.console, "P", 2, PromptMark::question), (std::vector<float>{4, 6}));
  EXPECT_EQ(d.screen(),
            "P? \n\nRedo from start\nP? \n\nRedo from start\nP? \n\nOverflow\nRedo from start\n"
            "P? \n");
}

TEST(TypedNumbers, InputEndingAtAPromptStopsTheRun) {
  Dialogue d("abc\n");
  try {
    ask_numbers(d.console, "P", 1, PromptMark::question);
    FAIL();
  } catch (const ErrorStop& stop) {
    EXPECT_EQ(stop.error(), Error::input_past_end);
  }
}

// Redirected lines: LF-ended, one CR before the LF dropped, cut at 255 characters while they are
// read; the rest of a long line is passed over, never kept.
TEST(RedirectedLines, CutAt255WithOneCrDropped) {
  const std::string x255(255, 'x');
  struct Case {
    std::string input;
    std::vector<std::string> lines;  // read one after another, then the input has ended
  } cases[] = {
      {"abc\r\n", {"abc"}},
      {"abc\r\r\n", {"abc\r"}},            // only one CR goes
      {"a\rb\n", {"a\rb"}},                 // a CR inside the line stays
      {x255 + "\r\n", {x255}},
      {x255 + "y\r\n", {x255}},             // the 256th character and the CR are cut off
      {std::string(254, 'x') + "\r\n", {std::string(254, 'x')}},
      {x255 + std::string(3 << 20, 'y') + "\nnext\n", {x255, "next"}},
      {"\n\nlast", {"", "", "last"}},        // the last line needs no LF
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input.substr(0, 20));
    Dialogue d(c.input);
    for (const std::string& line : c.lines) EXPECT_EQ(d.console.read_line(), line);
    try {
      d.console.read_line();
      ADD_FAILURE() << "read past the end";
    } catch (const ErrorStop& stop) {
      EXPECT_EQ(stop.error(), Error::input_past_end);
    }
    EXPECT_EQ(d.screen(), std::string(c.lines.size(), '\n'));
  }
}

struct PromptCase {
  std::string before;  // already on the screen line
  std::string prompt;
  PromptMark mark;
  std::string shown;
};

// The prompt stands at the cursor, with "? " for the question mark, and is never moved to a new
// line to make it fit: the screen wraps it at column 80.
TEST(Prompt, ShownAtTheCursorWithTheQuestionMarkForFlagZero) {
  const std::string long_prompt(79, 'A');
  constexpr PromptMark question = PromptMark::question;
  constexpr PromptMark none = PromptMark::none;
  const PromptCase cases[] = {
      {"", "         CHOOSE 0-9", question, "         CHOOSE 0-9? \n"},
      {"", "         ENTER X,Y", none, "         ENTER X,Y\n"},
      {"", "         ENTER X,Y AT START ", question, "         ENTER X,Y AT START ? \n"},
      {"", "", question, "? \n"},
      {"", "", none, "\n"},
      {"AB", long_prompt, question, "AB" + std::string(78, 'A') + "\nA? \n"},
  };
  for (const PromptCase& c : cases) {
    Dialogue d("1\n");
    d.console.screen().write_chars(c.before);
    EXPECT_EQ(ask_numbers(d.console, c.prompt, 1, c.mark), std::vector<float>{1});
    EXPECT_EQ(d.screen(), c.shown)
        << '"' << c.prompt << "\" mark " << (c.mark == PromptMark::question ? "?" : "none");
  }
  Dialogue d("JOB\n");
  EXPECT_EQ(ask_text(d.console, "         INPUT OUTPUT FILENAME", PromptMark::question), "JOB");
  EXPECT_EQ(d.screen(), "         INPUT OUTPUT FILENAME? \n");
}

TEST(TypedText, ItemsWithAndWithoutQuotes) {
  struct {
    std::string line;
    bool good;
    std::string text;
  } cases[] = {
      {"PART,1", false, ""},    {"\"PART,1\"", true, "PART,1"},
      {"  job  ", true, "job"}, {"\t\"a b \" ", true, "a b "},
      {"\"PART", true, "PART"}, {"\"PART\"1", false, ""},
      {"\"PART\",", false, ""}, {"Part1.Nc", true, "Part1.Nc"},
      {"a\"b", true, "a\"b"},   {"", true, ""},
      {",", false, ""},
  };
  for (const auto& c : cases) {
    Dialogue d(c.line + "\nRETRY\n");
    std::string text = ask_text(d.console, "NAME", PromptMark::question);
    if (c.good) {
      EXPECT_EQ(text, c.text) << c.line;
      EXPECT_EQ(d.screen(), "NAME? \n") << c.line;
    } else {
      EXPECT_EQ(text, "RETRY") << c.line;
      EXPECT_EQ(d.screen(), "NAME? \n\nRedo from start\nNAME? \n") << c.line;
    }
  }
}

}  // namespace

}  // namespace wux
