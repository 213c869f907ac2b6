// Depth stepping in memory, through a point-to-point line from (0, 0) to (1, 0): the first
// depth, full steps cut down to four decimals, partial steps to the finish depth, the finish, and
// the screen lines of each step; the depths as typed, negated, whatever their sign.
#include <gtest/gtest.h>

#include "support/feature_session.h"

namespace wux_test {
namespace {

std::vector<std::string> lines_of(const std::string& text, const std::string& end) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at = text.find(end); at != std::string::npos; at = text.find(end, from)) {
    lines.push_back(text.substr(from, at - from));
    from = at + end.size();
  }
  return lines;
}

TEST(DepthSteppingInMemory, PassesStepDownToTheFinishDepth) {
  struct Case {
    std::string vertical, start, finish;
    std::vector<std::string> depth_lines;  // the file's lines that set or name a depth
    std::size_t passes;
    std::vector<std::string> steps_shown;  // the screen's step lines
  };
  const std::string end = "(END OF FEATURE # 1 )";
  const Case cases[] = {
      // A full step that lands on the finish depth.
      {" .125 ", "0", ".25",
       {"G01 Z-.125 F1", "(FULL DEPTH INCREMENT)", "(NEW DEPTH IS-.250 )", "G01 Z -.250 F1", end},
       2, {"        INC DEPTH-.25 "}},
      // The first step lies below the finish depth: one pass there.
      {" .125 ", "0", ".1", {"G01 Z-.100 F1", end}, 1, {}},
      // A finish depth of 0, typed above the start depth: one pass at Z -0, shown as 0.
      {" .125 ", ".25", "0", {"G01 Z0.000 F1", end}, 1, {}},
      // -0.2 in single precision lies below -0.2: the cut to four decimals gives -0.2001; the
      // next step is partial, up to the finish depth.
      {" .1 ", "0", ".25",
       {"G01 Z-.100 F1", "(FULL DEPTH INCREMENT)", "(NEW DEPTH IS-.200 )", "G01 Z -.200 F1",
        "(PARTIAL DEPTH INCREMENT)", "(NEW DEPTH =-.25  )", "G01 Z -.250 F1", end},
       3, {"        INC DEPTH-.2001 ", "        NEW DEPTH-.25 "}},
      // An increment of 0 that still ends: each full step is cut down by 0.0001 until it lands
      // on the finish depth.
      {" 0 ", ".1", ".1002",
       {"G01 Z-.100 F1", "(FULL DEPTH INCREMENT)", "(NEW DEPTH IS-.100 )", "G01 Z -.100 F1",
        "(FULL DEPTH INCREMENT)", "(NEW DEPTH IS-.100 )", "G01 Z -.100 F1", end},
       3, {"        INC DEPTH-.1001 ", "        INC DEPTH-.1002 "}},
      // Depths typed negative are Z values above the surface.
      {" .125 ", "-.25", "-.125", {"G01 Z0.125 F1", end}, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("increment" + c.vertical + "depths " + c.start + " " + c.finish);
    MemoryHost host;
    SessionResult r = run_feature(host, tool_parameters(" .25 ", c.vertical, " 5 ", " .125 "),
                                  {"4", "0,0", "1,0", c.start, c.finish});
    ASSERT_EQ(r.exit_status, 0) << r.screen;
    std::vector<std::string> depth_lines, steps_shown;
    std::size_t passes = 0;
    const std::vector<std::string> file = lines_of(host.contents(kOutputPath), "\r\n");
    ASSERT_GT(file.size(), 2u + 7u);
    for (std::size_t i = 2 + 7; i < file.size(); ++i) {
      const std::string& line = file[i];
      passes += line.starts_with("G01 X ");
      bool sets_depth = line.starts_with("G01 Z") && line != "G01 Z 0 F10" && line != "G01 Z .1 F10";
      if (sets_depth || line.starts_with("(")) depth_lines.push_back(line);
    }
    for (const std::string& line : lines_of(r.screen, "\n"))
      if (line.starts_with("        INC DEPTH") || line.starts_with("        NEW DEPTH"))
        steps_shown.push_back(line);
    EXPECT_EQ(depth_lines, c.depth_lines);
    EXPECT_EQ(passes, c.passes);
    EXPECT_EQ(steps_shown, c.steps_shown);
    // The tool ends at the finish point after an odd number of passes, at the start otherwise.
    const std::string last_pass = c.passes % 2 ? "G01 X 1.000 Y 0.000 F5.000"
                                               : "G01 X 0.000 Y 0.000 F5.000";
    EXPECT_TRUE(contains(host.contents(kOutputPath), last_pass + "\r\nG01 Z .1 F10\r\nM5\r\n" +
                                                         end + "\r\n"));
  }
}

}  // namespace
}  // namespace wux_test
