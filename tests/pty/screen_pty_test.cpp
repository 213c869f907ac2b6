// The screen at a real pseudo-terminal, whether standard output is the terminal itself or a pipe
// that another program writes on to it (`wux | tee log`): every line begins in column 0, each
// line end reaches the terminal as one CR LF, and no CR is doubled.
#include <gtest/gtest.h>

#include <string>

#include "support/pty_run.h"

namespace wux_test {
namespace {

// The rows the text would show if every line started in column 0: the bytes split at each line
// feed, carriage returns and trailing blanks left out.
std::string rows_of_lines(const std::string& bytes) {
  std::string rows, line;
  auto end_line = [&] {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    rows += line;
    line.clear();
  };
  for (char c : bytes) {
    if (c == '\r') continue;
    if (c == '\n') {
      end_line();
      rows += '\n';
    } else {
      line += c;
    }
  }
  end_line();
  while (!rows.empty() && rows.back() == '\n') rows.pop_back();
  return rows;
}

// Every line feed that reached the terminal came after exactly one carriage return.
void expect_crlf_line_ends(const std::string& bytes) {
  for (std::size_t at = bytes.find('\n'); at != std::string::npos; at = bytes.find('\n', at + 1)) {
    ASSERT_TRUE(at > 0 && bytes[at - 1] == '\r')
        << "a line feed alone at byte " << at << " of:\n" << bytes;
    ASSERT_FALSE(at > 1 && bytes[at - 2] == '\r')
        << "CR CR LF at byte " << at << " of:\n" << bytes;
  }
}

TEST(ScreenPty, StandardOutputThroughAPipeShowsNoStaircase) {
  RunDir dir;
  dir.write_parameters();
  PtyRun run(dir, ScreenTo::cat);
  type_edited_session(run);
  EXPECT_EQ(run.finish(), 0);
  expect_mode_restored(run);
  expect_crlf_line_ends(run.output());
  const VtScreen vt = run.screen();
  EXPECT_EQ(vt.all_rows(), rows_of_lines(run.output()));
  // Not drawn while typed, each answer is shown after its prompt once Enter is pressed.
  EXPECT_NE(vt.all_rows().find("\n          WUX VERSION  2.4\n"), std::string::npos)
      << vt.all_rows();
  EXPECT_NE(vt.all_rows().find(std::string("\n") + kChoicePrompt + "9\n"), std::string::npos)
      << vt.all_rows();
  EXPECT_NE(vt.all_rows().find("\n         ENTER X,Y AT START ? 1,1\n"), std::string::npos)
      << vt.all_rows();
}

TEST(ScreenPty, AtTheTerminalEachLineEndIsOneCrLf) {
  RunDir dir;
  dir.write_parameters();
  PtyRun run(dir);
  type_edited_session(run);
  EXPECT_EQ(run.finish(), 0);
  expect_mode_restored(run);
  expect_crlf_line_ends(run.output());
  EXPECT_NE(run.screen().all_rows().find(std::string("\n") + kChoicePrompt + "0\n"),
            std::string::npos)
      << run.screen().all_rows();
}

}  // namespace
}  // namespace wux_test
