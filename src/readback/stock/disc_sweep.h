// The region a flat end mill's disc sweeps along one move, worked out exactly: for each
// horizontal line of the grid the stretches of X it covers (a capsule for a straight move, an
// annulus sector with a disc at each end for an arc), and for each point the lowest Z the tool's
// bottom reaches over it while Z changes linearly along the move.
#pragma once

#include <array>
#include <cstddef>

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
  DiscSweep(const ToolMove& move, double radius);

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

  ToolMove move_;
  double r_;
  bool arc_ = false;
  bool level_ = true;
  double low_z_ = 0;
  double low_x_ = 0, high_x_ = 0, low_y_ = 0, high_y_ = 0;
  // Straight moves: the direction, its squared length and its length.
  double dx_ = 0, dy_ = 0, length2_ = 0, length_ = 0;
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

}  // namespace wux::readback
