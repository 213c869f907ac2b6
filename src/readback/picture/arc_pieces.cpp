#include "readback/picture/arc_pieces.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "readback/reading/move_geometry.h"

namespace wux::readback {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// A piece turns at most a quarter: past that the circle an SVG arc names by its ends and radius
// grows ill-conditioned, and near a half turn a hair's change of radius swings its centre far.
constexpr double kQuarter = std::numbers::pi / 2;
// Points along each piece where its distance from the true path is measured.
constexpr int kSamples = 8;

struct Point {
  double x, y;
};

// The true path of an arc: the angle turning at an even rate from start to end, and with it the
// radius from the start radius to the end radius, as the controller moves.
struct Spiral {
  double cx = 0, cy = 0;
  double a0 = 0;     // the angle of the start
  double sweep = 0;  // counter-clockwise, above 0
  double r0 = 0, r1 = 0;
  Point end{};       // the end as the file gives it

  explicit Spiral(const Stroke& arc) : cx(arc.cx), cy(arc.cy), end{arc.x1, arc.y1} {
    Move m;
    m.motion = Motion::counter_clockwise;
    m.from = {arc.x0, arc.y0, 0};
    m.to = {arc.x1, arc.y1, 0};
    m.centre_x = arc.cx;
    m.centre_y = arc.cy;
    r0 = start_radius(m);
    r1 = end_radius(m);
    sweep = arc_sweep(m);
    a0 = std::atan2(arc.y0 - cy, arc.x0 - cx);
  }
  double angle(double u) const { return a0 + sweep * u; }
  double radius(double u) const { return r0 + (r1 - r0) * u; }
  Point at(double u) const {
    return {cx + radius(u) * std::cos(angle(u)), cy + radius(u) * std::sin(angle(u))};
  }
  // How far q lies off the path, near the point at u.
  double off(Point q, double u) const {
    double turn = std::remainder(std::atan2(q.y - cy, q.x - cx) - angle(u), kTwoPi);
    double near_u = std::clamp(u + turn / sweep, 0.0, 1.0);
    return std::fabs(std::hypot(q.x - cx, q.y - cy) - radius(near_u));
  }
};

// The centre of the circle a renderer draws for a small counter-clockwise SVG arc from a to b of
// this radius: left of the way from a to b, the radius grown to half the chord when it is
// shorter. False when the two ends are one point.
bool drawn_centre(Point a, Point b, double radius, Point& centre) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double chord = std::hypot(dx, dy);
  if (!(chord > 0)) return false;
  double half = chord / 2;
  double rise = radius > half ? std::sqrt(radius * radius - half * half) : 0;
  centre = {a.x + dx / 2 - rise * dy / chord, a.y + dy / 2 + rise * dx / chord};
  return true;
}

// The circle through a, m and b, as the radius of a piece from a to b; 0 when they lie too
// nearly on one line for a circle.
double radius_through(Point a, Point m, Point b) {
  double bx = b.x - a.x, by = b.y - a.y, mx = m.x - a.x, my = m.y - a.y;
  double d = 2 * (bx * my - by * mx);
  double bb = bx * bx + by * by, mm = mx * mx + my * my;
  if (!(std::fabs(d) > 1e-9 * bb)) return 0;
  double ux = (my * bb - by * mm) / d, uy = (bx * mm - mx * bb) / d;
  return std::hypot(ux, uy);
}

// How far one piece from a, ending as the piece says, strays from the path between u0 and u1.
double piece_error(const Spiral& path, Point a, const ArcPiece& piece, double u0, double u1) {
  Point b{piece.x, piece.y};
  Point centre{};
  bool round = piece.radius > 0 && drawn_centre(a, b, piece.radius, centre);
  double radius = round ? std::hypot(a.x - centre.x, a.y - centre.y) : 0;
  double from = std::atan2(a.y - centre.y, a.x - centre.x);
  double turn = std::atan2(b.y - centre.y, b.x - centre.x) - from;
  while (turn < 0) turn += kTwoPi;
  double worst = std::max(path.off(a, u0), path.off(b, u1));
  for (int i = 1; i < kSamples; ++i) {
    double t = static_cast<double>(i) / kSamples;
    Point q = round ? Point{centre.x + radius * std::cos(from + turn * t),
                            centre.y + radius * std::sin(from + turn * t)}
                    : Point{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    worst = std::max(worst, path.off(q, u0 + (u1 - u0) * t));
  }
  return worst;
}

// The arc in n pieces of equal turn, each on the circle through its ends and its middle.
std::vector<ArcPiece> fitted_pieces(const Spiral& path, std::size_t n) {
  std::vector<ArcPiece> pieces;
  pieces.reserve(n);
  for (std::size_t k = 0; k < n; ++k) {
    double u0 = static_cast<double>(k) / static_cast<double>(n);
    double u1 = static_cast<double>(k + 1) / static_cast<double>(n);
    Point a = path.at(u0), m = path.at((u0 + u1) / 2), b = path.at(u1);
    if (k + 1 == n) b = path.end;
    pieces.push_back({b.x, b.y, radius_through(a, m, b)});
  }
  return pieces;
}

}  // namespace

double arc_pieces_error(const Stroke& arc, const std::vector<ArcPiece>& pieces) {
  Spiral path(arc);
  Point a{arc.x0, arc.y0};
  double worst = 0;
  double n = static_cast<double>(pieces.size());
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    worst = std::max(worst, piece_error(path, a, pieces[k], static_cast<double>(k) / n,
                                        static_cast<double>(k + 1) / n));
    a = {pieces[k].x, pieces[k].y};
  }
  return worst;
}

std::vector<ArcPiece> arc_pieces(const Stroke& arc, double tolerance) {
  Spiral path(arc);
  // Two halves at the mean radius, through the point halfway round: exact for a circle, and
  // kept while the radius changes too little to show.
  double mean = (path.r0 + path.r1) / 2;
  Point half = path.at(0.5);
  std::vector<ArcPiece> pieces = {{half.x, half.y, mean}, {arc.x1, arc.y1, mean}};
  // A half turn whose ends lie a change of d apart in radius swings its circle's centre by about
  // the square root of (mean radius times d / 2): far under the tolerance, it need not be measured.
  double change = std::fabs(path.r1 - path.r0);
  if (std::sqrt(mean * change) + change <= tolerance / 2) return pieces;
  if (arc_pieces_error(arc, pieces) <= tolerance) return pieces;
  auto n = static_cast<std::size_t>(std::ceil(path.sweep / kQuarter - 1e-9));
  for (n = std::max<std::size_t>(n, 1);; n *= 2) {
    pieces = fitted_pieces(path, n);
    if (n * 2 > kMostArcPieces || arc_pieces_error(arc, pieces) <= tolerance) return pieces;
  }
}

}  // namespace wux::readback
