// The findings as the report gives them: runs of lines, lines run again, the rules selected and
// ignored, every error and a bounded number of warnings; and the tool read from a CAM comment.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readback/commands/finding_report.h"
#include "readback/commands/rule_selection.h"
#include "readback/summary/cam_tool_comment.h"

namespace {

using namespace wux::readback;

// One line fed to the report: its number, whether it holds a word or may run again, and the
// rules found on it (each with a message of its own number, "at N").
struct FedLine {
  std::uint64_t number;
  std::vector<Rule> rules;
  // A line without a word, such as a comment, leaves the runs around it open when it holds no
  // finding.
  bool has_command = true;
  bool may_run_again = false;
};

// What the report shows, one text a finding: "LINE-LAST code xTIMES message".
std::vector<std::string> report(const std::vector<FedLine>& lines,
                                const RuleSelection& selection = RuleSelection(),
                                const std::vector<Diagnostic>& late = {},
                                FindingReport* counts = nullptr) {
  std::vector<std::string> shown;
  FindingReport r(selection, [&](const ReportedFinding& f) {
    shown.push_back(std::to_string(f.first.line) + "-" + std::to_string(f.last_line) + " " +
                    f.first.code() + " x" + std::to_string(f.times) + " " + f.first.text);
  });
  std::vector<Diagnostic> found;
  for (const FedLine& line : lines) {
    found.clear();
    for (Rule rule : line.rules)
      found.push_back({line.number, rule, "at " + std::to_string(line.number), {}, {}});
    r.observe_line(line.number, line.has_command, [&] { return line.may_run_again; }, found);
  }
  // The order matters: reading is closed first, then the late findings are added, and finish gives
  // out what is still held.
  r.finish_reading();
  for (const Diagnostic& d : late) r.add_late(d);
  r.finish();
  // Copied after finish, so that the counts are complete.
  if (counts) *counts = r;
  return shown;
}

constexpr Rule kSpindle = Rule::cut_with_spindle_off;  // a warning
constexpr Rule kRapid = Rule::rapid_below_surface;     // a warning
constexpr Rule kFeed = Rule::zero_feed;                // an error

TEST(FindingReport, RunsOfLinesLinesRunAgainAndTheirOrder) {
  struct Case {
    const char* what;
    std::vector<FedLine> lines;
    std::vector<std::string> shown;
  };
  // The rules these rows fix: a run ends at a line that holds a word or another rule's finding and
  // none of its own rule. A line is run again when its number is below the furthest read, so 2
  // after 3 counts once more and three passes give x3, while 4, 4, 4 is one line still being read.
  const std::vector<Case> cases = {
      {"consecutive lines of one rule are one run, with its first line's words",
       {{1, {kSpindle}}, {2, {kSpindle}}, {3, {kSpindle}}, {4, {}}},
       {"1-3 cut-with-spindle-off x1 at 1"}},
      {"a comment line between does not end the run; a line with a word does",
       {{1, {kSpindle}}, {2, {}, false}, {3, {kSpindle}}, {4, {}}, {5, {kSpindle}}},
       {"1-3 cut-with-spindle-off x1 at 1", "5-5 cut-with-spindle-off x1 at 5"}},
      {"a line with another rule's finding ends the run",
       {{1, {kSpindle}}, {2, {kFeed}, false}, {3, {kSpindle}}},
       {"1-1 cut-with-spindle-off x1 at 1", "2-2 zero-feed x1 at 2",
        "3-3 cut-with-spindle-off x1 at 3"}},
      {"two rules run side by side, each its own run, shown by their first lines",
       {{1, {kRapid}}, {2, {kRapid, kSpindle}}, {3, {kSpindle}}, {4, {}}},
       {"1-2 rapid-below-surface x1 at 1", "2-3 cut-with-spindle-off x1 at 2"}},
      {"a loop's lines are each shown once, with the times they were found",
       {{1, {}}, {2, {kFeed}, true, true}, {3, {}, true, true}, {2, {kFeed}, true, true},
        {3, {}, true, true}, {2, {kFeed}}, {4, {kSpindle}}},
       {"2-2 zero-feed x3 at 2", "4-4 cut-with-spindle-off x1 at 4"}},
      {"the same line again is one line's next move (a canned cycle's holes), not run again",
       {{4, {kSpindle}}, {4, {kSpindle}}, {4, {kSpindle}}, {5, {kSpindle}}, {6, {}}},
       {"4-5 cut-with-spindle-off x1 at 4"}},
      {"a line before the furthest read runs again: a subroutine called twice",
       {{5, {kFeed}, true, true}, {9, {}}, {5, {kFeed}}, {10, {}}, {5, {kFeed}}},
       {"5-5 zero-feed x3 at 5"}},
      {"the errors of a run are one finding, not one a line",
       {{3, {kFeed}}, {4, {kFeed}}, {5, {kFeed}}},
       {"3-5 zero-feed x1 at 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(report(c.lines), c.shown);
  }
}

// Numbers that stand alone may differ, with or without a sign or a leading 0, so -0.05 matches -3
// and 1.2 matches .25. A number joined to a letter, as in T1.5 or G28.2, is part of a name and
// must be the same.
TEST(FindingReport, AMessageOtherThanForItsNumbersBeginsAnotherRun) {
  EXPECT_TRUE(same_but_numbers("cut below the surface (Z -0.05)", "cut below the surface (Z -3)"));
  EXPECT_TRUE(same_but_numbers("lines 5 to 8 cut no material: 1.2 in", "lines 9 to 12 cut no "
                               "material: .25 in"));
  // A word's number is part of what the message names.
  EXPECT_FALSE(same_but_numbers("tool number T-1 must be whole", "tool number T1.5 must be whole"));
  EXPECT_FALSE(same_but_numbers("G61.1 is not a code", "G28.2 is not a code"));
  EXPECT_FALSE(same_but_numbers("cannot read \"%1\" after Z", "cannot read \"%1\" after X"));
  // One message being the start of the other is not enough; both must end together.
  EXPECT_FALSE(same_but_numbers("G10 L2 needs P", "G10 L2 needs P, a tool"));
  std::vector<std::string> shown;
  FindingReport r(RuleSelection(), [&](const ReportedFinding& f) {
    shown.push_back(std::to_string(f.first.line) + "-" + std::to_string(f.last_line));
  });
  auto once = [] { return false; };
  r.observe_line(1, true, once, {{1, Rule::code_misused, "G10 needs L", {}, {}}});
  r.observe_line(2, true, once, {{2, Rule::code_misused, "G10 L2 needs P", {}, {}}});
  r.observe_line(3, true, once, {{3, Rule::code_misused, "G10 L2 needs P", {}, {}}});
  r.finish();
  EXPECT_EQ(shown, (std::vector<std::string>{"1-1", "2-3"}));
}

TEST(FindingReport, EveryErrorIsShownAndWarningsBeyondTheBoundAreCounted) {
  // Warnings and errors on lines apart from each other, so that none make a run.
  std::vector<FedLine> lines;
  // Warnings come first and pass the bound by 50 before an error is met, so a bound that also
  // counted errors would lose the 30 that follow.
  const std::uint64_t warnings = kShownWarnings + 50, errors = 30;
  for (std::uint64_t i = 0; i < warnings + errors; ++i) {
    lines.push_back({2 * i + 1, {i < warnings ? kSpindle : kFeed}});
    lines.push_back({2 * i + 2, {}});
  }
  // Not fed itself: report overwrites it with its own finished report, for the counts.
  FindingReport counts(RuleSelection(), nullptr);
  std::vector<std::string> shown = report(lines, RuleSelection(), {}, &counts);
  std::size_t shown_errors = 0;
  for (const std::string& s : shown) shown_errors += s.find("zero-feed") != std::string::npos;
  EXPECT_EQ(shown_errors, errors);
  EXPECT_EQ(shown.size(), kShownWarnings + errors);
  EXPECT_EQ(counts.errors(), errors);
  EXPECT_EQ(counts.warnings(), warnings);
  EXPECT_EQ(counts.warnings_not_shown(), warnings - kShownWarnings);
}

TEST(FindingReport, ManyFindingsAreShownAsTheyCompleteAndNoneIsLost) {
  // Past the findings held for the order of lines, each is shown as it completes.
  std::vector<FedLine> lines;
  // Three times the number held, so that findings must be given out before the end.
  const std::uint64_t errors = kHeldComplete * 3;
  for (std::uint64_t i = 0; i < errors; ++i) {
    lines.push_back({2 * i + 1, {kFeed}});
    lines.push_back({2 * i + 2, {}});
  }
  FindingReport counts(RuleSelection(), nullptr);
  std::vector<std::string> shown = report(lines, RuleSelection(), {}, &counts);
  EXPECT_EQ(shown.size(), errors);
  EXPECT_EQ(counts.errors(), errors);
  // The last index is 2999 and 2 * 2999 + 1 is 5999, which holds while kHeldComplete is 1000;
  // change the constant and this text must change too.
  EXPECT_EQ(shown.back(), "5999-5999 zero-feed x1 at 5999");
}

TEST(FindingReport, LateFindingsJoinInTheOrderOfLines) {
  std::vector<Diagnostic> late = {
      {2, Rule::rapid_through_material, "meets it at X 1", {}, {}},
      {3, Rule::rapid_through_material, "meets it at X 2", {}, {}},
      {7, Rule::material_left_standing, "a pin at X 1", {}, {}},
      {7, Rule::material_left_standing, "a pin at X 1", {}, {}},
      {7, Rule::material_left_standing, "a ridge at Y 2", {}, {}},
      {0, Rule::no_program_end, "no program end", {}, {}},
  };
  EXPECT_EQ(report({{1, {}}, {5, {kFeed}}}, RuleSelection(), late),
            (std::vector<std::string>{"2-3 rapid-through-material x1 meets it at X 1",
                                      "5-5 zero-feed x1 at 5",
                                      "7-7 material-left-standing x2 a pin at X 1",
                                      "7-7 material-left-standing x1 a ridge at Y 2",
                                      "0-0 no-program-end x1 no program end"}));
}

TEST(FindingReport, SelectAndIgnoreTakeCodesAndTheirPrefixes) {
  struct Case {
    std::vector<std::pair<std::string, bool>> lists;  // each list, and whether it ignores
    std::vector<Rule> wanted;
    std::vector<Rule> left_out;
  };
  // Without a list the rules here stay wanted. A selecting list leaves only what it names, and an
  // ignoring list takes away from that, so rapid- selected and rapid-through-material ignored
  // leave kRapid.
  const std::vector<Case> cases = {
      {{}, {kSpindle, kFeed, Rule::arc_end_off_circle}, {}},
      {{{"zero-feed", false}}, {kFeed}, {kSpindle, kRapid}},
      {{{"arc-", false}}, {Rule::arc_end_off_circle, Rule::arc_radius_zero}, {kFeed}},
      {{{"rapid-,cut-with", false}}, {kRapid, Rule::rapid_through_material, kSpindle}, {kFeed}},
      {{{"rapid-", true}}, {kFeed, kSpindle}, {kRapid, Rule::rapid_through_material}},
      {{{"rapid-", false}, {"rapid-through-material", true}}, {kRapid},
       {Rule::rapid_through_material, kFeed}},
  };
  for (const Case& c : cases) {
    RuleSelection selection;
    for (const auto& [list, ignore] : c.lists) {
      SCOPED_TRACE(list);
      EXPECT_EQ(selection.add(list, ignore), std::nullopt);
    }
    for (Rule rule : c.wanted) EXPECT_TRUE(selection.wants(rule)) << rule_row(rule).code;
    for (Rule rule : c.left_out) EXPECT_FALSE(selection.wants(rule)) << rule_row(rule).code;
  }
  // A word that is no code nor the start of one is given back, and changes nothing.
  RuleSelection selection;
  // The word spindle occurs inside cut-with-spindle-off but begins no code. The arc- before it is
  // good, yet must not be taken: had it been, zero-feed would no longer be wanted below.
  EXPECT_EQ(selection.add("arc-,spindle", false), "spindle");
  // What follows the comma is refused, so the zero-feed before it is not ignored either.
  EXPECT_EQ(selection.add("zero-feed,", true), "");
  EXPECT_TRUE(selection.wants(kFeed));
  EXPECT_TRUE(selection.wants(kSpindle));
  // The report leaves out what the selection does not want, in its counts too.
  RuleSelection errors_only;
  ASSERT_EQ(errors_only.add("cut-with-spindle-off", true), std::nullopt);
  FindingReport counts(RuleSelection(), nullptr);
  EXPECT_EQ(report({{1, {kSpindle}}, {2, {kFeed}}}, errors_only, {}, &counts),
            (std::vector<std::string>{"2-2 zero-feed x1 at 2"}));
  EXPECT_EQ(counts.warnings(), 0u);
}

TEST(CamToolComment, TheFormsThatCamPostsWrite) {
  struct Case {
    const char* comment;
    double diameter;  // 0: no tool
    ToolUnits units;
    const char* named;
  };
  // A radius is doubled: 0.79375 gives 1.5875. A fraction is divided out, 1/4 to 0.25, and one
  // over 0 is no tool. Units are the file's unless the comment names them, and the text in named
  // has a run of blanks made one, as after T1 in the first row.
  const std::vector<Case> cases = {
      {"T1  D=6.35 CR=0. - ZMIN=-3 - flat end mill", 6.35, ToolUnits::file, "T1 D=6.35"},
      {"T12 D=.25 CR=0.", 0.25, ToolUnits::file, "T12 D=.25"},
      {"T0 : 3.175", 3.175, ToolUnits::file, "T0 : 3.175"},
      {"Tool: 1/4 in Carbide End Mill", 0.25, ToolUnits::inch, "Tool: 1/4 in"},
      {"Tool: 3.0mm", 3.0, ToolUnits::millimetres, "Tool: 3.0mm"},
      {"tool: 6 mm flat", 6, ToolUnits::millimetres, "tool: 6 mm"},
      {"Tool: 0.125", 0.125, ToolUnits::file, "Tool: 0.125"},
      {"Bit diameter: 1/8\"", 0.125, ToolUnits::inch, "Bit diameter: 1/8\""},
      {"tool_radius = 0.79375", 1.5875, ToolUnits::file, "tool_radius = 0.79375"},
      // Not tools: a tool change's comment, a path's name, a size of nothing, a zero tool.
      {"T1 M6", 0, ToolUnits::file, ""},
      {"Toolpath:Projected01", 0, ToolUnits::file, ""},
      {"Tool: Carbide End Mill", 0, ToolUnits::file, ""},
      {"T1 D=0 CR=0", 0, ToolUnits::file, ""},
      {"Tool: 1/0 in", 0, ToolUnits::file, ""},
      {"Reset tool length compensation", 0, ToolUnits::file, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    std::optional<CamTool> tool = cam_tool_comment(c.comment);
    // A row without a tool has no units or name to compare.
    if (c.diameter == 0) {
      EXPECT_FALSE(tool);
      continue;
    }
    ASSERT_TRUE(tool);
    EXPECT_DOUBLE_EQ(tool->diameter, c.diameter);
    EXPECT_EQ(tool->units, c.units);
    EXPECT_EQ(tool->named, c.named);
  }
  // A size in inch in a millimetre file, and the other way round; the file's own units stay.
  EXPECT_DOUBLE_EQ((CamTool{0.25, ToolUnits::inch, ""}).in_file_units(true), 6.35);
  // An inch is 25.4 mm, so 6.35 / 25.4 is 0.25; the argument is true for a file in millimetres.
  EXPECT_DOUBLE_EQ((CamTool{6.35, ToolUnits::millimetres, ""}).in_file_units(false), 0.25);
  EXPECT_DOUBLE_EQ((CamTool{6.35, ToolUnits::file, ""}).in_file_units(false), 6.35);
}

}  // namespace
