// The pieces an arc stroke is drawn in, measured against the path the controller moves along:
// the angle turning evenly and the radius changing linearly with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "readback/picture/arc_pieces.h"

namespace wux_test {
namespace {

using wux::readback::ArcPiece;
using wux::readback::Stroke;

constexpr double kPi = std::numbers::pi;

// An arc counter-clockwise about (cx, cy) from radius r0 at angle a0 through turn to radius r1.
struct Arc {
  const char* name;
  double cx, cy, r0, a0, turn, r1;
  double tolerance;

  Stroke stroke() const {
    return {Stroke::arc,     cx + r0 * std::cos(a0),        cy + r0 * std::sin(a0),
            cx + r1 * std::cos(a0 + turn), cy + r1 * std::sin(a0 + turn), cx, cy};
  }
  // The true path at a fraction of its turn.
  void at(double u, double& x, double& y) const {
    double r = r0 + (r1 - r0) * u, a = a0 + turn * u;
    x = cx + r * std::cos(a);
    y = cy + r * std::sin(a);
  }
};

// The path as dense points, and the distance of a point from the nearest of its segments.
double off_path(const Arc& arc, double x, double y) {
  constexpr int kSteps = 20000;
  double best = INFINITY, px = 0, py = 0;
  arc.at(0, px, py);
  for (int i = 1; i <= kSteps; ++i) {
    double qx = 0, qy = 0;
    arc.at(static_cast<double>(i) / kSteps, qx, qy);
    double dx = qx - px, dy = qy - py, len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? std::clamp(((x - px) * dx + (y - py) * dy) / len2, 0.0, 1.0) : 0;
    best = std::min(best, std::hypot(x - px - t * dx, y - py - t * dy));
    px = qx, py = qy;
  }
  return best;
}

// The pieces as an SVG renderer draws them: each a small counter-clockwise arc from where the last
// ended to its point, with the centre left of the chord (the radius grown to half the chord when
// short), or a straight step; the furthest any of their points lies from the path.
double drawn_error(const Arc& arc, const std::vector<ArcPiece>& pieces) {
  Stroke s = arc.stroke();
  double ax = s.x0, ay = s.y0, worst = 0;
  for (const ArcPiece& p : pieces) {
    double dx = p.x - ax, dy = p.y - ay, chord = std::hypot(dx, dy);
    for (int i = 0; i <= 16; ++i) {
      double t = i / 16.0, x = ax + dx * t, y = ay + dy * t;
      if (p.radius > 0 && chord > 0) {
        double r = std::max(p.radius, chord / 2);
        double rise = std::sqrt(std::max(0.0, r * r - chord * chord / 4));
        double cx = ax + dx / 2 - rise * dy / chord, cy = ay + dy / 2 + rise * dx / chord;
        double from = std::atan2(ay - cy, ax - cx);
        double turn = std::atan2(p.y - cy, p.x - cx) - from;
        if (turn < 0) turn += 2 * kPi;
        x = cx + r * std::cos(from + turn * t);
        y = cy + r * std::sin(from + turn * t);
      }
      worst = std::max(worst, off_path(arc, x, y));
    }
    ax = p.x, ay = p.y;
  }
  return worst;
}

TEST(ArcPieces, EachPieceLiesWithinTheToleranceOfTheTruePath) {
  struct Case {
    Arc arc;
    std::size_t least, most;  // how many pieces
  };
  const Case cases[] = {
      // A circle: two halves, as always.
      {{"circle", 1, 2, 0.5, 0.3, 2 * kPi, 0.5, 1e-4}, 2, 2},
      // A circle whose end is a rounding off its start.
      {{"circle rounded", 1, 2, 3, 0.3, 2 * kPi, 3 + 1e-8, 0.0025}, 2, 2},
      // The radius grows by 0.0028 round a circle of 3: two halves would be 0.063 off; a tool of
      // 0.25 takes 0.0025.
      {{"spiral r 3", 0, 0, 3, 0, 2 * kPi, 3.0028, 0.0025}, 4, 8},
      // The same for the finest tool a picture takes.
      {{"spiral r 3, fine tool", 0, 0, 3, 0, 2 * kPi, 3.0028, 1e-6}, 4, 256},
      // A first circle of a pocket, its start rounded apart from its end by 0.0005.
      {{"pocket's first circle", 2, 1, 0.1875, kPi / 2, 2 * kPi, 0.188, 0.0025}, 4, 4},
      // A short arc whose radius shrinks.
      {{"short spiral", -1, 4, 2, 1, 0.4, 1.999, 0.0001}, 1, 4},
      // A half turn whose radius halves, as a refused arc may be drawn.
      {{"refused arc", 0, 0, 1.4142, -kPi / 4, kPi, 0.9014, 0.0025}, 2, 256},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arc.name);
    std::vector<ArcPiece> pieces = wux::readback::arc_pieces(c.arc.stroke(), c.arc.tolerance);
    EXPECT_GE(pieces.size(), c.least) << pieces.size();
    EXPECT_LE(pieces.size(), c.most) << pieces.size();
    EXPECT_LE(drawn_error(c.arc, pieces), c.arc.tolerance * 1.01);
    Stroke s = c.arc.stroke();
    EXPECT_EQ(pieces.back().x, s.x1);
    EXPECT_EQ(pieces.back().y, s.y1);
  }
}

TEST(ArcPieces, HoweverFarTheRadiusChangesThePiecesAreBounded) {
  // A full turn from radius 10 down to 0.001, with a tolerance no tool gives.
  Arc wild{"wild", 0, 0, 10, 0, 2 * kPi - 1e-3, 0.001, 1e-9};
  std::vector<ArcPiece> pieces = wux::readback::arc_pieces(wild.stroke(), wild.tolerance);
  EXPECT_LE(pieces.size(), wux::readback::kMostArcPieces);
  EXPECT_GE(pieces.size(), wux::readback::kMostArcPieces / 2);
  for (const ArcPiece& p : pieces) {
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.radius));
  }
  // An arc of radius zero is a point, drawn as such without fault.
  Stroke point{Stroke::arc, 1, 1, 1, 1, 1, 1};
  for (const ArcPiece& p : wux::readback::arc_pieces(point, 1e-3)) {
    EXPECT_EQ(p.x, 1);
    EXPECT_EQ(p.y, 1);
  }
}

}  // namespace
}  // namespace wux_test
