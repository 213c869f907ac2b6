#include "readback/stock/disc_sweep.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "readback/reading/move_geometry.h"

namespace wux::readback {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kQuarter = std::numbers::pi / 2;
// Angles closer than this are the same: an arc that ends where it starts is a full circle.
constexpr double kSameAngle = 1e-12;
constexpr double kNowhere = std::numeric_limits<double>::infinity();

// The stretch of X that a disc about (cx, cy) covers on the line at y.
void disc_span(double cx, double cy, double r, double y, SpanList& out) {
  double dy = y - cy;
  double w2 = r * r - dy * dy;
  if (w2 < 0) return;
  double w = std::sqrt(w2);
  out.add(cx - w, cx + w);
}

// The X at which the ray from the centre at this angle crosses the line dy above the centre
// (relative to the centre), for a ray that is not horizontal. Both pieces of an arc that share
// the ray use this one value, so that no point between them is lost to rounding.
double ray_crossing(double c, double s, double dy) { return c * dy / s; }

}  // namespace

DiscSweep::DiscSweep(const Move& move, double radius) : move_(move), r_(radius) {
  const Position& a = move.from;
  const Position& b = move.to;
  low_z_ = std::min(a.z, b.z);
  arc_ = is_arc(move);
  low_x_ = std::min(a.x, b.x) - r_;
  high_x_ = std::max(a.x, b.x) + r_;
  low_y_ = std::min(a.y, b.y) - r_;
  high_y_ = std::max(a.y, b.y) + r_;
  if (!arc_) {
    dx_ = b.x - a.x;
    dy_ = b.y - a.y;
    length2_ = dx_ * dx_ + dy_ * dy_;
    length_ = std::sqrt(length2_);
    level_ = a.z == b.z || length2_ == 0;
    if (dx_ == 0 && dy_ != 0) {
      // On every line the band crosses, |(p - a) x d| <= r |d| reads as below, (p - a) x d
      // being (x - a.x) dy there.
      double reach = r_ * length_;
      double from = a.x + (0.0 - reach) / dy_, to = a.x + (0.0 + reach) / dy_;
      band_low_ = std::max(-kNowhere, std::min(from, to));
      band_high_ = std::min(kNowhere, std::max(from, to));
    }
    return;
  }
  level_ = a.z == b.z;
  double cx = move.centre_x;
  double cy = move.centre_y;
  double r0 = std::hypot(a.x - cx, a.y - cy);
  double r1 = std::hypot(b.x - cx, b.y - cy);
  path_radius_ = (r0 + r1) / 2;
  direction_ = move.motion == Motion::counter_clockwise ? 1 : -1;
  start_angle_ = std::atan2(a.y - cy, a.x - cx);
  double end_angle = std::atan2(b.y - cy, b.x - cx);
  double turn = direction_ > 0 ? end_angle - start_angle_ : start_angle_ - end_angle;
  while (turn <= kSameAngle) turn += kTwoPi;
  while (turn > kTwoPi + kSameAngle) turn -= kTwoPi;
  turn_ = turn;
  full_circle_ = turn_ >= kTwoPi - 1e-9;
  double outer = path_radius_ + r_;
  double inner = std::max(path_radius_ - r_, 0.0);
  if (full_circle_) {
    low_x_ = std::min(low_x_, cx - outer);
    high_x_ = std::max(high_x_, cx + outer);
    low_y_ = std::min(low_y_, cy - outer);
    high_y_ = std::max(high_y_, cy + outer);
    return;
  }
  // The sector's counter-clockwise range, cut into equal pieces of at most a quarter turn.
  double first_ray = direction_ > 0 ? start_angle_ : start_angle_ - turn_;
  pieces_ =
      std::clamp<std::size_t>(static_cast<std::size_t>(std::ceil(turn_ / kQuarter - 1e-12)), 1, 4);
  for (std::size_t k = 0; k <= pieces_; ++k) {
    double angle = first_ray + turn_ * static_cast<double>(k) / static_cast<double>(pieces_);
    ray_cos_[k] = std::cos(angle);
    ray_sin_[k] = std::sin(angle);
  }
  auto include = [&](double x, double y) {
    low_x_ = std::min(low_x_, x);
    high_x_ = std::max(high_x_, x);
    low_y_ = std::min(low_y_, y);
    high_y_ = std::max(high_y_, y);
  };
  for (std::size_t k = 0; k <= pieces_; ++k) {
    include(cx + outer * ray_cos_[k], cy + outer * ray_sin_[k]);
    include(cx + inner * ray_cos_[k], cy + inner * ray_sin_[k]);
  }
  // The points where the sector reaches furthest along X and Y.
  for (int quarter = 0; quarter < 4; ++quarter) {
    double angle = quarter * kQuarter;
    double reach = std::fmod(angle - first_ray, kTwoPi);
    if (reach < 0) reach += kTwoPi;
    if (reach <= turn_) include(cx + outer * std::cos(angle), cy + outer * std::sin(angle));
  }
}

void DiscSweep::spans(double y, SpanList& out) const {
  out.count = 0;
  if (arc_) {
    arc_spans(y, out);
    return;
  }
  double low = 0, high = 0;
  if (line_span(y, low, high)) out.add(low, high);
}

void DiscSweep::arc_spans(double y, SpanList& out) const {
  double cx = move_.centre_x;
  double dy = y - move_.centre_y;
  double outer = path_radius_ + r_;
  double inner = path_radius_ - r_;
  // The annulus on this line: one stretch, or two about the hole.
  Span ring[2];
  std::size_t rings = 0;
  double w2 = outer * outer - dy * dy;
  if (w2 >= 0) {
    double w = std::sqrt(w2);
    if (inner > 0 && std::fabs(dy) < inner) {
      double hole = std::sqrt(inner * inner - dy * dy);
      ring[rings++] = {cx - w, cx - hole};
      ring[rings++] = {cx + hole, cx + w};
    } else {
      ring[rings++] = {cx - w, cx + w};
    }
  }
  if (full_circle_) {
    for (std::size_t i = 0; i < rings; ++i) out.add(ring[i].low, ring[i].high);
    return;
  }
  for (std::size_t k = 0; k < pieces_ && rings > 0; ++k) {
    // The wedge between ray k and ray k + 1: counter-clockwise of the one, clockwise of the
    // other; each is a half-plane, so the wedge meets the line in one stretch.
    double low = -kNowhere;
    double high = kNowhere;
    bool empty = false;
    double c = ray_cos_[k], s = ray_sin_[k];
    if (s > 0) {
      high = std::min(high, cx + ray_crossing(c, s, dy));
    } else if (s < 0) {
      low = std::max(low, cx + ray_crossing(c, s, dy));
    } else if (c * dy < 0) {
      empty = true;
    }
    c = ray_cos_[k + 1];
    s = ray_sin_[k + 1];
    if (s > 0) {
      low = std::max(low, cx + ray_crossing(c, s, dy));
    } else if (s < 0) {
      high = std::min(high, cx + ray_crossing(c, s, dy));
    } else if (c * dy > 0) {
      empty = true;
    }
    if (empty) continue;
    for (std::size_t i = 0; i < rings; ++i) {
      out.add(std::max(low, ring[i].low), std::min(high, ring[i].high));
    }
  }
  disc_span(move_.from.x, move_.from.y, r_, y, out);
  disc_span(move_.to.x, move_.to.y, r_, y, out);
}

bool DiscSweep::covered_while(double x, double y, double& from, double& to) const {
  double qx = x - move_.from.x;
  double qy = y - move_.from.y;
  if (length2_ == 0) {
    from = 0;
    to = 1;
    return qx * qx + qy * qy <= r_ * r_;
  }
  // |q - t d|^2 <= r^2: a quadratic in t whose roots lie about (q.d)/|d|^2.
  double middle = (qx * dx_ + qy * dy_) / length2_;
  double cross = qx * dy_ - qy * dx_;
  double room = r_ * r_ * length2_ - cross * cross;
  if (room < 0) return false;
  double half = std::sqrt(room) / length2_;
  from = std::max(middle - half, 0.0);
  to = std::min(middle + half, 1.0);
  return from <= to;
}

double DiscSweep::lowest_z(double x, double y) const {
  double z0 = move_.from.z;
  double z1 = move_.to.z;
  if (level_) return low_z_;
  bool descending = z1 < z0;
  if (!arc_) {
    double from = 0, to = 0;
    // A point just outside by rounding is given the move's highest Z: it is not cut deeper.
    if (!covered_while(x, y, from, to)) return std::max(z0, z1);
    return z0 + (z1 - z0) * (descending ? to : from);
  }
  double best = kNowhere;
  auto consider = [&](double s) { best = std::min(best, z0 + (z1 - z0) * (s / turn_)); };
  auto near = [&](const Position& p) { return std::hypot(x - p.x, y - p.y) <= r_; };
  if (near(move_.from)) consider(0);
  if (near(move_.to)) consider(turn_);
  double qx = x - move_.centre_x;
  double qy = y - move_.centre_y;
  double rho = std::hypot(qx, qy);
  double radius = path_radius_;
  bool everywhere = rho + radius <= r_;
  if (!everywhere && rho > 0 && radius > 0) {
    // The disc at angle theta covers the point when cos(phi - theta) >= k.
    double k = (rho * rho + radius * radius - r_ * r_) / (2 * rho * radius);
    if (k <= -1) {
      everywhere = true;
    } else if (k <= 1) {
      double alpha = std::acos(k);
      double sigma = std::fmod(direction_ * (std::atan2(qy, qx) - start_angle_), kTwoPi);
      if (sigma < 0) sigma += kTwoPi;
      for (int m = -1; m <= 1; ++m) {
        double low = sigma + m * kTwoPi - alpha;
        double high = sigma + m * kTwoPi + alpha;
        if (high < 0 || low > turn_) continue;
        consider(descending ? std::min(high, turn_) : std::max(low, 0.0));
      }
    }
  }
  if (everywhere) consider(descending ? turn_ : 0);
  return best == kNowhere ? std::max(z0, z1) : best;
}

bool DiscSweep::first_below(double x, double y, double height, double& when, double& z) const {
  double from = 0, to = 0;
  if (arc_ || !covered_while(x, y, from, to)) return false;
  double z0 = move_.from.z;
  double dz = move_.to.z - z0;
  double at_from = z0 + dz * from;
  if (at_from < height) {
    when = from;
    z = at_from;
    return true;
  }
  if (dz >= 0) return false;
  double t = (height - z0) / dz;
  if (t > to) return false;
  when = std::max(t, from);
  z = z0 + dz * when;
  return true;
}

}  // namespace wux::readback
