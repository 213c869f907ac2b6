// The options of check's report, in one table: --select, --ignore, --max-warnings, the column
// of FILE:LINE:COLUMN:, --format=sarif and the total of several files; and a file whose
// warnings pass the bound still shows every error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readback/commands/finding_report.h"
#include "readback_files.h"

namespace {

using namespace wux_test;

TEST(ReportOptions, SelectIgnoreMaxWarningsColumnSarifAndTotal) {
  RunDir dir;
  // Line 2 cuts with the spindle off and line 3 rapids below the surface (two warnings); line
  // 5 cuts at a feed rate of zero (an error).
  dir.write("BOTH.NC", "G00 X0 Y0\nG01 Z-.1 F5\nG00 X1\nG00 Z.1\nG01 F0 X2\nM30\n");
  dir.write("WARN.NC", "G00 X0 Y0\nG01 Z-.1 F5\nG00 X1\nG00 Z.1\nM30\n");
  std::string both = (dir / "BOTH.NC").string(), warn = (dir / "WARN.NC").string();
  const std::vector<CommandCase> cases = {
      // The column is that of the line's start, in the text and in JSON.
      {{"check", "--no-stock", both}, 1,
       both + ":5:1: error: cannot cut (G01) at a feed rate of zero (F0) [zero-feed]"},
      {{"check", "--no-stock", "--format=json", both}, 1, "{\"line\": 5, \"column\": 1, "},
      // --select and --ignore take codes and their prefixes, as one word or several.
      {{"check", "--no-stock", "--select", "zero-feed", both}, 1, "BOTH.NC: 1 error, 0 warnings"},
      {{"check", "--no-stock", "--select=cut-,zero", both}, 1, "BOTH.NC: 1 error, 1 warning"},
      {{"check", "--no-stock", "--ignore=zero-feed", both}, 0, "BOTH.NC: 0 errors, 2 warnings"},
      {{"check", "--no-stock", "--ignore", "zero-feed", "--ignore", "cut-", both}, 0,
       "BOTH.NC: 0 errors, 1 warning"},
      {{"check", "--select=zero-feed", "--ignore=zero-feed", both}, 0, "BOTH.NC: 0 errors, 0 warnings"},
      {{"check", "--select=spindle", both}, 2,
       "--select: \"spindle\" is no rule's code nor the start of one"},
      {{"check", "--ignore=", both}, 2, "--ignore: \"\" is no rule's code"},
      {{"view", "--select=arc-", both}, 2, "unknown option --select=arc-"},
      // --max-warnings N: status 1 beyond N warnings over all the files, else as it was.
      {{"check", "--no-stock", "--max-warnings=2", warn}, 0, "WARN.NC: 0 errors, 2 warnings"},
      {{"check", "--no-stock", "--max-warnings", "1", warn}, 1, "WARN.NC: 0 errors, 2 warnings"},
      {{"check", "--no-stock", "--max-warnings=3", warn, warn}, 1,
       "total: 2 files, 0 errors, 4 warnings"},
      {{"check", "--no-stock", "--max-warnings=0", "--ignore=cut-,rapid-", warn}, 0,
       "WARN.NC: 0 errors, 0 warnings"},
      {{"check", "--max-warnings=-1", warn}, 2, "--max-warnings needs a whole number of 0 or more"},
      {{"check", "--max-warnings=1.5", warn}, 2, "--max-warnings needs a whole number"},
      // Several files end with the total; a file not read is counted in it.
      {{"check", "--no-stock", both, warn, (dir / "NONE.NC").string()}, 2,
       "total: 3 files (1 not read), 1 error, 4 warnings"},
      {{"check", "--no-stock", "--format=json", both, warn}, 1,
       "\"total\": {\"files\": 2, \"not_read\": 0, \"errors\": 1, \"warnings\": 4}"},
      // SARIF: the log's version, each rule, and each result at its line and column.
      {{"check", "--no-stock", "--format=sarif", both}, 1, "\"version\": \"2.1.0\""},
      {{"check", "--no-stock", "--format=sarif", both}, 1,
       "\"region\": {\"startLine\": 5, \"startColumn\": 1}"},
      {{"check", "--no-stock", "--format", "sarif", (dir / "NONE.NC").string()}, 2,
       "\"executionSuccessful\": false"},
  };
  expect_commands(cases);
  // One file's text holds no total line.
  CommandResult one = run_in_process({"check", "--no-stock", both});
  EXPECT_FALSE(contains(one.out, "total:")) << one.out;
}

TEST(ReportOptions, WarningsPastTheBoundLeaveEveryErrorShown) {
  // A warning on every other line, then an error on every other line, none of them a run.
  std::string file = "G00 X0 Y0\nG00 Z-.1\n";
  const std::uint64_t warnings = wux::readback::kShownWarnings + 21, errors = 40;
  for (std::uint64_t i = 0; i < warnings; ++i)
    file += "G01 X" + std::to_string(i % 2) + " F5\nG04 P0\n";
  for (std::uint64_t i = 0; i < errors; ++i) file += "G01 X1 F0\nG04 P0\n";
  RunDir dir;
  dir.write("MANY.NC", file + "M30\n");
  CommandResult r = run_in_process({"check", "--no-stock", (dir / "MANY.NC").string()});
  EXPECT_EQ(r.exit_status, 1);
  std::vector<std::string> shown = findings(r.out);
  std::size_t shown_errors = 0;
  for (const std::string& f : shown) shown_errors += contains(f, ": error: ");
  EXPECT_EQ(shown_errors, errors) << r.out;
  EXPECT_EQ(shown.size(), wux::readback::kShownWarnings + errors);
  EXPECT_TRUE(contains(r.out, "note: 21 more warnings are counted but not shown (every error is "
                              "shown)"))
      << r.out;
  EXPECT_TRUE(contains(r.out, "MANY.NC: 40 errors, 121 warnings")) << r.out;
}

TEST(ReportOptions, ALoopsLineIsReportedOnceWithItsTimes) {
  // The loop runs its body 400 times: its refused line is one finding.
  RunDir dir;
  dir.write("LOOP.NGC", "#1 = 0\no100 while [#1 LT 400]\nG01 X#1 Y1\n#1 = [#1 + 1]\n"
                        "o100 endwhile\nM30\n");
  CommandResult r = run_in_process({"check", "--no-stock", (dir / "LOOP.NGC").string()});
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(findings(r.out),
            std::vector<std::string>{(dir / "LOOP.NGC").string() +
                                     ":3: error: cannot cut (G01) before any feed rate (F): the "
                                     "feed rate is zero (found 400 times: the line runs again in "
                                     "a loop or a call) [zero-feed]"})
      << r.out;
  CommandResult json =
      run_in_process({"check", "--no-stock", "--format=json", (dir / "LOOP.NGC").string()});
  EXPECT_TRUE(contains(json.out, "\"times\": 400")) << json.out;
}

}  // namespace

namespace {

TEST(CamToolComment, NamesTheToolOfTheSummaryAndOfTheStock) {
  // A 10 mm slot 1 mm deep: the volume the stock loses is the tool's width along it and its
  // half discs at the ends, whether the comment stands after the G21 or before it.
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::string> words;
    std::string tool;     // the summary's tool line
    double volume;        // cubic mm removed, 10 d + pi d^2 / 4 (to the cells' resolution)
  };
  const std::string cut = "G00 X0 Y0\nM3\nG01 Z-1 F100\nG01 X10\nG00 Z5\nM30\n";
  const double pi = 3.14159265358979;
  auto slot = [&](double d) { return 10 * d + pi * d * d / 4; };
  const std::vector<Case> cases = {
      {"inch named in a millimetre file", "G21\n(Tool: 1/4 in flat)\n" + cut, {},
       "tool         6.35 mm (the file's tool comment, Tool: 1/4 in)", slot(6.35)},
      {"the comment before the file's units", "(Tool: 1/4 in flat)\nG21\n" + cut, {},
       "tool         6.35 mm (the file's tool comment, Tool: 1/4 in)", slot(6.35)},
      {"a D= in the file's units, before its G21", "(T1  D=2 CR=0 - flat end mill)\nG21\n" + cut,
       {}, "tool         2 mm (the file's tool comment, T1 D=2)", slot(2)},
      {"the first tool comment, not a later MILL DIAMETER",
       "G21\n( T0 : 3.175 )\n(MILL DIAMETER 1 )\n" + cut, {},
       "tool         3.175 mm (the file's tool comment, T0 : 3.175)", slot(3.175)},
      {"--tool comes first", "G21\n(Tool: 1/4 in flat)\n" + cut, {"--tool", "4"},
       "tool         4 mm (--tool)", slot(4)},
  };
  RunDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir.write("SLOT.NC", c.file);
    std::vector<std::string> words = {"check", "--format=json"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    words.push_back((dir / "SLOT.NC").string());
    CommandResult json = run_in_process(words);
    words.erase(words.begin() + 1);
    CommandResult text = run_in_process(words);
    EXPECT_TRUE(contains(text.out, c.tool)) << text.out;
    std::size_t at = json.out.find("\"removed_volume\": ");
    ASSERT_NE(at, std::string::npos) << json.out;
    double volume = std::stod(json.out.substr(at + 18));
    EXPECT_NEAR(volume, c.volume, 0.01 * c.volume) << json.out;
  }
}

}  // namespace
