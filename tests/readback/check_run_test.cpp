// wux check through the built program on what WUX itself writes: the expected files of the
// feature runs, a circular pocket and an arc at a horizontal feed of 12, and paths read from data
// files whose arc offsets fit or do not fit.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "readback/readback_files.h"
#include "support/expected_gcode.h"
#include "support/feature_runs.h"

namespace wux_test {
namespace {

// The expected G-code file as a run today writes it: CR LF lines, today's date.
std::string as_written_today(const std::string& name) {
  std::string file = expected_file(name);
  std::size_t at = file.find(kDatePlaceholder);
  if (at != std::string::npos) file.replace(at, kDatePlaceholder.size(), "(12-22-2026)");
  return file;
}

TEST(CheckRun, WhatTheFeaturesWriteIsTakenUnlessAValueIsOutOfRange) {
  // Every expected file passes with status 0 and no finding except these, refused or warned at
  // exactly these lines; the stock simulation's findings stand where the header (or the depth
  // step) shows their cause.
  const std::string pin_cause =
      "the first circle (0.375 across: the tool and one radial increment) leaves it, and a start "
      "diameter below the tool diameter clears it [material-left-standing]";
  const std::map<std::string, std::vector<std::string>> refused = {
      // A feed of 12 overflows the arc's "#.#" picture.
      {"arc_wide_feed.TXT",
       {":14: error: cannot read the number \"%12.0\" after F [unreadable-number]",
        ":18: error: cannot read the number \"%12.0\" after F [unreadable-number]"}},
      // X 12.5 and Z -1 overflow "#.###".
      {"depth_quarter_steps.TXT",
       {":10: error: cannot read the number \"%12.500\" after X [unreadable-number]",
        ":18: error: cannot read the number \"%12.500\" after X [unreadable-number]",
        ":25: error: cannot read the number \"%-1.000\" after Z [unreadable-number]",
        ":26: error: cannot read the number \"%12.500\" after X [unreadable-number]"}},
      {"depth_twenty_passes.TXT",
       {":89: error: cannot read the number \"%-1.000\" after Z [unreadable-number]"}},
      // Runs that stop with Overflow on the way to their target: no program end, which the
      // controller refuses, and the last values written overflow their pictures or take the
      // exponent form.
      {"depth_first_overflow.TXT", {":9: error: no program end (M2, M30 or a closing %) [no-program-end]"}},
      // The Y increment 2E+38, far above the tool: the one row leaves the rest standing.
      {"rect_radial_overflow.TXT",
       {":3: warning: material left standing in the pocket: 1.9938 wide and 2.5 long at X 1 Y 1.25, "
        "0.25 above the floor; the Y increment 2E+38 is more than the tool diameter 0.25 "
        "[material-left-standing]",
        ":17: error: cannot read the number \"%0.200\" after Y [unreadable-number]",
        ":18: error: no program end (M2, M30 or a closing %) [no-program-end]"}},
      {"circle_radial_overflow.TXT",
       {":13: error: a number in exponent form cannot be read (E+37) [exponent-number]",
        ":17: error: cannot read the number \"%0.750\" after Y [unreadable-number]",
        ":17: error: no program end (M2, M30 or a closing %) [no-program-end]"}},
      // An end diameter equal to the tool: the last circle has radius 0, and the first, the tool
      // and one radial increment across, cuts past the outline.
      {"circle_end_equals_tool.TXT",
       {":3: warning: the pocket cuts 0.1886 past its outline, at X 0.94 Y 0.69; the first circle "
        "(0.375 across) is wider than the end diameter less the tool [cut-beyond-outline]",
        ":19: error: arc of radius zero: its centre is its start point [arc-radius-zero]"}},
      {"circle_radial_zero_one_circle.TXT",
       {":3: warning: the pocket cuts 0.1249 past its outline, at X 1.25 Y 1.03; the first circle "
        "(0.25 across) is wider than the end diameter less the tool [cut-beyond-outline]",
        ":19: error: arc of radius zero: its centre is its start point [arc-radius-zero]"}},
      // Offsets typed that do not fit the end point; the partial depth step to the depth already
      // cut repeats the last pass.
      {"path_console_arc.TXT",
       {":7: error: arc end point does not fit its centre: radius 1.4142 at the start, 0.9014 at "
        "the end [arc-end-off-circle]",
        ":14: warning: lines 14 to 16 cut no material: 8.9858 in at feed, 42% of the length cut "
        "below the surface, 1 min 47 s [pass-removes-nothing]"}},
      // A start diameter of 0 leaves a pin half the radial increment in radius.
      {"circle_worked.TXT",
       {":3: warning: material left standing in the pocket: a pin 0.1266 in diameter at X 2 Y 1, "
        "0.25 above the floor; " + pin_cause}},
      {"circle_one_layer.TXT",
       {":3: warning: material left standing in the pocket: a pin 0.1264 in diameter at X 2 Y 1, "
        "0.2 above the floor; " + pin_cause}},
      {"circle_radial_tenth.TXT",
       {":3: warning: material left standing in the pocket: a pin 0.1 in diameter at X 1 Y 2, "
        "0.125 above the floor; the first circle (0.35 across: the tool and one radial increment) "
        "leaves it, and a start diameter below the tool diameter clears it "
        "[material-left-standing]"}},
      // The end diameter below the tool.
      {"circle_end_below_tool.TXT",
       {":3: warning: the pocket cuts 0.2511 past its outline, at X 0.94 Y 0.69; the end diameter "
        "0.125 is below the tool diameter 0.25 [cut-beyond-outline]"}},
      // A pocket lower than the tool.
      {"rect_lower_than_tool.TXT",
       {":3: warning: the pocket cuts 0.1231 past its outline, at X 0.1 Y 0.25; the pocket is "
        "lower than the tool diameter 0.25 [cut-beyond-outline]"}},
      // Row steps above the tool leave ridges between the rows.
      {"rect_worked.TXT",
       {":3: warning: material left standing in the pocket: 0.2438 wide and 1.5 long at X 1 "
        "Y 0.38, 0.25 above the floor; the Y increment 0.5 is more than the tool diameter 0.25 "
        "[material-left-standing]"}},
      {"rect_rows_exact.TXT",
       {":3: warning: material left standing in the pocket: 0.1188 wide and 1.5 long at X 1 "
        "Y 0.31, 0.125 above the floor; the Y increment 0.375 is more than the tool diameter 0.25 "
        "[material-left-standing]",
        ":3: warning: material left standing in the pocket: 0.1188 wide and 1.5 long at X 1 "
        "Y 0.69, 0.125 above the floor; the Y increment 0.375 is more than the tool diameter 0.25 "
        "[material-left-standing]"}},
      // The last pass repeated at the finish depth: a partial step to the depth already reached,
      // and a depth increment of 0.
      {"depth_three_passes.TXT",
       {":21: warning: lines 21 to 23 cut no material: 1.218 in at feed, 34% of the length cut "
        "below the surface, 14 s [pass-removes-nothing]"}},
      {"zero_increment_three_passes.TXT",
       {":17: warning: lines 17 to 23 cut no material: 4.1 in at feed, 66% of the length cut "
        "below the surface, 49 s [pass-removes-nothing]"}},
      // A typed segment type 3 takes I and J of 0: centre on the start point.
      {"path_seven_points.TXT",
       {":9: error: arc end point does not fit its centre: radius 0 at the start, 1.4142 at the "
        "end [arc-end-off-circle]"}},
  };
  RunDir dir;
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(WUX_EXPECTED_DIR)) {
    std::string name = entry.path().filename().string();
    if (entry.path().extension() != ".TXT") continue;
    SCOPED_TRACE(name);
    ++files;
    dir.write(name, as_written_today(name));
    CommandResult r = run_command(dir, {"check", name});
    auto it = refused.find(name);
    std::vector<std::string> expected;
    if (it != refused.end())
      for (const std::string& f : it->second) expected.push_back(name + f);
    EXPECT_EQ(findings(r.out), expected) << r.out;
    bool any_error = it != refused.end() &&
                     std::any_of(it->second.begin(), it->second.end(),
                                 [](const std::string& f) { return contains(f, "error:"); });
    EXPECT_EQ(r.exit_status, any_error ? 1 : 0) << r.out << r.err;
    EXPECT_TRUE(contains(r.out, name + ": " + std::to_string(line_count(expected_file(name))) +
                                    " lines"))
        << r.out;
  }
  EXPECT_GE(files, 30u);
}

// The line number and the text of the first line of file that holds text.
std::size_t line_of(const std::string& file, const std::string& text) {
  std::size_t at = file.find(text);
  if (at == std::string::npos) return 0;
  return 1 + static_cast<std::size_t>(std::count(file.begin(), file.begin() + static_cast<long>(at), '\n'));
}

TEST(CheckRun, HorizontalFeedOfTwelve) {
  const std::string feed_twelve = tool_parameters(" .25 ", " .125 ", " 12 ", " .125 ");
  {
    SCOPED_TRACE("the circular pocket writes its feed in the plain form: taken");
    RunDir dir;
    dir.write_parameters(feed_twelve);
    ASSERT_EQ(run_limited(dir, {"1", "2,1", "0", "1", "0", ".25"}).exit_status, 0);
    ASSERT_TRUE(contains(dir.read("PART1.TXT"), " F 12 \r\n"));
    CommandResult r = run_command(dir, {"check", "PART1.TXT"});
    EXPECT_EQ(r.exit_status, 0) << r.out;
    // Only the pin that a start diameter of 0 leaves.
    ASSERT_EQ(findings(r.out).size(), 1u) << r.out;
    EXPECT_TRUE(contains(findings(r.out)[0], "a pin 0.1266 in diameter at X 2 Y 1")) << r.out;
  }
  {
    SCOPED_TRACE("the arc writes it through \"#.#\": refused at the F%12.0 line");
    RunDir dir;
    dir.write_parameters(feed_twelve);
    ASSERT_EQ(run_limited(dir, {"5", "1,1", "0,1", "1,2", "0", ".25"}).exit_status, 0);
    std::string file = dir.read("PART1.TXT");
    std::size_t line = line_of(file, "F%12.0");
    ASSERT_GT(line, 0u) << file;
    CommandResult r = run_command(dir, {"check", "PART1.TXT"});
    EXPECT_EQ(r.exit_status, 1);
    ASSERT_FALSE(findings(r.out).empty()) << r.out;
    EXPECT_EQ(findings(r.out)[0],
              "PART1.TXT:" + std::to_string(line) +
                  ": error: cannot read the number \"%12.0\" after F [unreadable-number]");
  }
}

TEST(CheckRun, PathFromADataFileWhoseArcDoesOrDoesNotFit) {
  struct Case {
    const char* j;  // J of the clockwise arc from (0, 2) to (0, 0)
    bool taken;
  };
  const Case cases[] = {
      {"-1", true},         // centre (0, 1): both radii 1
      {"-1.001", true},     // radii 1.001 and 0.999: within 0.0028
      {"-1.002", false},    // radii 1.002 and 0.998: 0.004 apart
      {"-1.2", false},      // radii 1.2 and 0.8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.j);
    RunDir dir;
    dir.write_parameters();
    // The data file's lines end in CR LF: a line feed alone separates no numbers.
    dir.write("ARC.TXT", crlf({"3, 0, -0.25, 0.125", "1, 0, 0, 0, 0", "1, 0, 2, 0, 0",
                               std::string("2, 0, 0, 0, ") + c.j}));
    ASSERT_EQ(run_limited(dir, {"6", "2", "ARC"}).exit_status, 0);
    std::string file = dir.read("PART1.TXT");
    std::size_t arc_line = line_of(file, "G02 X");
    CommandResult r = run_command(dir, {"check", "PART1.TXT"});
    EXPECT_EQ(r.exit_status, c.taken ? 0 : 1) << file << r.out;
    std::vector<std::string> found = findings(r.out);
    if (c.taken) {
      EXPECT_TRUE(found.empty()) << r.out;
    } else {
      ASSERT_EQ(found.size(), 2u) << r.out;  // both layers
      EXPECT_TRUE(found[0].starts_with("PART1.TXT:" + std::to_string(arc_line) +
                                       ": error: arc end point does not fit its centre"))
          << r.out;
    }
  }
}

}  // namespace
}  // namespace wux_test
