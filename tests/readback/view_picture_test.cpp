// wux view: the SVG picture, read as text and rendered to PNG by a real SVG renderer
// (rsvg-convert), with pixels checked where the tool did and did not cut.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <numbers>
#include <tuple>
#include <utility>
#include <vector>
#include <sstream>

#ifdef WUX_HAVE_PNG
#include <png.h>
#endif

#include "readback/readback_files.h"
#include "readback/picture/toolpath_picture.h"
#include "readback/reading/gcode_reader.h"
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
  EXPECT_EQ(r.out,
            "PART1.SVG\nPART1.TXT: tool diameter 0.25 (MILL DIAMETER in the file); 1 finding of "
            "the stock marked (wux check PART1.TXT lists them)\n");
  std::string svg = dir.read("PART1.SVG");
  EXPECT_TRUE(svg.starts_with("<?xml")) << svg;
  // Three circles per layer, each as two half arcs and drawn once at the deepest; only the
  // first layer's first circle starts elsewhere (Y 1.1875, not 1.188) and stands apart: its
  // radius grows by 0.0005 on the way round, which two halves would draw 0.007 off, so it is
  // drawn in four quarters.
  std::string cuts = plan_cuts(svg);
  EXPECT_EQ(count(cuts, "A"), 10u) << cuts;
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
       "[--tool D] [--rapid RATE]"},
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

// The refused lines' markers: for each, the element that names its rule and its line, and the
// place of its cross (the cross's path begins 9 to the left of and above its centre).
struct Marker {
  std::string code;
  std::uint64_t line;
  bool cross;       // the first at its place draws the cross; the others only their labels
  double x, y;      // the cross's centre on the page
};

std::vector<Marker> refused_markers(const std::string& svg) {
  std::vector<Marker> markers;
  std::size_t group = svg.find("<g id=\"refused\"");
  if (group == std::string::npos) return markers;
  std::string body = svg.substr(group, svg.find("\n</g>", group) - group);
  for (std::size_t at = body.find("<g data-code=\""); at != std::string::npos;
       at = body.find("<g data-code=\"", at + 1)) {
    Marker m;
    std::size_t code = at + 14;
    m.code = body.substr(code, body.find('"', code) - code);
    std::size_t line = body.find("data-line=\"", at) + 11;
    m.line = std::stoull(body.substr(line));
    std::size_t end = body.find("</g>", at);
    std::size_t path = body.find("<path d=\"M", at);
    m.cross = path < end;
    m.x = m.y = NAN;
    if (m.cross) {
      std::istringstream in(body.substr(path + 10));
      in >> m.x >> m.y;
      m.x += 9, m.y += 9;
    }
    markers.push_back(m);
  }
  return markers;
}

TEST(ViewPicture, EachRefusedLineIsMarkedWhereTheToolStoodWithItsRuleAndLine) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<Marker> marks;  // x and y here in file units
  };
  const std::string start = "G00 Z.1\nG00 X1 Y2\nM3\nG01 Z-.1 F5\n";
  const Case cases[] = {
      {"an arc at feed 12", start + "G02 X2 Y1 I0 J-1 F%12.0\nG01 X3\nG00 Z.1\nM5\nM30\n",
       {{"unreadable-number", 5, true, 1, 2}}},
      {"an arc whose end is off its circle", start + "G02 X2 Y1 I.5 J0\nG00 Z.1\nM5\nM30\n",
       {{"arc-end-off-circle", 5, true, 1, 2}}},
      {"the first line, before any point", "G05\nG00 X1 Y1\nM30\n",
       {{"unknown-g-code", 1, true, 0, 0}}},
      {"two lines refused at one place", start + "G01 X%2\nG01 U1\nG01 X2\nM5\nM30\n",
       {{"unreadable-number", 5, true, 1, 2}, {"unknown-word", 6, false, 1, 2}}},
      {"a warning is not marked", start + "G00 X2\nM5\nM30\n", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunDir dir;
    dir.write("R.NC", c.file);
    CommandResult r = run_in_process({"view", (dir / "R.NC").string(), "--tool", ".1"});
    EXPECT_EQ(r.exit_status, c.marks.empty() ? 0 : 1) << r.err;
    std::string svg = dir.read("R.SVG");
    PlanMap m = plan_map(svg);
    std::vector<Marker> found = refused_markers(svg);
    ASSERT_EQ(found.size(), c.marks.size()) << r.out;
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].code, c.marks[i].code);
      EXPECT_EQ(found[i].line, c.marks[i].line);
      EXPECT_EQ(found[i].cross, c.marks[i].cross);
      if (!found[i].cross) continue;
      EXPECT_NEAR(found[i].x, m.px(c.marks[i].x), 0.02);
      EXPECT_NEAR(found[i].y, m.py(c.marks[i].y), 0.02);
      EXPECT_TRUE(contains(svg, ">line " + std::to_string(c.marks[i].line) + "</text>"));
    }
    EXPECT_EQ(contains(svg, ">refused line</text>"), !c.marks.empty());
  }
}

TEST(ViewPicture, RefusedLinesBeyondTheMostMarkedAreCountedInTheTitle) {
  RunDir dir;
  std::string file = "G00 X0 Y0\n";
  const std::size_t refused = wux::readback::kMostRefusedMarks + 5;
  for (std::size_t i = 0; i < refused; ++i) file += "G01 X%" + std::to_string(i) + "\n";
  dir.write("MANY.NC", file + "M30\n");
  CommandResult r = run_in_process({"view", (dir / "MANY.NC").string()});
  EXPECT_EQ(r.exit_status, 1) << r.err;
  std::string svg = dir.read("MANY.SVG");
  EXPECT_EQ(refused_markers(svg).size(), wux::readback::kMostRefusedMarks);
  // All stand at one place: one cross, four labels under each other, then the rest summed up.
  EXPECT_EQ(count(svg, "l18.00 18.00m0 -18.00"), 1u);
  EXPECT_EQ(count(svg, ">line "), 4u);
  EXPECT_EQ(count(svg, ">and more</text>"), 1u);
  EXPECT_TRUE(contains(svg, std::to_string(refused) + " lines refused (the first " +
                                std::to_string(wux::readback::kMostRefusedMarks) + " marked)"))
      << svg.substr(0, 2000);
}

// Arcs in the XZ and YZ planes and of several turns, as the strokes take them: the plan and the
// side view reach the arc's true extremes, and the side view follows the arc in many strokes.
TEST(ViewPicture, ArcsOutOfThePlanAndOfSeveralTurnsReachTheirExtremes) {
  struct Range {
    double low, high;
  };
  struct Case {
    const char* what;
    std::string arc;  // from (0, 0, 0)
    Range x, y, z;    // the plan's X and Y, the side view's Z
    Range side_x;     // the X the side view's strokes span
  };
  const Case cases[] = {
      // About (X 0.5, Z 0) from its -X side counter-clockwise in Z, X over the top (Z 0.5) and
      // its +X side (X 1) down to its bottom (Z -0.5).
      {"G18: three quarters of a circle", "G18 G03 X.5 Z-.5 I.5 K0", {0, 1}, {0, 0}, {-0.5, 0.5},
       {0, 1}},
      // About (Y 0.5, Z 0) from its -Y side counter-clockwise (in Y, Z): under its bottom
      // (Z -0.5) and up its +Y side (Y 1) to its top.
      {"G19: three quarters of a circle", "G19 G03 Y.5 Z.5 J.5 K0", {0, 0}, {0, 1}, {-0.5, 0.5},
       {0, 0}},
      // About (0.5, 0): two full turns and a half, down to Z -0.3.
      {"G17: a helix of three turns", "G17 G02 X1 Y0 Z-.3 I.5 J0 P3", {0, 1}, {-0.5, 0.5},
       {-0.3, 0}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::istringstream in("G00 X0 Y0 Z0\nG01 F5\n" + c.arc + "\nM30\n");
    wux::readback::GcodeReader reader(in);
    wux::readback::ToolpathStrokes strokes;
    while (reader.next()) strokes.observe(reader.line(), reader.state());
    strokes.finish();
    EXPECT_NEAR(strokes.plan_x().low, c.x.low, 1e-9);
    EXPECT_NEAR(strokes.plan_x().high, c.x.high, 1e-9);
    EXPECT_NEAR(strokes.plan_y().low, c.y.low, 1e-9);
    EXPECT_NEAR(strokes.plan_y().high, c.y.high, 1e-9);
    EXPECT_NEAR(strokes.side_z().low, c.z.low, 1e-9);
    EXPECT_NEAR(strokes.side_z().high, c.z.high, 1e-9);
    std::size_t side = 0;
    Range reach{INFINITY, -INFINITY};
    auto take = [&](const wux::readback::SideMove& m) {
      ++side;
      reach = {std::min({reach.low, m.x0, m.x1}), std::max({reach.high, m.x0, m.x1})};
    };
    for (const auto& [m, z] : strokes.side().cuts) take(m);
    for (const auto& m : strokes.side().air) take(m);
    EXPECT_GT(side, 20u);
    EXPECT_NEAR(reach.low, c.side_x.low, 0.001);
    EXPECT_NEAR(reach.high, c.side_x.high, 0.001);
  }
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

// PART1.SVG of the directory rendered to PART1.PNG by rsvg-convert.
Png rendered(const RunDir& dir) {
  std::string command = "rsvg-convert -o '" + (dir / "PART1.PNG").string() + "' '" +
                        (dir / "PART1.SVG").string() + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("rsvg-convert failed");
  return Png((dir / "PART1.PNG").string());
}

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
  Png png = rendered(dir);
  PlanMap m = plan_map(svg);

  // The centre has the deepest colour.
  Rgba centre = png.at(m.px(2), m.py(1));
  EXPECT_TRUE(near(centre, 0x44, 0x01, 0x54)) << show(centre);
  // Well inside the cut diameter, all the way out to near its edge: cut.
  Rgba inside = png.at(m.px(2 + 0.45 * std::sqrt(0.5)), m.py(1 + 0.45 * std::sqrt(0.5)));
  EXPECT_TRUE(near(inside, 0x44, 0x01, 0x54)) << show(inside);
  // Just outside the cut diameter (radius 0.5), away from the grid: the stock as it was, in
  // the surface colour of the relief.
  double out = 0.5 + 0.02;
  Rgba outside = png.at(m.px(2 + out * std::sqrt(0.5)), m.py(1 + out * std::sqrt(0.5)));
  EXPECT_TRUE(near(outside, 253, 231, 37)) << show(outside);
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

// The pin a start diameter of 0 leaves: the relief shows the stock's surface at the pocket's
// centre, and a red outline round the pin marks the finding, an element that names its rule and
// its line.
TEST(ViewPicture, ThePinStandsInTheReliefAndIsMarked) {
  if (!have_renderer()) {
    if (std::getenv("WUX_CI")) FAIL() << "rsvg-convert is missing";
    GTEST_SKIP() << "rsvg-convert is not installed";
  }
  RunDir dir;
  dir.write_parameters();
  // About (2, 1), end diameter 1, 0.25 deep, tool 0.25, radial increment 0.125: a pin 0.125
  // across.
  ASSERT_EQ(run_limited(dir, {"1", "2,1", "0", "1", "0", ".25"}).exit_status, 0);
  CommandResult r = run_command(dir, {"view", "PART1.TXT"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  std::string svg = dir.read("PART1.SVG");
  EXPECT_EQ(count(svg, "data-code=\"material-left-standing\" data-line=\"3\""), 1u) << svg;
  EXPECT_EQ(count(svg, "data-code="), 1u);
  Png png = rendered(dir);
  PlanMap m = plan_map(svg);
  Rgba pin = png.at(m.px(2), m.py(1));
  EXPECT_TRUE(near(pin, 253, 231, 37)) << show(pin);
  // The pin's own outline, 3 units of the page out from its edge, half the pin out from its
  // centre. (Red, the stroke's edges blended with what lies under it.)
  Rgba mark = png.at(m.px(2) + 0.0625 * m.scale + 3, m.py(1));
  EXPECT_TRUE(mark.r > 180 && mark.g < 40 && mark.b < 60) << show(mark);
  // The floor beside the pin is cut to the deepest colour.
  Rgba floor = png.at(m.px(2.2), m.py(1));
  EXPECT_TRUE(near(floor, 0x44, 0x01, 0x54)) << show(floor);
}

// FILE.SVG of the directory rendered to a PNG by rsvg-convert.
Png rendered(const RunDir& dir, const std::string& base) {
  std::string command = "rsvg-convert -o '" + (dir / (base + ".PNG")).string() + "' '" +
                        (dir / (base + ".SVG")).string() + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("rsvg-convert failed");
  return Png((dir / (base + ".PNG")).string());
}

bool red(const Rgba& c) { return c.r > 180 && c.g < 60 && c.b < 60; }

bool have_chromium() { return std::system("chromium --version >/dev/null 2>&1") == 0; }

// BASE.SVG of the directory as headless Chromium shows it, at one pixel a unit of the page.
Png rendered_in_chromium(const RunDir& dir, const std::string& base, const std::string& svg) {
  double width = 0, height = 0;
  std::size_t at = svg.find("width=\"");
  if (at != std::string::npos) width = std::strtod(svg.c_str() + at + 7, nullptr);
  at = svg.find("height=\"");
  if (at != std::string::npos) height = std::strtod(svg.c_str() + at + 8, nullptr);
  std::string png = (dir / (base + ".CHROMIUM.PNG")).string();
  // A profile of its own in the run's directory: runs side by side do not share one.
  std::string command = "chromium --headless --no-sandbox --disable-gpu --hide-scrollbars "
                        "--user-data-dir='" + (dir / "chromium-profile").string() + "' "
                        "--force-device-scale-factor=1 --window-size=" +
                        std::to_string(static_cast<long>(std::ceil(width))) + "," +
                        std::to_string(static_cast<long>(std::ceil(height))) +
                        " --screenshot='" + png + "' 'file://" +
                        (dir / (base + ".SVG")).string() + "' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("chromium failed");
  return Png(png);
}

// The renderers a picture is checked in: rsvg-convert, and Chromium where it is installed (in
// CI it must be).
std::vector<std::pair<std::string, Png>> renderings(const RunDir& dir, const std::string& base,
                                                   const std::string& svg) {
  std::vector<std::pair<std::string, Png>> out;
  out.emplace_back("rsvg-convert", rendered(dir, base));
  if (have_chromium()) {
    out.emplace_back("chromium", rendered_in_chromium(dir, base, svg));
  } else if (std::getenv("WUX_CI")) {
    ADD_FAILURE() << "chromium is missing";
  }
  return out;
}

// The ridge a row step above the tool leaves, and a crash: the ridge's own outline runs just
// outside it, and nowhere else, with the finding's message as its tooltip and its number apart
// from the feature's; the rapid that meets the stock past the slot's end is drawn solid red from
// where it starts to where it meets the stock, on the plan and at its depth in the side view.
// Both in rsvg-convert's pixels and in Chromium's, the browser a user opens the picture in.
TEST(ViewPicture, RidgesAndACrashAreMarkedWhereTheyStand) {
  if (!have_renderer()) {
    if (std::getenv("WUX_CI")) FAIL() << "rsvg-convert is missing";
    GTEST_SKIP() << "rsvg-convert is not installed";
  }
  RunDir dir;
  // The rows at Y 0.125, 0.625 and 0.875 of a 2 by 1 pocket, tool 0.25: a ridge from Y 0.25 to
  // 0.5 and from X 0.25 to 1.75.
  dir.write("RIDGE.TXT", expected_file("rect_worked.TXT"));
  CommandResult r = run_in_process({"view", (dir / "RIDGE.TXT").string()});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  std::string svg = dir.read("RIDGE.SVG");
  EXPECT_EQ(count(svg, "<title>material left standing in the pocket: 0.2438 wide and 1.5 long"),
            1u) << svg;
  EXPECT_EQ(count(svg, ">#1</text>"), 2u);  // the marker's, and the legend's
  PlanMap m = plan_map(svg);
  for (const auto& [renderer, png] : renderings(dir, "RIDGE", svg)) {
    SCOPED_TRACE(renderer);
    // Above and below the ridge, and beyond its ends, a few units of the page out (3 from the
    // edge of its cells, which lie within a cell of the ridge's edge): the outline.
    for (auto [x, y, dx, dy] : {std::tuple{1.0, 0.5, 0, -1}, {1.0, 0.25, 0, 1},
                                {0.25, 0.375, -1, 0}, {1.75, 0.375, 1, 0}}) {
      bool found = false;
      for (int step = 0; step <= 7 && !found; ++step) {
        found = red(png.at(m.px(x) + dx * step, m.py(y) + dy * step));
      }
      EXPECT_TRUE(found) << x << "," << y;
    }
    // Round it, a tenth of an inch further out, the floor: no marker there.
    for (auto [x, y] : {std::pair{1.0, 0.62}, {1.0, 0.13}, {0.13, 0.375}, {1.87, 0.375}}) {
      Rgba floor = png.at(m.px(x), m.py(y));
      EXPECT_TRUE(near(floor, 0x44, 0x01, 0x54)) << x << "," << y << ": " << show(floor);
    }
  }

  // The same pocket whose header asks for a floor at Z -0.3: the depth scale reaches to it, and
  // the floor cut at Z -0.25 shows lighter than the deepest colour.
  std::string header_deeper = expected_file("rect_worked.TXT");
  std::size_t end_depth = header_deeper.find("(END DEPTH -.25 )");
  ASSERT_NE(end_depth, std::string::npos);
  header_deeper.replace(end_depth, 17, "(END DEPTH -.3 )");
  dir.write("SHORT.TXT", header_deeper);
  r = run_in_process({"view", (dir / "SHORT.TXT").string()});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  svg = dir.read("SHORT.SVG");
  EXPECT_EQ(count(svg, ">Z -0.3</text>"), 1u) << svg;
  EXPECT_EQ(count(svg, ">the floor asked for</text>"), 1u);
  EXPECT_EQ(count(svg, "deepest cut Z -0.25 "), 1u);
  m = plan_map(svg);
  for (const auto& [renderer, png] : renderings(dir, "SHORT", svg)) {
    SCOPED_TRACE(renderer);
    Rgba floor = png.at(m.px(1.0), m.py(0.75));
    EXPECT_FALSE(near(floor, 0x44, 0x01, 0x54)) << show(floor);
    EXPECT_TRUE(floor.b > floor.r) << show(floor);  // still a deep blue, not the surface
  }

  dir.write("CRASH.NC", "G01 X0 Y0 F10\nM3\nG01 Z-.1 F5\nG01 X1\nG00 X.5\nG00 X2\nG00 Z.1\nM5\nM30\n");
  r = run_in_process({"view", (dir / "CRASH.NC").string(), "--tool", ".25"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  svg = dir.read("CRASH.SVG");
  EXPECT_EQ(count(svg, "<title>rapid move (G00) through material: the tool meets it at X 1.12"), 2u)
      << svg;
  m = plan_map(svg);
  // The side view's stretch of the rapid: level, from X 0.5 to 1.
  std::size_t side = svg.find("<g id=\"side-findings\"");
  ASSERT_NE(side, std::string::npos);
  std::size_t path = svg.find("<path d=\"M", side);
  std::istringstream d(svg.substr(path + 10));
  double x0 = 0, z0 = 0, x1 = 0, z1 = 0;
  char step = 0;
  d >> x0 >> z0 >> step >> x1 >> z1;
  EXPECT_EQ(step, 'L');
  EXPECT_NEAR(x0, m.px(0.5), 0.01);
  EXPECT_NEAR(x1, m.px(1.0), 1.0);
  EXPECT_EQ(z0, z1);
  for (const auto& [renderer, png] : renderings(dir, "CRASH", svg)) {
    SCOPED_TRACE(renderer);
    // From X 0.5, where the rapid starts, to X 1, where the tool's edge meets the slot's end:
    // solid, where a safe rapid's dashes would leave gaps.
    for (double x = 0.55; x < 0.96; x += 0.01) {
      Rgba on = png.at(m.px(x), m.py(0));
      EXPECT_TRUE(near(on, 224, 0, 0)) << x << ": " << show(on);
    }
    // The side view: the same stretch at the rapid's depth, Z -0.1, and nothing red above it.
    Rgba depth = png.at((x0 + x1) / 2, z0);
    EXPECT_TRUE(near(depth, 224, 0, 0)) << show(depth);
    Rgba above = png.at((x0 + x1) / 2, z0 - 8);
    EXPECT_FALSE(red(above)) << show(above);
  }
}

// The arc of a WUX file whose feed could not be written: the line is refused, and where the tool
// stood when it came a red cross stands, so that the two plunges beside it do not look like
// drill points.
TEST(ViewPicture, ARefusedArcIsCrossedWhereItWouldHaveStarted) {
  if (!have_renderer()) {
    if (std::getenv("WUX_CI")) FAIL() << "rsvg-convert is missing";
    GTEST_SKIP() << "rsvg-convert is not installed";
  }
  RunDir dir;
  dir.write("ARC.NC",
            "G00 Z.1\nG00 X1 Y2\nM3\nG01 Z-.1 F5\nG02 X2 Y1 I0 J-1 F%12.0\nG00 Z.1\n"
            "G00 X2 Y1\nG01 Z-.1\nG00 Z.1\nM5\nM30\n");
  CommandResult r = run_in_process({"view", (dir / "ARC.NC").string(), "--tool", ".05"});
  ASSERT_EQ(r.exit_status, 1) << r.err;
  std::string svg = dir.read("ARC.SVG");
  EXPECT_EQ(count(svg, "data-code=\"unreadable-number\" data-line=\"5\""), 1u) << svg;
  Png png = rendered(dir, "ARC");
  PlanMap m = plan_map(svg);
  double x = m.px(1), y = m.py(2);
  // The cross's four arms, clear of the plunge's dot (2.75 across on this page)...
  for (auto [dx, dy] : {std::pair{-6, -6}, {6, -6}, {-6, 6}, {6, 6}}) {
    Rgba arm = png.at(x + dx, y + dy);
    EXPECT_TRUE(red(arm)) << dx << "," << dy << ": " << show(arm);
  }
  // ...and not between them, nor at the other plunge.
  EXPECT_FALSE(red(png.at(x + 6, y))) << show(png.at(x + 6, y));
  EXPECT_FALSE(red(png.at(m.px(2) + 6, m.py(1) + 6)));
}

// A rigid tap's way back out ends where its line began, here at a Y never given: that move has
// no place in the plan and is left out, where it once wrote "nan" into the path.
TEST(ViewPicture, AMoveEndingWhereXOrYIsNotKnownIsNotDrawn) {
  RunDir dir;
  dir.write("TAP.NGC", "G20 G0 X1 Z0\nG33.1 ^-0.5 K0.1 M3 S100\nM2\n");
  CommandResult r = run_in_process({"view", (dir / "TAP.NGC").string()});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  std::string svg = dir.read("TAP.SVG");
  EXPECT_EQ(svg.find("nan"), std::string::npos) << svg;
}

// A full turn whose radius grows from 3 to 3.0028, as the controller takes it: drawn along the
// spiral, where two halves at the mean radius would stray 0.063 for half the turn.
TEST(ViewPicture, ASpiralArcIsDrawnAlongItsTruePath) {
  if (!have_renderer()) {
    if (std::getenv("WUX_CI")) FAIL() << "rsvg-convert is missing";
    GTEST_SKIP() << "rsvg-convert is not installed";
  }
  RunDir dir;
  dir.write("SPIRAL.NC", "G00 Z.1\nG00 X3 Y0\nM3\nG01 Z-.1 F5\nG03 X3.0028 Y0 I-3 J0\n"
                         "G00 Z.1\nM5\nM30\n");
  CommandResult r =
      run_in_process({"view", (dir / "SPIRAL.NC").string(), "--tool", ".03", "--no-stock"});
  ASSERT_EQ(r.exit_status, 0) << r.err;
  std::string svg = dir.read("SPIRAL.SVG");
  // A few pieces, not a chord per pixel.
  EXPECT_LE(count(plan_cuts(svg), "A"), 8u) << plan_cuts(svg);
  Png png = rendered(dir, "SPIRAL");
  PlanMap m = plan_map(svg);
  ASSERT_GT(m.scale, 90);  // the tool is 2.7 wide on this page, the old error 5.7
  for (double degrees : {20.0, 70.0, 110.0, 160.0, 200.0, 250.0, 290.0, 340.0}) {
    SCOPED_TRACE(degrees);
    double a = degrees * std::numbers::pi / 180, radius = 3 + 0.0028 * degrees / 360;
    auto at = [&](double rr) { return png.at(m.px(rr * std::cos(a)), m.py(rr * std::sin(a))); };
    Rgba on = at(radius);
    EXPECT_TRUE(near(on, 0x44, 0x01, 0x54)) << show(on);
    // The stroke is no wider than the tool: 0.04 to either side lies off it.
    EXPECT_FALSE(near(at(radius - 0.04), 0x44, 0x01, 0x54)) << show(at(radius - 0.04));
    EXPECT_FALSE(near(at(radius + 0.04), 0x44, 0x01, 0x54)) << show(at(radius + 0.04));
  }
}
#endif

}  // namespace
}  // namespace wux_test
