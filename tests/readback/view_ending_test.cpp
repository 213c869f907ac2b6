// wux view ends on any file and any tool: a drawing far from zero or a tool far below a pixel
// gets a coarser grid or none, and says so; a tool no mill has is refused with a clear message.
// The built program runs under a time limit, so that a hang fails here instead of holding up the
// suite.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "readback/readback_files.h"
#include "readback/picture/toolpath_picture.h"
#include "readback/reading/gcode_reader.h"
#include "readback/summary/toolpath_summary.h"

namespace wux_test {
namespace {

// One cut point far out along X, plunged twice.
const std::string kFarPoint = "G1 X100000000 Y0 Z-1 F1\nX100000000 Y0 Z-2\nM30\n";

// A G91 file whose X drifts past 1e14 while Y is not yet known (nothing drawn), then plunges
// once: the drawing is a dot, a tenth of an inch wide, far out.
std::string drifting_file() {
  std::string file = "G90 G0 X0 Z1\nG91\n";
  for (int i = 0; i < 200000; ++i) file += "G0 X999999999\n";
  return file + "G90 G0 Y0\nM3\nG1 Z-1 F10\nM5\nM30\n";
}

// The grid lines of the plan: the paths of its grid group.
std::size_t grid_lines(const std::string& svg) {
  std::size_t at = svg.find("<g stroke=\"#e4e4e4\"");
  if (at == std::string::npos) return 0;
  return occurrences(svg.substr(at, svg.find("</g>", at) - at), "<path ");
}

TEST(ViewEnding, FarDrawingsAndExtremeToolsEndWithACoarserGridOrAClearMessage) {
  RunDir dir;
  dir.write("A.TXT", kFarPoint);
  dir.write("DRIFT.TXT", drifting_file());
  dir.write("WIDE.NC", "(MILL DIAMETER 5000 )\n" + kFarPoint);
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string says;     // on the screen or in the message, and in the picture when one is made
    std::string picture;  // the picture made, if any
  };
  const Case cases[] = {
      {{"view", "A.TXT", "--tool", "0.000000000001"}, 2,
       "wux view: a tool diameter of 0.000000000001 (--tool) is narrower than any mill; it must lie between "
       "0.0001 and 1000", ""},
      // The exponent forms themselves are no plain decimals: refused as they are read.
      {{"view", "A.TXT", "--tool", "1e-12"}, 2, "--tool needs a number above 0, in plain decimals", ""},
      {{"view", "A.TXT", "--tool", "1e308"}, 2, "--tool needs a number above 0, in plain decimals", ""},
      {{"view", "A.TXT", "--tool", "5000"}, 2,
       "a tool diameter of 5000 (--tool) is wider than any mill", ""},
      {{"view", "WIDE.NC"}, 2, "a tool diameter of 5000 (MILL DIAMETER in the file) is wider", ""},
      // The finest tool taken: its natural grid step would be 0.00001 at X 1e8.
      {{"view", "A.TXT", "--tool", ".0001", "-o", "FINE.SVG"}, 0, "grid coarsened to 0.001",
       "FINE.SVG"},
      {{"view", "DRIFT.TXT"}, 0, "no grid: the drawing reaches beyond 1000000000000", "DRIFT.SVG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[1] + " " + c.says);
    CommandResult r = run_bounded(dir, c.words);
    EXPECT_EQ(r.exit_status, c.status) << r.out << r.err;
    EXPECT_TRUE(contains(r.out + r.err, c.says)) << r.out << r.err;
    if (c.picture.empty()) continue;
    std::string svg = dir.read(c.picture);
    EXPECT_TRUE(contains(svg, c.says));
    EXPECT_LE(grid_lines(svg), 20u);
  }
  EXPECT_FALSE(fs::exists(dir / "A.SVG"));
  EXPECT_FALSE(fs::exists(dir / "WIDE.SVG"));
}

// The picture of the far point with a tool: finite numbers, a bounded grid, its note in it.
bool far_point_picture_is_sane(double tool) {
  std::istringstream in(kFarPoint);
  wux::readback::GcodeReader reader(in);
  wux::readback::SummaryBuilder summary;
  wux::readback::ToolpathStrokes strokes;
  while (reader.next()) {
    summary.observe(reader.line(), reader.state());
    strokes.observe(reader.line(), reader.state());
  }
  strokes.finish();
  wux::readback::PictureTitle title;
  title.file_name = "A.TXT";
  title.tool_diameter = tool;
  title.tool_source = "--tool";
  std::ostringstream out;
  std::string note = wux::readback::write_svg(out, strokes, summary.summary(), title);
  const std::string svg = out.str();
  return svg.ends_with("</svg>\n") && !contains(svg, "nan") && !contains(svg, "inf") &&
         grid_lines(svg) <= 20 && (note.empty() || contains(svg, note));
}

// The picture itself ends and stays finite for any tool, whatever the command lets through; it
// is drawn in a child process under an alarm, so that a hang fails instead of holding the suite.
TEST(ViewEnding, PictureOfAFarPointWithAnyToolIsFiniteWithABoundedGrid) {
  for (double tool : {1e-12, 1e-4, 0.125, 1e308}) {
    SCOPED_TRACE(tool);
    EXPECT_EXIT(
        {
          ::alarm(30);
          std::exit(far_point_picture_is_sane(tool) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace wux_test
