// wux view: the SVG picture, read as text and rendered to PNG by a real SVG renderer
// (rsvg-convert), with pixels checked where the tool did and did not cut.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>

#ifdef WUX_HAVE_PNG
#include <png.h>
#endif

#include "readback/readback_files.h"
#include "readback/picture/toolpath_picture.h"
#include "support/feature_runs.h"

namespace wux_test {
namespace {

// Where a point of the file lands in the picture: the plan's data-map holds the left and top
// of the plan in pixels, the X at its left, the Y at its top and the pixels per unit.
struct PlanMap {
  double left = 0, top = 0, x0 = 0, y1 = 0, scale = 0;
  double px(double x) const { return left + (x - x0) * scale; }
  double py(double y) const { return top + (y1 - y) * scale; }
};

PlanMap plan_map(const std::string& svg) {
  std::size_t at = svg.find("data-map=\"");
  if (at == std::string::npos) throw std::runtime_error("no data-map");
  std::istringstream in(svg.substr(at + 10));
  PlanMap m;
  in >> m.left >> m.top >> m.x0 >> m.y1 >> m.scale;
  return m;
}

std::size_t count(const std::string& text, const std::string& what) {
  return occurrences(text, what);
}

// The group of the plan's cuts.
std::string plan_cuts(const std::string& svg) {
  std::size_t at = svg.find("<g id=\"cuts\"");
  if (at == std::string::npos) return "";
  return svg.substr(at, svg.find("</g>", at) - at);
}

// A square of side 1 cut at the given depths, the same four sides at every depth, with a rapid
// in between each pass.
std::string square_passes(int passes) {
  std::string file = "G00 Z.1\nG00 X0 Y0\nM3\nG01 F10\n";
  for (int p = 1; p <= passes; ++p) {
    file += "G01 Z-" + std::to_string(p) + "\nG01 X1\nY1\nX0\nY0\nG00 Z.1\n";
  }
  return file + "M5\nM30\n";
}

TEST(ViewPicture, SameSegmentsAtSeveralDepthsAreDrawnOnceAndCollinearRunsMerge) {
  RunDir dir;
  dir.write("SQ.NC", square_passes(5));
  // A straight line cut in 1000 short steps along X: one stroke.
  std::string steps = "G00 X0 Y5\nM3\nG01 Z-.1 F10\n";
  for (int i = 1; i <= 1000; ++i) steps += "G01 X" + std::to_string(i * 0.001) + "\n";
  dir.write("STEPS.NC", steps + "G00 Z.1\nM30\n");
  CommandResult r = run_in_process({"view", (dir / "SQ.NC").string(), "--tool", ".1"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  std::string svg = dir.read("SQ.SVG");
  // Four sides drawn once each, at the deepest level (Z -5), and nothing at the others.
  std::string cuts = plan_cuts(svg);
  EXPECT_EQ(count(cuts, "<path stroke="), 1u) << cuts;
  EXPECT_EQ(count(cuts, "L"), 4u) << cuts;
  EXPECT_TRUE(contains(cuts, "stroke=\"#440154\"")) << cuts;

  r = run_in_process({"view", (dir / "STEPS.NC").string(), "-o", (dir / "S.svg").string()});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  svg = dir.read("S.svg");
  cuts = plan_cuts(svg);
  EXPECT_EQ(count(cuts, "L"), 1u) << cuts;
}

TEST(ViewPicture, PastTheMostStrokesTheRestIsLeftOutAndThePictureSaysSo) {
  // A zigzag cut: every move a stroke of its own, a few more than the picture keeps.
  RunDir dir;
  std::string zigzag = "G00 X0 Y0\nM3\nG01 Z-.1 F10\n";
  const std::size_t moves = wux::readback::kMostStrokes + 50;
  for (std::size_t i = 1; i <= moves; ++i)
    zigzag += "G01 X" + std::string(i % 2 ? "1" : "0") + " Y" + std::to_string(i * 0.0001) + "\n";
  dir.write("ZIG.NC", zigzag + "G00 Z.1\nM5\nM30\n");
  CommandResult r = run_in_process({"view", (dir / "ZIG.NC").string(), "--tool", ".01"});
  EXPECT_TRUE(contains(r.out, "picture incomplete: too many distinct moves")) << r.out;
  std::string svg = dir.read("ZIG.SVG");
  EXPECT_TRUE(contains(svg, "picture incomplete: too many distinct moves"));
  // The plan keeps strokes up to the bound (the side view's one level counts too), no more.
  std::size_t drawn = count(plan_cuts(svg), "L");
  EXPECT_LE(drawn, wux::readback::kMostStrokes);
  EXPECT_GE(drawn, wux::readback::kMostStrokes - 2);
}

// A pocket retraces its rows at every depth: however many layers, the picture holds each row
// once, and stays within a few hundred kilobytes.
TEST(ViewPicture, APocketOfManyLayersGivesASmallPicture) {
  RunDir dir;
  std::string pocket = "G00 Z.1\nG00 X0 Y0\nM3\n";
  char move[64];
  for (int layer = 1; layer <= 300; ++layer) {
    std::snprintf(move, sizeof move, "G01 Z-%.3f F10\n", layer * 0.001);
    pocket += move;
    for (int row = 0; row < 600; ++row) {
      std::snprintf(move, sizeof move, "G01 X%d Y%.3f F5\nG01 Y%.3f\n", row % 2 ? 0 : 9,
                    row * 0.005, row * 0.005 + 0.005);
      pocket += move;
    }
    pocket += "G00 Z.1\nG00 X0 Y0\n";
  }
  dir.write("POCKET.NC", pocket + "M5\nM30\n");
  CommandResult r = run_in_process({"view", (dir / "POCKET.NC").string()});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_FALSE(contains(r.out, "incomplete")) << r.out;
  EXPECT_LT(dir.read("POCKET.SVG").size(), 300000u);
}

TEST(ViewPicture, ArcsAreExactSvgArcsAndTheTitleTellsTheJob) {
  RunDir dir;
  dir.write_parameters();
  ASSERT_EQ(run_limited(dir, {"1", "2,1", "0", "1", "0", ".25"}).exit_status, 0);
  CommandResult r = run_command(dir, {"view", "PART1.TXT"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  EXPECT_EQ(r.out, "PART1.SVG\nPART1.TXT: tool diameter 0.25 (MILL DIAMETER in the file)\n");
  std::string svg = dir.read("PART1.SVG");
  EXPECT_TRUE(svg.starts_with("<?xml")) << svg;
  // Three circles per layer, each as two half arcs and drawn once at the deepest; only the
  // first layer's first circle starts elsewhere (Y 1.1875, not 1.188) and stands apart.
  std::string cuts = plan_cuts(svg);
  EXPECT_EQ(count(cuts, "A"), 8u) << cuts;
  // The straight cuts are the step-outs along Y: three distinct ones.
  EXPECT_EQ(count(cuts, "L"), 3u) << cuts;
  EXPECT_TRUE(contains(svg, ">PART1.TXT<"));
  EXPECT_TRUE(contains(svg, "deepest cut Z -0.25"));
  EXPECT_TRUE(contains(svg, "side view (X, Z)"));
  EXPECT_TRUE(contains(svg, "tool 0.25 in (MILL DIAMETER in the file)"));
  EXPECT_FALSE(contains(svg, "href")) << "self-contained";

}

// The tool, for view and check alike: --tool, else the file's own MILL DIAMETER comment, else
// WUXPARAM.PAR here, else the default; each command says which.
TEST(ViewPicture, TheToolComesFromTheOptionTheFileTheParametersOrTheDefault) {
  RunDir dir;
  dir.write("MADE.NC", "(MILL DIAMETER .25 )\nG00 X0 Y0\nM3\nG01 Z-.1 F5\nX1\nM5\nM30\n");
  dir.write("BARE.NC", "G00 X0 Y0\nM3\nG01 Z-.1 F5\nX1\nM5\nM30\n");
  dir.write("METRIC.NC", "G21\nG00 X0 Y0\nM3\nG01 Z-1 F100\nX10\nM5\nM30\n");
  struct Case {
    bool parameters;                 // a WUXPARAM.PAR of tool 0.1875 stands in the directory
    std::vector<std::string> words;  // after the command's name
    std::string source;              // where the tool comes from, as both commands say it
    std::string view;                // the diameter as view says it
    std::string check;               // and as check's summary says it
  };
  const Case cases[] = {
      {true, {"MADE.NC", "--tool", ".5"}, "--tool", "0.5", "0.5 in"},
      {true, {"MADE.NC"}, "MILL DIAMETER in the file", "0.25", "0.25 in"},
      {true, {"BARE.NC"}, "WUXPARAM.PAR", "0.1875", "0.1875 in"},
      {false, {"BARE.NC"}, "default", "0.125", "0.125 in"},
      {false, {"METRIC.NC"}, "default", "3.175", "3.175 mm"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0] + " " + c.source);
    if (c.parameters) {
      dir.write_parameters(".1875 5 .1 10 .1 0 0 0\n");
    } else {
      fs::remove(dir / "WUXPARAM.PAR");
    }
    std::vector<std::string> view = {"view", "-o", "T.svg"};
    view.insert(view.end(), c.words.begin(), c.words.end());
    CommandResult r = run_command(dir, view);
    EXPECT_TRUE(contains(r.out, ": tool diameter " + c.view + " (" + c.source + ")\n")) << r.out;
    std::vector<std::string> check = {"check"};
    check.insert(check.end(), c.words.begin(), c.words.end());
    r = run_command(dir, check);
    EXPECT_TRUE(contains(r.out, "\n  tool         " + c.check + " (" + c.source + ")\n")) << r.out;
  }
}

TEST(ViewPicture, CommandLineAndBadInput) {
  RunDir dir;
  dir.write("BAD.NC", "G00 X0 Y0\nM3\nG01 Z-.1 F%12.0\nG01 X1 F5\nM30\n");
  struct Case {
    std::vector<std::string> words;
    int status;
    std::string says;
  };
  const Case cases[] = {
      {{"view"},
       2,
       "usage: wux view FILE [-o OUT.svg] [--controller linuxcnc|grbl] [--machine FILE] "
       "[--tool D]"},
      {{"view", "A.NC", "B.NC"}, 2, "usage: wux view"},
      {{"view", "BAD.NC", "--tool", "-1"}, 2, "--tool needs a number above 0"},
      {{"view", "BAD.NC", "-o"}, 2, "-o needs the name of the picture"},
      {{"view", "NONE.NC"}, 2, "NONE.NC: cannot read: No such file or directory"},
      {{"view", "BAD.NC", "-o", "NODIR/X.SVG"}, 2, "cannot write NODIR/X.SVG"},
      {{"view", "BAD.NC", "-o", "./BAD.NC"}, 2, "would replace the file it shows"},
      // A file with refused lines is still drawn; the status says it has errors.
      {{"view", "BAD.NC"}, 1, "1 error found (wux check BAD.NC lists them)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.says);
    CommandResult r = run_command(dir, c.words);
    EXPECT_EQ(r.exit_status, c.status) << r.out << r.err;
    EXPECT_TRUE(contains(r.out + r.err, c.says)) << r.out << r.err;
  }
  EXPECT_TRUE(fs::exists(dir / "BAD.SVG"));
}

#ifdef WUX_HAVE_PNG
struct Rgba {
  int r, g, b, a;
};

class Png {
 public:
  explicit Png(const std::string& path) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
      throw std::runtime_error("cannot read " + path);
    image.format = PNG_FORMAT_RGBA;
    width_ = image.width;
    height_ = image.height;
    pixels_.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels_.data(), 0, nullptr))
      throw std::runtime_error("cannot decode " + path);
  }
  Rgba at(double x, double y) const {
    auto col = static_cast<std::size_t>(std::lround(x));
    auto row = static_cast<std::size_t>(std::lround(y));
    if (col >= width_ || row >= height_) throw std::runtime_error("outside the picture");
    const unsigned char* p = &pixels_[(row * width_ + col) * 4];
    return {p[0], p[1], p[2], p[3]};
  }

 private:
  std::size_t width_ = 0, height_ = 0;
  std::vector<unsigned char> pixels_;
};

bool near(const Rgba& c, int r, int g, int b) {
  return std::abs(c.r - r) <= 3 && std::abs(c.g - g) <= 3 && std::abs(c.b - b) <= 3;
}

std::string show(const Rgba& c) {
  return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

bool have_renderer() { return std::system("rsvg-convert --version >/dev/null 2>&1") == 0; }

TEST(ViewPicture, RenderedPixelsShowWhatWasCut) {
  if (!have_renderer()) {
    if (std::getenv("WUX_CI")) FAIL() << "rsvg-convert is missing";
    GTEST_SKIP() << "rsvg-convert is not installed";
  }
  RunDir dir;
  dir.write_parameters();
  // A pocket about (2, 1), end diameter 1, two layers; a start diameter of 0.1 (under the
  // tool's 0.25) so that the first circle cuts the centre too. The run ends with a rapid from
  // the last circle's start (2, 1.375) to (0, 0).
  ASSERT_EQ(run_limited(dir, {"1", "2,1", ".1", "1", "0", ".1"}).exit_status, 0);
  CommandResult r = run_command(dir, {"view", "PART1.TXT"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  std::string svg = dir.read("PART1.SVG");
  std::string command = "rsvg-convert -o '" + (dir / "PART1.PNG").string() + "' '" +
                        (dir / "PART1.SVG").string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  Png png((dir / "PART1.PNG").string());
  PlanMap m = plan_map(svg);

  // The centre has the deepest colour.
  Rgba centre = png.at(m.px(2), m.py(1));
  EXPECT_TRUE(near(centre, 0x44, 0x01, 0x54)) << show(centre);
  // Well inside the cut diameter, all the way out to near its edge: cut.
  Rgba inside = png.at(m.px(2 + 0.45 * std::sqrt(0.5)), m.py(1 + 0.45 * std::sqrt(0.5)));
  EXPECT_TRUE(near(inside, 0x44, 0x01, 0x54)) << show(inside);
  // Just outside the cut diameter (radius 0.5), away from the grid: background.
  double out = 0.5 + 0.02;
  Rgba outside = png.at(m.px(2 + out * std::sqrt(0.5)), m.py(1 + out * std::sqrt(0.5)));
  EXPECT_TRUE(near(outside, 255, 255, 255)) << show(outside);
  // The rapid to (0, 0) is drawn thin: half a tool diameter beside its line lies background,
  // where a cut along it would have left its colour.
  double t = 0.6;
  double x = 2 * (1 - t), y = 1.375 * (1 - t);
  double len = std::hypot(2, 1.375);
  double nx = -1.375 / len, ny = 2 / len;  // at right angles to the rapid
  Rgba beside = png.at(m.px(x + 0.1 * nx), m.py(y + 0.1 * ny));
  EXPECT_TRUE(near(beside, 255, 255, 255)) << show(beside);
  Rgba on = png.at(m.px(x), m.py(y));
  EXPECT_FALSE(near(on, 0x44, 0x01, 0x54)) << show(on);
}
#endif

}  // namespace
}  // namespace wux_test
