// The region a flat end mill's disc sweeps along one move, worked out exactly: for each
// horizontal line of the grid the stretches of X it covers (a capsule for a straight move, an
// annulus sector with a disc at each end for an arc), and for each point the lowest Z the tool's
// bottom reaches over it while Z changes linearly along the move.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "readback/stock/stock_move.h"

namespace wux::readback {

// A stretch low..high of X on one horizontal line.
struct Span {
  double low = 0;
  double high = 0;
};

// The stretches of one line: at most two for each quarter of an arc, and one for each end disc.
struct SpanList {
  std::array<Span, 10> spans;
  std::size_t count = 0;
  void add(double low, double high) {
    if (low <= high && count < spans.size()) spans[count++] = {low, high};
  }
};

class DiscSweep {
 public:
  // The sweep of a disc of the radius along the move, a line or an arc of one turn in the X-Y
  // plane (the simulation cuts any other into those); an arc is taken at the mean of its start
  // and end radius, with its end discs at its real ends.
  DiscSweep(const Move& move, double radius);

  // The rectangle the sweep lies in.
  double low_x() const { return low_x_; }
  double high_x() const { return high_x_; }
  double low_y() const { return low_y_; }
  double high_y() const { return high_y_; }

  // The stretches the disc covers on the line at this Y.
  void spans(double y, SpanList& out) const;

  // A straight move covers one stretch on any line: it, or false when there is none.
  bool straight() const { return !arc_; }
  bool line_span(double y, double& low, double& high) const;

  // Whether the tool's bottom stands at one Z over every point it covers: a move that keeps
  // its Z, or a plunge straight down. level_z() is that Z, and otherwise the lowest of the move.
  bool level() const { return level_; }
  double level_z() const { return low_z_; }

  // The lowest Z of the tool's bottom over the point, which the caller has found covered.
  double lowest_z(double x, double y) const;

  // For a straight move: the first moment (0 at the start, 1 at the end) at which the tool's
  // bottom is below height over the point, and its Z then; false when it never is.
  bool first_below(double x, double y, double height, double& when, double& z) const;

 private:
  void arc_spans(double y, SpanList& out) const;
  // The stretch of parameter over which the disc covers the point (straight moves).
  bool covered_while(double x, double y, double& from, double& to) const;

  Move move_;
  double r_;
  bool arc_ = false;
  bool level_ = true;
  double low_z_ = 0;
  double low_x_ = 0, high_x_ = 0, low_y_ = 0, high_y_ = 0;
  // Straight moves: the direction, its squared length and its length.
  double dx_ = 0, dy_ = 0, length2_ = 0, length_ = 0;
  // A move along Y: the stretch of X its band covers.
  double band_low_ = 0, band_high_ = 0;
  // Arcs: the radius of the tool centre's path, the angle the arc turns through (positive),
  // the angle of its start, the direction (1 counter-clockwise, -1 clockwise) and the rays that
  // cut its sector into pieces of at most a quarter turn, counter-clockwise.
  double path_radius_ = 0;
  double turn_ = 0;
  double start_angle_ = 0;
  double direction_ = 1;
  bool full_circle_ = false;
  std::size_t pieces_ = 0;
  std::array<double, 5> ray_cos_{};
  std::array<double, 5> ray_sin_{};
};

// Here rather than in the unit: the simulation asks it for every row of every straight sweep.
inline bool DiscSweep::line_span(double y, double& low, double& high) const {
  // The capsule is convex, so on a line it covers one stretch: the union of what each end disc
  // and the band between them cover there.
  const Position& a = move_.from;
  const Position& b = move_.to;
  constexpr double kEverywhere = std::numeric_limits<double>::infinity();
  low = kEverywhere;
  high = -kEverywhere;
  auto disc = [&](double cx, double cy) {
    double dy = y - cy;
    double w2 = r_ * r_ - dy * dy;
    if (w2 < 0) return;
    double w = std::sqrt(w2);
    low = std::min(low, cx - w);
    high = std::max(high, cx + w);
  };
  disc(a.x, a.y);
  if (dy_ == 0) {
    // Along X: the band spans the whole move wherever the end discs reach.
    if (!(low <= high)) return false;
    low = std::min(low, b.x - (a.x - low));
    high = std::max(high, b.x + (high - a.x));
    return true;
  }
  disc(b.x, b.y);
  if (length2_ > 0) {
    // The band between the end discs: 0 <= (p - a).d <= |d|^2 and |(p - a) x d| <= r |d|, both
    // linear in x along the line.
    double band_low = -kEverywhere;
    double band_high = kEverywhere;
    auto keep = [&](double from, double to) {
      band_low = std::max(band_low, std::min(from, to));
      band_high = std::min(band_high, std::max(from, to));
    };
    double along = (y - a.y) * dy_;
    if (dx_ == 0) {
      // Along Y: the band's stretch is the same on every line it crosses.
      if (!(along >= 0 && along <= length2_)) return low <= high;
      band_low = band_low_;
      band_high = band_high_;
    } else {
      keep(a.x - along / dx_, a.x + (length2_ - along) / dx_);
      double across = (y - a.y) * dx_;
      double reach = r_ * length_;
      keep(a.x + (across - reach) / dy_, a.x + (across + reach) / dy_);
    }
    if (band_low <= band_high) {
      low = std::min(low, band_low);
      high = std::max(high, band_high);
    }
  }
  return low <= high;
}

}  // namespace wux::readback
