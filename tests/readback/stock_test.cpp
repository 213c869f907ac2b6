// The stock simulation on moves worked out by hand: the sweep of the tool's disc along lines,
// arcs and helices, the volume removed, rapids through material, passes that cut nothing, and
// what pockets leave against what their headers ask.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <numbers>
#include <sstream>

#include "readback/readback_files.h"
#include "readback/reading/gcode_reader.h"
#include "readback/stock/disc_sweep.h"
#include "readback/stock/stock_recorder.h"
#include "readback/stock/stock_simulation.h"
#include "readback/stock/stock_worker.h"
#include "readback/summary/toolpath_summary.h"

namespace wux_test {
namespace {

using wux::readback::DiscSweep;
using wux::readback::Motion;
using wux::readback::PocketIntent;
using wux::readback::PocketShape;
using wux::readback::Position;
using wux::readback::SpanList;
using wux::readback::StandingShape;
using wux::readback::StockFinding;
using wux::readback::StockFindingKind;
using wux::readback::StockJob;
using wux::readback::StockMove;
using wux::readback::StockResult;
using wux::readback::StockSettings;

constexpr double kPi = std::numbers::pi;

struct CellIndexPair {
  wux::readback::CellIndex column, row;
};

// Moves written as a G-code file would make them, one line each, starting at Z 0.1.
struct Moves {
  StockJob job;
  Position at{0, 0, 0.1};
  double feed = 5;

  Moves& go(Motion path, double x, double y, double z, double i = 0, double j = 0) {
    StockMove move;
    move.motion = path;
    move.from = at;
    move.to = {x, y, z};
    move.centre_x = at.x + i;
    move.centre_y = at.y + j;
    move.feed = feed;
    move.line = job.moves.size() + 1;
    job.moves.push_back(move);
    at = move.to;
    return *this;
  }
  Moves& feed_to(double x, double y, double z) { return go(Motion::line, x, y, z); }
  Moves& rapid_to(double x, double y, double z) { return go(Motion::rapid, x, y, z); }
  // A clockwise arc to (x, y, z) about the centre at offset (i, j) from here.
  Moves& cw(double x, double y, double z, double i, double j) {
    return go(Motion::clockwise, x, y, z, i, j);
  }
};

StockResult simulate(const StockJob& job, double tool = 0.25) {
  StockSettings settings;
  settings.tool_diameter = tool;
  return wux::readback::simulate_stock(job, settings);
}

std::vector<StockFinding> of_kind(const StockResult& result, StockFindingKind kind) {
  std::vector<StockFinding> found;
  for (const StockFinding& f : result.findings) {
    if (f.kind == kind) found.push_back(f);
  }
  return found;
}

bool in_spans(const SpanList& spans, double x) {
  for (std::size_t i = 0; i < spans.count; ++i) {
    if (spans.spans[i].low <= x && x <= spans.spans[i].high) return true;
  }
  return false;
}

// How far the point lies from the path of the tool centre, worked out directly: the nearest
// point of a segment, or of an arc of the given radius about c turning from angle a0 by turn
// (counter-clockwise positive).
double from_segment(double x, double y, const StockMove& m) {
  double dx = m.to.x - m.from.x, dy = m.to.y - m.from.y;
  double t = dx == 0 && dy == 0 ? 0 : ((x - m.from.x) * dx + (y - m.from.y) * dy) / (dx * dx + dy * dy);
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(x - m.from.x - t * dx, y - m.from.y - t * dy);
}

double from_arc(double x, double y, const StockMove& m, double turn) {
  double radius = std::hypot(m.from.x - m.centre_x, m.from.y - m.centre_y);
  double a0 = std::atan2(m.from.y - m.centre_y, m.from.x - m.centre_x);
  double phi = std::atan2(y - m.centre_y, x - m.centre_x);
  double along = std::fmod((phi - a0) * (turn > 0 ? 1 : -1), 2 * kPi);
  if (along < 0) along += 2 * kPi;
  double best = std::min(std::hypot(x - m.from.x, y - m.from.y), std::hypot(x - m.to.x, y - m.to.y));
  if (along <= std::fabs(turn)) best = std::min(best, std::fabs(std::hypot(x - m.centre_x, y - m.centre_y) - radius));
  return best;
}

TEST(StockSweep, SpansOfALineAndAnArcHoldExactlyThePointsWithinTheRadius) {
  Moves moves;
  moves.at = {0, 0, -0.1};
  moves.feed_to(1, 0.6, -0.1);                  // a slanted line
  moves.feed_to(1, 0.6, -0.1);                  // no length: a disc
  moves.cw(0.2, 1.4, -0.1, -0.4, 0.4);          // a half turn clockwise about (0.6, 1)
  moves.go(Motion::counter_clockwise, 1, 1.4, -0.1, 0.4, -0.4);    // three quarters back
  moves.cw(1, 1.4, -0.1, 0, -0.4);              // a full circle about (1, 1)
  const double turns[] = {0, 0, -kPi, 1.5 * kPi, -2 * kPi};
  const double r = 0.3;
  for (std::size_t k = 0; k < moves.job.moves.size(); ++k) {
    const StockMove& m = moves.job.moves[k];
    DiscSweep sweep(m, r);
    SpanList spans;
    int wrong = 0, inside = 0;
    for (double y = -1; y <= 2.5; y += 0.0137) {
      sweep.spans(y, spans);
      for (double x = -1; x <= 2; x += 0.0113) {
        double d = k < 2 ? from_segment(x, y, m) : from_arc(x, y, m, turns[k]);
        if (std::fabs(d - r) < 1e-9) continue;  // on the edge: either answer will do
        bool covered = d < r;
        inside += covered;
        wrong += covered != in_spans(spans, x);
        if (covered) {
          EXPECT_GE(x, sweep.low_x() - 1e-12);
          EXPECT_LE(x, sweep.high_x() + 1e-12);
          EXPECT_GE(y, sweep.low_y() - 1e-12);
          EXPECT_LE(y, sweep.high_y() + 1e-12);
        }
      }
    }
    EXPECT_GT(inside, 100) << "move " << k;
    EXPECT_EQ(wrong, 0) << "move " << k;
  }
}

TEST(StockSweep, LowestZOfASlopedMoveIsAtTheEndOfTheStretchThatCoversThePoint) {
  struct Case {
    const char* what;
    StockMove move;
    double x, y;
    double z;
  };
  StockMove ramp;  // (0, 0, 0) to (1, 0, -1), tool radius 0.25
  ramp.to = {1, 0, -1};
  StockMove climb = ramp;  // the same line the other way up
  climb.from.z = -1;
  climb.to.z = 0;
  StockMove helix;  // a full counter-clockwise turn of radius 1 about (0, 0), Z 0 to -1
  helix.motion = Motion::counter_clockwise;
  helix.from = {1, 0, 0};
  helix.to = {1, 0, -1};
  double alpha = std::acos((1 + 1 - 0.0625) / 2.0);  // half the angle the disc covers (0, 1) over
  const Case cases[] = {
      {"ramp: covered from t 0.25 to 0.75", ramp, 0.5, 0, -0.75},
      {"ramp: past its end", ramp, 1.2, 0, -1},
      {"ramp: behind its start", ramp, -0.2, 0, -0.05},
      {"ramp: off the axis, t up to 0.5 + 0.15", ramp, 0.5, 0.2, -0.65},
      {"climb: lowest where the disc first covers", climb, 0.5, 0, -0.75},
      {"helix: a quarter turn on", helix, 0, 1, -(kPi / 2 + alpha) / (2 * kPi)},
      {"helix: its start, covered again at the end", helix, 1, 0, -1},
      {"helix: inside the path, by the disc about a half turn on", helix, -0.8, 0,
       -(kPi + std::acos((0.64 + 1 - 0.0625) / 1.6)) / (2 * kPi)},
  };
  for (const Case& c : cases) {
    DiscSweep sweep(c.move, 0.25);
    EXPECT_NEAR(sweep.lowest_z(c.x, c.y), c.z, 1e-9) << c.what;
  }
}

TEST(StockVolume, RemovedVolumeIsTheSweptAreaTimesTheDepth) {
  const double r = 0.125;
  struct Case {
    const char* what;
    Moves moves;
    double volume;
  };
  Moves slot;  // plunge at (0, 0), a 2 long slot at Z -0.1
  slot.feed_to(0, 0, -0.1).feed_to(2, 0, -0.1).feed_to(2, 0, 0.1);
  Moves plunge;  // straight down to -0.3
  plunge.feed_to(0, 0, -0.3).feed_to(0, 0, 0.1);
  Moves ring;  // a full circle of radius 0.5 at Z -0.2
  ring.at = {0, 0.5, 0.1};
  ring.feed_to(0, 0.5, -0.2).cw(0, 0.5, -0.2, 0, -0.5);
  Moves helix;  // down a turn of a helix to -0.2, then once round at the bottom
  helix.at = {0, 0.5, 0.1};
  helix.feed_to(0, 0.5, 0).cw(0, 0.5, -0.2, 0, -0.5).cw(0, 0.5, -0.2, 0, -0.5);
  const Case cases[] = {
      {"slot", slot, (2 * 2 * r + kPi * r * r) * 0.1},
      {"plunge", plunge, kPi * r * r * 0.3},
      {"ring", ring, kPi * (0.625 * 0.625 - 0.375 * 0.375) * 0.2},
      {"helix", helix, kPi * (0.625 * 0.625 - 0.375 * 0.375) * 0.2},
  };
  for (const Case& c : cases) {
    StockResult result = simulate(c.moves.job);
    EXPECT_NEAR(result.removed_volume, c.volume, c.volume * 0.01) << c.what;
    EXPECT_TRUE(result.findings.empty()) << c.what;
    EXPECT_FALSE(result.layout.grown) << c.what;
    EXPECT_LE(result.layout.cell, 0.25 / 40) << c.what;
  }
}

TEST(StockRapids, ARapidBelowStandingMaterialIsFoundWhereItFirstMeetsIt) {
  struct Case {
    const char* what;
    Moves moves;
    bool meets;
    double x_low, x_high, y_reach, z;
  };
  auto slotted = []() {
    Moves m;  // a slot from (0, 0) to (1, 0) at Z -0.1
    m.feed_to(0, 0, -0.1).feed_to(1, 0, -0.1);
    return m;
  };
  Moves along = slotted();
  along.rapid_to(0, 0, -0.1);
  Moves deeper = slotted();
  deeper.rapid_to(0.5, 0, -0.15);
  Moves out_of_the_slot = slotted();
  out_of_the_slot.rapid_to(0, 0, -0.05).rapid_to(2, 0, -0.05);
  Moves into_the_stock = slotted();
  into_the_stock.rapid_to(1, 0, 0.1).rapid_to(3, 0, 0.1).rapid_to(3, 0, -0.1);
  const Case cases[] = {
      {"back along the slot at its floor", along, false, 0, 0, 0, 0},
      {"down through the slot's floor: at once", deeper, true, 1 - 0.126, 1 + 0.126, 0.126, -0.1},
      {"out of the slot's end, through the stock", out_of_the_slot, true, 1, 1.13, 0.126, -0.05},
      {"straight down into the stock: at its top", into_the_stock, true, 3 - 0.126, 3 + 0.126,
       0.126, 0},
  };
  for (const Case& c : cases) {
    StockResult result = simulate(c.moves.job);
    auto rapids = of_kind(result, StockFindingKind::rapid_through_material);
    if (!c.meets) {
      EXPECT_TRUE(rapids.empty()) << c.what;
      continue;
    }
    ASSERT_EQ(rapids.size(), 1u) << c.what;
    EXPECT_EQ(rapids[0].line, c.moves.job.moves.size()) << c.what;
    EXPECT_GE(rapids[0].x, c.x_low) << c.what;
    EXPECT_LE(rapids[0].x, c.x_high) << c.what;
    EXPECT_LE(std::fabs(rapids[0].y), c.y_reach) << c.what;
    EXPECT_NEAR(rapids[0].z, c.z, 0.001) << c.what;
  }
}

TEST(StockPasses, ARepeatedPassIsARunThatRemovesNothing) {
  Moves m;  // the slot cut twice at -0.1, then once at -0.2
  m.feed = 5;
  m.feed_to(0, 0, -0.1).feed_to(2, 0, -0.1);          // lines 1-2 cut
  m.feed_to(2, 0, -0.1).feed_to(0, 0, -0.1);          // lines 3-4: the same pass back
  m.feed_to(0, 0, -0.2).feed_to(2, 0, -0.2);          // lines 5-6 cut deeper
  m.feed_to(2, 0, 0.1);                               // line 7: out, through air
  StockResult result = simulate(m.job);
  auto runs = of_kind(result, StockFindingKind::pass_removes_nothing);
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].line, 3u);
  EXPECT_EQ(runs[0].last_line, 4u);
  EXPECT_NEAR(runs[0].length, 2, 1e-9);
  EXPECT_NEAR(runs[0].minutes, 2.0 / 5, 1e-9);
  // Only the part of a move below the surface counts: 0.1 of the plunge, 0.2 of the way out.
  double cut = 0.1 + 2 + 0 + 2 + 0.1 + 2 + 0.2;
  EXPECT_NEAR(runs[0].share, 2 / cut, 1e-9);
  EXPECT_NEAR(result.cut_length, cut, 1e-9);
  // The way out at the end is in air too, but no pass: it moves no tool diameter sideways.
  EXPECT_NEAR(result.air_length, 2 + 0.2, 1e-9);
}

// A circular pocket as WUX cuts it: one layer at the end depth, full clockwise circles from the
// first diameter out by twice the increment each, the last at the end diameter less the tool
// (cut after the first however small), each started straight above the centre.
Moves circular_pocket(double cx, double cy, double tool, double first, double increment,
                      double end, double depth, PocketIntent& intent) {
  Moves m;
  intent.shape = PocketShape::circle;
  intent.header_line = 1;
  intent.feature = 1;
  intent.centre_x = cx;
  intent.centre_y = cy;
  intent.start_diameter = 0;
  intent.end_diameter = end;
  intent.end_z = -depth;
  intent.increment = increment;
  intent.mill_diameter = tool;
  intent.first_move = 0;
  double last = end - tool;
  double d = first;
  m.at = {cx, cy + d / 2, 0.1};
  m.feed_to(cx, cy + d / 2, -depth);
  m.cw(cx, cy + d / 2, -depth, 0, -d / 2);
  for (bool last_cut = false; !last_cut;) {
    d += 2 * increment;
    last_cut = d >= last;
    if (last_cut) d = last;
    m.feed_to(cx, cy + d / 2, -depth);
    m.cw(cx, cy + d / 2, -depth, 0, -d / 2);
  }
  m.feed_to(cx, cy + d / 2, 0.1);
  intent.end_move = m.job.moves.size();
  m.job.pockets.push_back(intent);
  return m;
}

TEST(StockPockets, WhatACircularPocketLeavesStandingAndCutsPastItsOutline) {
  struct Case {
    const char* what;
    double tool, first, increment, end;
    StandingShape shape;   // the largest region left standing
    double across;         // its size across, 0 for none
    double x, y;           // its centre
    double beyond;         // how far the pocket cuts past its outline, 0 for not at all
    double volume;
  };
  const double depth = 0.25;
  auto disc = [](double d) { return kPi * d * d / 4; };
  const Case cases[] = {
      // First circle 0.375: the tool clears 0.0625 to 0.3125 from the centre.
      {"pin: tool .25, increment .125", 0.25, 0.375, 0.125, 1, StandingShape::centre_pin, 0.125,
       2, 1, 0, (disc(1) - disc(0.125)) * depth},
      // First circle 0.3 with tool 0.2: a pin 0.1 across.
      {"pin: tool .2, increment .1", 0.2, 0.3, 0.1, 1, StandingShape::centre_pin, 0.1, 2, 1, 0,
       (disc(1) - disc(0.1)) * depth},
      {"no pin: first circle 0.2, below the tool", 0.25, 0.2, 0.125, 1, StandingShape::region, 0,
       0, 0, 0, disc(1) * depth},
      // Circles 0.375, 1.375, 1.75 with tool .25: a ring 0.625 to 1.125 across is left between,
      // but for the step out to the second circle, which cuts through it at the top (a strip
      // 0.25 wide, 0.063471 in area), so the ring's centre lies 0.0439 below the pocket's.
      {"rings: increment above the tool", 0.25, 0.375, 0.5, 2, StandingShape::ring, 1.125, 2,
       1 - 0.0439, 0, (disc(2) - disc(0.125) - (disc(1.125) - disc(0.625)) + 0.063471) * depth},
      // The end diameter 0.125 below the tool: circles 0.375, then the last, -0.125, which is
      // 0.125 about the centre; together they cut 0.625 across, 0.25 past the outline.
      {"end diameter below the tool", 0.25, 0.375, 0.125, 0.125, StandingShape::region, 0, 0, 0,
       0.25, disc(0.625) * depth},
  };
  for (const Case& c : cases) {
    PocketIntent intent;
    Moves m = circular_pocket(2, 1, c.tool, c.first, c.increment, c.end, depth, intent);
    StockResult result = simulate(m.job, c.tool);
    EXPECT_NEAR(result.removed_volume, c.volume, c.volume * 0.01) << c.what;
    auto standing = of_kind(result, StockFindingKind::material_left_standing);
    auto beyond = of_kind(result, StockFindingKind::cut_beyond_outline);
    if (c.across == 0) {
      EXPECT_TRUE(standing.empty()) << c.what;
    } else {
      ASSERT_FALSE(standing.empty()) << c.what;
      EXPECT_EQ(standing[0].shape, c.shape) << c.what;
      EXPECT_NEAR(standing[0].across, c.across, 2 * result.layout.cell) << c.what;
      EXPECT_NEAR(standing[0].x, c.x, result.layout.cell) << c.what;
      EXPECT_NEAR(standing[0].y, c.y, result.layout.cell) << c.what;
      EXPECT_NEAR(standing[0].height, depth, 1e-6) << c.what;
      EXPECT_EQ(standing[0].line, 1u) << c.what;
      EXPECT_EQ(standing[0].feature, 1) << c.what;
      if (c.shape == StandingShape::centre_pin) {
        EXPECT_NEAR(standing[0].first_circle, c.tool + c.increment, 1e-12) << c.what;
      }
    }
    if (c.beyond == 0) {
      EXPECT_TRUE(beyond.empty()) << c.what;
    } else {
      ASSERT_EQ(beyond.size(), 1u) << c.what;
      EXPECT_NEAR(beyond[0].beyond, c.beyond, result.layout.cell) << c.what;
      EXPECT_NEAR(std::hypot(beyond[0].x - 2, beyond[0].y - 1), 0.0625 + c.beyond,
                  result.layout.cell)
          << c.what;
    }
  }
}

}  // namespace
}  // namespace wux_test

namespace wux_test {
namespace {

// A file read back and simulated with the tool its header names (or the one given).
StockResult simulate_file(const std::string& text, double tool, double top = 0) {
  std::istringstream in(text);
  wux::readback::GcodeReader reader(in);
  StockSettings settings;
  settings.tool_diameter = tool;
  settings.stock_top = top;
  wux::readback::StockRecorder recorder(settings);
  while (reader.next()) recorder.observe(reader.line(), reader.state(), false);
  return recorder.finish(tool);
}

// The header and one layer of a circular pocket as WUX writes it, with the tool-centre circles
// (their diameters) worked out by hand; a negative diameter starts below the centre.
std::string circle_file(double start, double end, double increment, double tool, double depth,
                        std::initializer_list<double> circles) {
  char text[400];
  std::string file = "(PART1.TXT)\n(MM-DD-YYYY)\n(THIS FEATURE IS A  INSIDE  DIAMETER )\n";
  file += "(CENTER OF DIAMETER X,Y  1    1 )\n";
  std::snprintf(text, sizeof text,
                "(START DIAMETER  %g )\n(END DIAMETER  %g )\n(START DEPTH  0 )\n"
                "(END DEPTH -%g )\n(RADIAL INCREMENT  %g )\n(DEPTH INCREMENT %g )\n"
                "(MILL DIAMETER  %g )\n",
                start, end, depth, increment, depth, tool);
  file += text;
  bool first = true;
  for (double d : circles) {
    if (first) {
      std::snprintf(text, sizeof text, "G01 Z .1 F10\nG01 X 1  Y %.4f F10\nM3\nG01 Z-%g F1\n",
                    1 + d / 2, depth);
    } else {
      std::snprintf(text, sizeof text, "G01 Y %.4f\n", 1 + d / 2);
    }
    file += text;
    std::snprintf(text, sizeof text, "G02 X 1  Y %.4f I 0 J %.4f F 5\n", 1 + d / 2, -d / 2);
    file += text;
    first = false;
  }
  return file + "G01 Z .1 F10\nM5\n(END OF FEATURE # 1 )\nM5\nG00 X0 Y0\nM30\n";
}

std::string rectangle_header(const char* lower_left, const char* upper_right, double increment,
                             double tool, double depth) {
  char text[400];
  std::snprintf(text, sizeof text,
                "(PART1.TXT)\n(MM-DD-YYYY)\n(THIS IS FEATURE #  1  )\n"
                "(THIS FEATURE IS A RECTANGULAR POCKET)\n(LOWER LEFT CORNER IS  X,Y %s )\n"
                "(UPPER RIGHT CORNER IS X,Y %s )\n(START DEPTH  0 )\n(END DEPTH -%g )\n"
                "(Y INCREMENT  %g )\n(DEPTH INCREMENT %g )\n(MILL DIAMETER  %g )\n",
                lower_left, upper_right, depth, increment, depth, tool);
  return text;
}

// One layer of a rectangular pocket: the rows (given as "G01 X ..." and "G01 Y ..." lines
// worked out by hand), then the two sides and the end.
std::string rectangle_file(const char* lower_left, const char* upper_right, double increment,
                           double tool, double depth, double start_x, double start_y,
                           double finish_x, double finish_y, const std::string& rows) {
  char text[400];
  std::string file = rectangle_header(lower_left, upper_right, increment, tool, depth);
  std::snprintf(text, sizeof text, "G01 X%g Y %g F10\nM3\nG01 Z 0 F10\nG01 Z-%g F1\n", start_x,
                start_y, depth);
  file += text + rows;
  std::snprintf(text, sizeof text,
                "G01 Z .1 F10\nG01 X%g Y %g F10\nG01 Z-%g F1\nG01 Y %g\nG01 Z .1 F10\n"
                "G01 X %g\nG01 Z-%g F1\nG01 Y %g\nG01 Z .1 F10\nM5\n(END OF FEATURE # 1 )\n"
                "M5\nG00 X0 Y0\nM30\n",
                start_x, start_y, depth, finish_y, finish_x, depth, start_y);
  return file + text;
}

TEST(StockFiles, SmallFilesWorkedOutByHand) {
  using K = StockFindingKind;
  const double any = std::numeric_limits<double>::quiet_NaN();
  struct Expect {
    K kind;
    double figure;  // standing: across; beyond: how far; rapid: x; a pass: its length
    double width = std::numeric_limits<double>::quiet_NaN();  // standing: its width, if given
    std::uint64_t count = 1;                                  // a rapid: the times it met stock
  };
  struct Case {
    const char* what;
    std::string file;
    double tool;
    std::vector<Expect> findings;  // in order
    double volume;                 // area times depth, worked out by hand; NaN: not worked out
    double top = 0;                // the stock's top
  };
  auto disc = [](double d) { return kPi * d * d / 4; };
  const double rounded = 4 * (0.125 * 0.125 - kPi * 0.125 * 0.125 / 4);  // four corners, tool .25
  const std::string slot = "G01 X0 Y0 F10\nM3\nG01 Z-.1 F5\nG01 X1\n";
  const Case cases[] = {
      // First circle 0.375 with tool .25: the tool reaches 0.0625 from the centre.
      {"pin, tool .25 and increment .125", circle_file(0, 1, .125, .25, .25, {.375, .625, .75}),
       .25, {{K::material_left_standing, 0.125}}, (disc(1) - disc(0.125)) * .25},
      // First circle 0.75 with tool .5: the tool reaches 0.125 from the centre.
      {"pin, tool .5 and increment .25", circle_file(0, 2, .25, .5, .25, {.75, 1.25, 1.5}), .5,
       {{K::material_left_standing, 0.25}}, (disc(2) - disc(0.25)) * .25},
      {"no pin with a start diameter below the tool",
       circle_file(.125, 1, .125, .25, .25, {.125, .375, .625, .75}), .25, {}, disc(1) * .25},
      // Circles 0.625, 1.375 and 1.75 with tool .25: a pin 0.375 across, a ring from 0.875 to
      // 1.125 across, which the step out to the second circle cuts through at the top (a strip
      // of 0.03159 in area).
      {"rings with an increment above the tool",
       circle_file(0, 2, .375, .25, .25, {.625, 1.375, 1.75}), .25,
       {{K::material_left_standing, 1.125}, {K::material_left_standing, 0.375}},
       (disc(2) - disc(0.375) - (disc(1.125) - disc(0.875)) + 0.03159) * .25},
      // The end diameter 0.125: circles 0.375, then -0.125 below the centre; together they cut
      // 0.625 across, 0.25 past the outline.
      {"an end diameter below the tool", circle_file(0, .125, .125, .25, .25, {.375, -.125}), .25,
       {{K::cut_beyond_outline, 0.25}}, disc(0.625) * .25},
      // Rows at 0.125, 0.625 and 0.875 with tool .25 leave a ridge from Y 0.25 to 0.5 between the
      // sides, 1.5 long.
      {"ridges with a row step above the tool",
       rectangle_file("0   0", "2   1", .5, .25, .25, .125, .125, 1.875, .875,
                      "G01 X 1.875 F 5\nG01 Y 0.625\nG01 X 0.125\nG01 Y 0.875\nG01 X 1.875 F 5\n"),
       .25, {{K::material_left_standing, 1.5, 0.25}}, (2 - 1.5 * 0.25 - rounded) * .25},
      {"a clean rectangular pocket",
       rectangle_file("0   0", "2   1", .125, .25, .25, .125, .125, 1.875, .875,
                      "G01 X 1.875 F 5\nG01 Y 0.25\nG01 X 0.125\nG01 Y 0.375\nG01 X 1.875 F 5\n"
                      "G01 Y 0.5\nG01 X 0.125\nG01 Y 0.625\nG01 X 1.875 F 5\nG01 Y 0.75\n"
                      "G01 X 0.125\nG01 Y 0.875\nG01 X 1.875 F 5\n"),
       .25, {}, (2 - rounded) * .25},
      // Lower left (2, 1), upper right (0, 0): the tool centre runs round the rectangle 0.125
      // outside it, cutting a ring up to 0.25 out (0.3018 at the corners) and nothing inside;
      // the second side runs up the step already cut at X -0.125: from the retract before it
      // to the one after, 0.25 + 0.25 + 1.25 + 0.25 in air.
      {"the corners typed the wrong way round",
       rectangle_file("2   1", "0   0", .5, .25, .25, 2.125, 1.125, -.125, -.125,
                      "G01 X-0.125 F 5\nG01 Y-0.125\nG01 X 2.125\n"),
       .25,
       {{K::material_left_standing, 2},
        {K::cut_beyond_outline, 0.125 * std::sqrt(2.0) + 0.125},
        {K::pass_removes_nothing, 2}},
       (2.5 * 1.5 - rounded - 2) * .25},
      // The slot ends at X 1; the rapid's disc meets the stock as its centre passes X 1.
      {"a rapid through material", slot + "G00 X2\nG00 Z.1\nM5\nM30\n", .25,
       {{K::rapid_through_material, 1.1}}, (2 * 0.25 + disc(0.25)) * .1},
      // G28 X-1.5: the rapid to X -1.5 stays in the slot, the one on to the machine's zero meets
      // the stock at its end.
      {"a rapid on to the home position through material",
       "G01 X-2 Y0 F10\nM3\nG01 Z-.1 F5\nG01 X-1\nG28 X-1.5\nM5\nM30\n", .25,
       {{K::rapid_through_material, -0.9}}, (2 * 0.25 + disc(0.25)) * .1},
      {"a file without comments", slot + "G01 Z.1\nM5\nM30\n", .25, {},
       (1 * 0.25 + disc(0.25)) * .1},
      // The same slot a million inches off as well: the grid's cell stays a 40th of the tool.
      {"a slot at the origin and one at X 1e6",
       slot + "G01 Z.1\nG00 X1000000\nG01 Z-.1 F5\nG01 X1000001\nG01 Z.1\nM5\nM30\n", .25, {},
       2 * (1 * 0.25 + disc(0.25)) * .1},
      // Circles 0.625, 1.375, ... 5.125 and 5.25 with tool .25: a pin 0.375 across and six rings
      // 0.125 wide between the circles (the outermost from 4.625 to 4.875 across), each cut
      // through where the tool steps out; every one is reported, the largest first.
      {"a ring pocket: all its rings and its pin",
       circle_file(0, 5.5, .375, .25, .25, {.625, 1.375, 2.125, 2.875, 3.625, 4.375, 5.125, 5.25}),
       .25,
       {{K::material_left_standing, 4.875, 0.125},
        {K::material_left_standing, 4.125, 0.125},
        {K::material_left_standing, 3.375, 0.125},
        {K::material_left_standing, 2.625, 0.125},
        {K::material_left_standing, 1.875, 0.125},
        {K::material_left_standing, 1.125, 0.125},
        {K::material_left_standing, 0.375, 0.375}},
       any},
      // Its zero on the table: the stock's top at Z 1, the slot 0.1 deep from it.
      {"a table-zero file with its stock top at Z 1",
       "G01 X0 Y0 F10\nM3\nG01 Z.9 F5\nG01 X1\nG01 Z1.1\nM5\nM30\n", .25, {},
       (1 * 0.25 + disc(0.25)) * .1, 1},
      // A loop that goes 0.02 deeper each time and runs one rapid through the stock past the
      // slot's end: one finding, met three times.
      {"a rapid in a loop",
       slot + "#1=0\no100 while [#1 LT 3]\n#1=[#1+1]\nG00 Z[-0.02*#1]\nG00 X2\nG00 X0\n"
              "o100 endwhile\nG00 Z.1\nM5\nM30\n",
       .25, {{K::rapid_through_material, 1.1, any, 3}}, any},
      // A rapid from the last circle's start straight across the centre at the pocket's depth,
      // before its end: the pin is judged as it stood before the rapid cleared it, and the
      // rapid is reported too, where it meets the pin (at X 1).
      {"a rapid through a pin",
       [&] {
         std::string f = circle_file(0, 1, .125, .25, .25, {.375, .625, .75});
         f.insert(f.find("G01 Z .1 F10\nM5\n(END"), "G00 Y .625\n");
         return f;
       }(),
       .25, {{K::material_left_standing, 0.125, 0.125}, {K::rapid_through_material, 1}}, any},
  };
  for (const Case& c : cases) {
    StockResult result = simulate_file(c.file, c.tool, c.top);
    double cell = result.layout.cell;
    EXPECT_FALSE(result.layout.grown) << c.what;
    if (!std::isnan(c.volume)) {
      EXPECT_NEAR(result.removed_volume, c.volume, c.volume * 0.01) << c.what;
    }
    ASSERT_EQ(result.findings.size(), c.findings.size()) << c.what;
    for (std::size_t i = 0; i < c.findings.size(); ++i) {
      const StockFinding& f = result.findings[i];
      const Expect& e = c.findings[i];
      EXPECT_EQ(f.kind, e.kind) << c.what << " #" << i;
      double figure = e.kind == K::material_left_standing ? f.across
                      : e.kind == K::cut_beyond_outline   ? f.beyond
                      : e.kind == K::pass_removes_nothing ? f.length
                                                          : f.x;
      EXPECT_NEAR(figure, e.figure, e.kind == K::rapid_through_material ? 0.03 : 2 * cell)
          << c.what << " #" << i;
      if (!std::isnan(e.width)) {
        EXPECT_NEAR(f.width, e.width, 2 * cell) << c.what << " #" << i;
      }
      if (e.kind == K::rapid_through_material) {
        EXPECT_EQ(f.count, e.count) << c.what << " #" << i;
      }
      if (e.kind == K::material_left_standing || e.kind == K::cut_beyond_outline) {
        EXPECT_EQ(f.line, 3u) << c.what;  // the header's first line
      }
    }
  }
}

// A drill point far from a job of a fine tool (1/32 in) leaves the job's findings as they are,
// every figure the same: the grid's cells do not depend on how far the file reaches, and only
// the drill point's hole is added to the volume.
TEST(StockFiles, AFarDrillPointChangesNothingNearTheJob) {
  const double tool = 1.0 / 32;
  std::string job = circle_file(0, .25, .03125, tool, .05, {.0625, .125, .1875, .21875});
  std::string far = job;
  far.insert(far.rfind("M30"), "G00 X9.5 Y9.5\nG01 Z-.05 F5\nG00 Z.1\n");
  StockResult near_only = simulate_file(job, tool);
  StockResult with_far = simulate_file(far, tool);
  EXPECT_FALSE(with_far.layout.grown);
  EXPECT_EQ(with_far.layout.cell, tool / 40);
  ASSERT_FALSE(near_only.findings.empty());
  EXPECT_TRUE(with_far.findings == near_only.findings);
  double hole = kPi * tool * tool / 4 * .05;
  EXPECT_NEAR(with_far.removed_volume - near_only.removed_volume, hole, hole * 0.02);
}

// Arcs out of the X-Y plane and arcs of several turns, read from a file: what the height map
// holds at every cell against the lowest Z of the tool worked out by hand, the volume, and the
// length cut, which is the summary's length of the same moves.
TEST(StockFiles, ArcsInTheOtherPlanesAndOfSeveralTurnsCutWhereTheyRun) {
  const double r = 0.125, big = 0.5;  // the tool's radius and the arc's
  auto nothing = std::numeric_limits<double>::quiet_NaN();
  // A half circle in the XZ plane from (-0.5, 0, 0) down through Z -0.5 to (0.5, 0, 0): over a
  // point the disc reaches the path where it comes nearest to X 0; the volume is
  // pi R r (R + r).
  auto trough = [&](double x, double y) {
    if (std::fabs(y) >= r) return 0.0;
    double u = std::max(std::fabs(x) - std::sqrt(r * r - y * y), 0.0);
    return u >= big ? 0.0 : -std::sqrt(big * big - u * u);
  };
  // Two full turns and a quarter clockwise about (0, 0) from (0.5, 0), Z 0 to -0.3 along the whole
  // 4.5 pi: over a point near the path the lowest Z is the one at the last angle the disc covers
  // it, in the last full turn or in the quarter after it.
  const double sweep = 4.5 * kPi;
  auto helix = [&](double x, double y) {
    double rho = std::hypot(x, y);
    if (rho >= big + r || rho <= big - r) return 0.0;
    if (std::fabs(rho - big) > 0.003) return nothing;  // left to the sweep's own tests
    double alpha = std::acos((rho * rho + big * big - r * r) / (2 * rho * big));
    double psi = std::fmod(-std::atan2(y, x) + 2 * kPi, 2 * kPi);  // clockwise from the start
    double turns = std::floor((sweep - psi + alpha) / (2 * kPi));
    return -0.3 * std::min(psi + 2 * kPi * turns + alpha, sweep) / sweep;
  };
  struct Case {
    const char* what;
    std::string file;
    std::function<double(double, double)> depth;  // NaN where not worked out
    double volume;                                // NaN where not worked out
  };
  const Case cases[] = {
      {"a G18 half circle", "G00 X-.5 Y0 Z0\nG18 G02 X.5 Z0 I.5 K0 F5\nG00 Z.1\nM30\n", trough,
       kPi * big * r * (big + r)},
      {"a G17 helix of three turns, P3",
       "G00 X.5 Y0 Z0\nG17 G02 X0 Y-.5 Z-.3 I-.5 J0 P3 F5\nG00 Z.1\nM30\n", helix, nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::istringstream in(c.file);
    wux::readback::GcodeReader reader(in);
    wux::readback::StockRecorder recorder(StockSettings{});
    wux::readback::SummaryBuilder summary;
    while (reader.next()) {
      recorder.observe(reader.line(), reader.state(), false);
      summary.observe(reader.line(), reader.state());
    }
    StockResult result = recorder.finish(2 * r);
    const auto& grid = result.layout;
    std::size_t checked = 0, wrong = 0;
    for (std::size_t row = 0; row < grid.rows; ++row) {
      for (std::size_t column = 0; column < grid.columns; ++column) {
        double x = grid.centre_x(column), y = grid.centre_y(row);
        // Within the chords' tolerance of the path, and of the cell's place on steep walls.
        const double slack = 0.0015;
        double low = c.depth(x, y), high = low;
        for (double dx : {-slack, slack}) {
          low = std::fmin(low, c.depth(x + dx, y));
          high = std::fmax(high, c.depth(x + dx, y));
        }
        if (std::isnan(c.depth(x, y))) continue;
        ++checked;
        double z = result.map.at(column, row);
        if ((z < low - slack || z > high + slack) && wrong++ < 5) {
          ADD_FAILURE() << "at X " << x << " Y " << y << ": " << z << ", not " << c.depth(x, y);
        }
      }
    }
    EXPECT_GT(checked, 1000u);
    EXPECT_EQ(wrong, 0u);
    if (!std::isnan(c.volume)) {
      EXPECT_NEAR(result.removed_volume, c.volume, c.volume * 0.01);
    }
    // Every move at feed runs below the surface: the length cut is the summary's.
    EXPECT_NEAR(result.cut_length, summary.summary().feed_length, 1e-9);
    EXPECT_GT(result.cut_length, 1.5);
  }
}

}  // namespace
}  // namespace wux_test

namespace wux_test {
namespace {

// A job of every kind of finding: a pocket of many moves, a rapid into the stock beside it, a
// pass over its floor again and a cut past its outline.
Moves every_finding_job() {
  Moves m;
  m.rapid_to(0, 0, 0.1);
  for (double z : {-0.02, -0.04, -0.06}) {
    m.feed_to(0, 0, z);
    for (int row = 0; row < 1000; ++row) {
      double y = row * 0.002;
      m.feed_to(row % 2 ? 0 : 2, y, z).feed_to(row % 2 ? 0 : 2, y + 0.002, z);
    }
    m.rapid_to(0, 2, 0.1).rapid_to(0, 0, 0.1);
  }
  m.rapid_to(0, 1, 0.1).feed_to(0, 1, -0.06).feed_to(2, 1, -0.06);  // over the floor again
  m.feed_to(2, 1, 0.1);
  m.rapid_to(-0.5, 1, -0.03).rapid_to(2.5, 1, -0.03);               // through the stock
  PocketIntent pocket;
  pocket.shape = PocketShape::rectangle;
  pocket.header_line = 1;
  pocket.corner_x[1] = 1.9;  // the moves go 0.1 past it
  pocket.corner_y[1] = 2;
  pocket.end_z = -0.07;      // and 0.01 short of its floor
  pocket.increment = 0.002;
  pocket.mill_diameter = 0.25;
  pocket.end_move = m.job.moves.size() - 2;
  m.job.pockets.push_back(pocket);
  return m;
}

void expect_same_stock(const StockResult& a, const StockResult& b) {
  EXPECT_EQ(a.removed_volume, b.removed_volume);
  EXPECT_EQ(a.cut_length, b.cut_length);
  EXPECT_EQ(a.air_length, b.air_length);
  EXPECT_EQ(a.cell_updates, b.cell_updates);
  EXPECT_EQ(a.layout.tiles, b.layout.tiles);
  EXPECT_TRUE(a.findings == b.findings);
}

// The job of every finding, fed as the commands feed it (its moves held until the tool is known,
// in memory and past a bound in a temporary file) and fed at once, leaves the same cells, figures
// and findings.
TEST(StockFeeding, MovesHeldUntilTheToolIsKnownGiveWhatMovesFedAtOnceGive) {
  Moves m = every_finding_job();
  ASSERT_GT(m.job.moves.size(), 4096u);

  StockSettings settings;
  settings.tool_diameter = 0.25;
  settings.cell = 0.01;
  StockResult one = wux::readback::simulate_stock(m.job, settings);
  for (StockFindingKind kind :
       {StockFindingKind::material_left_standing, StockFindingKind::cut_beyond_outline,
        StockFindingKind::rapid_through_material, StockFindingKind::pass_removes_nothing}) {
    EXPECT_FALSE(of_kind(one, kind).empty()) << static_cast<int>(kind);
  }
  // The same cut as a file: a circular pocket's header, thousands of passes, a crash.
  std::string file = circle_file(0, 1.5, 0.3, 0.25, 0.05, {0.55, 1.15});
  file.erase(file.rfind("M30"));
  for (int row = 0; row < 6000; ++row) {
    file += "G01 X" + std::to_string(0.5 + (row % 2) * 1.0) + " Y" +
            std::to_string(0.5 + row * 0.0001) + " Z-.05 F5\n";
  }
  file += "G00 Z.1\nG00 X-1 Y1\nG00 Z-.02\nG00 X3\nG00 Z.1\nM30\n";
  auto fed = [&](bool held) {
    std::istringstream in(file);
    wux::readback::GcodeReader reader(in);
    StockSettings given = settings;
    if (held) given.tool_diameter = 0;
    wux::readback::StockRecorder recorder(given);
    while (reader.next()) recorder.observe(reader.line(), reader.state(), false);
    return recorder.finish(0.25);
  };
  StockResult direct = fed(false);
  EXPECT_FALSE(of_kind(direct, StockFindingKind::rapid_through_material).empty());
  StockResult held = fed(true);
  expect_same_stock(held, direct);
}

// The job of every finding, three times over as a loop would run it, fed through the thread
// that cuts the stock in batches (more than wait at once; its pocket's header and end, and a
// refused line, among eighteen thousand moves) leaves what it leaves fed on this thread, on every
// run; a thread left halfway stops when it is dropped.
TEST(StockFeeding, TheThreadThatCutsTheStockGivesWhatThisThreadGives) {
  using wux::readback::StockEvent;
  using wux::readback::StockEventKind;
  using wux::readback::StockWorker;
  Moves m = every_finding_job();
  ASSERT_GT(3 * m.job.moves.size(), (StockWorker::kMostWaiting + 1) * StockWorker::kBatch);
  StockSettings settings;
  settings.tool_diameter = 0.25;
  settings.cell = 0.01;
  const PocketIntent& pocket = m.job.pockets[0];
  std::size_t refused_at = m.job.moves.size() - 1;  // between the crash's two rapids
  auto feed = [&](auto&& give, std::size_t until) {
    for (std::size_t n = 0; n < until; ++n) {
      std::size_t i = n % m.job.moves.size();
      if (i == 0) give(StockEvent{StockEventKind::begin_pocket, {}, pocket});
      if (i == pocket.end_move) give(StockEvent{StockEventKind::end_pocket, {}, {}});
      if (i == refused_at) give(StockEvent{StockEventKind::refused, {}, {}});
      give(StockEvent{StockEventKind::move, m.job.moves[i], {}});
    }
  };
  std::size_t all = 3 * m.job.moves.size();
  wux::readback::StockSimulation here(settings, false);
  feed([&](const StockEvent& e) { wux::readback::feed_event(here, e.kind, e.move, e.pocket); },
       all);
  StockResult one = here.finish();
  EXPECT_FALSE(of_kind(one, StockFindingKind::rapid_through_material).empty());
  for (int run = 0; run < 3; ++run) {
    wux::readback::StockSimulation there(settings, false);
    StockWorker worker(there);
    feed([&](const StockEvent& e) { worker.push(e); }, all);
    worker.finish();
    expect_same_stock(there.finish(), one);
  }
  wux::readback::StockSimulation dropped(settings, false);
  {
    StockWorker worker(dropped);
    feed([&](const StockEvent& e) { worker.push(e); }, all / 2);
  }
}

// Files that would need more of the simulation than it has: a region wider than the grid's
// bound gets larger cells and says so, a cell asked for finer than the bound likewise, and a
// million tiny moves are all cut, in a time that does not grow with anything but their count.
TEST(StockLimits, AToolNarrowerThanTheGrownCellsStillCutsTheCellsItsPathCrosses) {
  // A slot long enough to grow the cells of a small bound past the 0.02 tool's diameter.
  StockSettings settings;
  settings.tool_diameter = 0.02;
  settings.most_cells = std::size_t{1} << 16;
  auto slot = []() {
    Moves m;
    m.feed_to(0, 0, -0.1).feed_to(20, 0, -0.1).feed_to(20, 0, 0.1);
    return m;
  };
  StockResult grown = wux::readback::simulate_stock(slot().job, settings);
  const wux::readback::CellGrid grid = grown.map.grid();
  ASSERT_TRUE(grown.map.grown());
  ASSERT_GT(grid.cell, settings.tool_diameter);
  // Each move passes through uncut stock, within the tiles the slot made, its path midway
  // between the cell centres (a plunge nearly so): no centre lies under the tool's disc.
  struct Case {
    const char* what;
    Motion path;
    double along_x, along_y;  // from a cell centre, in cells
  };
  const Case cases[] = {
      {"a feed along Y between two columns", Motion::line, 0.5, 0},
      {"a rapid plunging along Y between two columns", Motion::rapid, 0.5, 0},
      {"a plunge straight down near a cell's corner", Motion::line, 0.45, 0.45},
  };
  CellIndexPair at = {100, 8};  // a cell inside the slot's tiles, off the slot
  for (const Case& c : cases) {
    Moves m = slot();
    double x = grid.centre_x(at.column) + c.along_x * grid.cell;
    double y = grid.centre_y(at.row) + c.along_y * grid.cell;
    bool plunge = c.along_y != 0;
    // It ends over that cell, 0.05 deep.
    m.rapid_to(x, plunge ? y : y - 4 * grid.cell, 0.1);
    m.go(c.path, x, y, -0.05);
    StockResult result = wux::readback::simulate_stock(m.job, settings);
    ASSERT_EQ(result.map.grid().cell, grid.cell) << c.what;
    EXPECT_LT(result.map.height(at.column, at.row), 0) << c.what;
    if (c.path == Motion::rapid) {
      EXPECT_EQ(of_kind(result, StockFindingKind::rapid_through_material).size(), 1u) << c.what;
    }
  }
}

TEST(StockLimits, LargeRegionsAndManyMovesGiveACoarserGridNotAHang) {
  RunDir dir;
  dir.write("WIDE.NC", "(MILL DIAMETER .25 )\nG01 X-5000 Y0 F50\nM3\nG01 Z-.1\nG01 X5000\n"
                       "G01 Z.1\nM5\nM30\n");
  CommandResult wide = run_in_process({"check", (dir / "WIDE.NC").string()});
  EXPECT_EQ(wide.exit_status, 0) << wide.out << wide.err;
  EXPECT_TRUE(contains(wide.out, "larger than asked to keep within memory")) << wide.out;
  // What the coarser cells cannot support is named.
  EXPECT_TRUE(contains(wide.out, "findings smaller than ")) << wide.out;
  EXPECT_TRUE(contains(wide.out, " are not reported, nor passes that cut nothing")) << wide.out;
  dir.write("SLOT.NC", "G01 X0 Y0 F5\nM3\nG01 Z-.1\nG01 X1\nG01 Z.1\nM5\nM30\n");
  CommandResult fine = run_in_process({"check", "--cell", "0.00001", (dir / "SLOT.NC").string()});
  EXPECT_TRUE(contains(fine.out, "larger than asked to keep within memory")) << fine.out;
  CommandResult coarse = run_in_process({"check", "--cell", "0.01", (dir / "SLOT.NC").string()});
  EXPECT_TRUE(contains(coarse.out, "cells of 0.01 in)")) << coarse.out;

  // A million moves of a ten-thousandth along a slot 0.1 deep and back: the slot 100 long.
  std::string many = "(MILL DIAMETER .25 )\nG01 X0 Y0 F50\nM3\nG01 Z-.1\n";
  many.reserve(16 * 1000000);
  char line[32];
  for (int i = 1; i <= 1000000; ++i) {
    std::snprintf(line, sizeof line, "X%.4f\n", i * 0.0001);
    many += line;
  }
  dir.write("MANY.NC", many + "G01 Z.1\nM5\nM30\n");
  auto start = std::chrono::steady_clock::now();
  CommandResult r = run_in_process({"check", "--format=json", (dir / "MANY.NC").string()});
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_TRUE(contains(r.out, "\"lines\": 1000007")) << r.out.substr(0, 2000);
  // (100 * 0.25 + the round ends) * 0.1
  double volume = (100 * 0.25 + kPi * 0.125 * 0.125) * 0.1;
  std::size_t at = r.out.find("\"removed_volume\": ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_NEAR(std::strtod(r.out.c_str() + at + 18, nullptr), volume, volume * 0.01);
  EXPECT_LT(seconds, 60) << "a million tiny moves";
}

}  // namespace
}  // namespace wux_test
