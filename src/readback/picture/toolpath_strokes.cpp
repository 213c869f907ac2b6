#include "readback/picture/toolpath_strokes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <tuple>

#include "readback/reading/move_geometry.h"

namespace wux::readback {

namespace {

enum Kind { cut = 0, air = 1, rapid = 2 };

std::size_t mix(std::size_t seed, double value) {
  if (value == 0) value = 0;  // -0 and 0 are one place
  auto bits = std::bit_cast<std::uint64_t>(value);
  return seed ^
         (static_cast<std::size_t>(bits) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2));
}

int kind_of(const Move& move, double z) {
  return move.motion == Motion::rapid ? rapid : z < 0 ? cut : air;
}

// The chords of an arc drawn as a polyline stray from it by a thousandth of its radius: under
// half a pixel however large the plan draws it.
double chord_tolerance(const Move& arc) {
  return std::max(start_radius(arc), end_radius(arc)) / 1000;
}

}  // namespace

std::size_t StrokeHash::operator()(const Stroke& s) const {
  std::size_t h = s.shape;
  for (double v : {s.x0, s.y0, s.x1, s.y1, s.cx, s.cy}) h = mix(h, v);
  return h;
}

std::size_t SideMoveHash::operator()(const SideMove& s) const {
  std::size_t h = 7;
  for (double v : {s.x0, s.z0, s.x1, s.z1}) h = mix(h, v);
  return h;
}

bool ToolpathStrokes::room() {
  if (strokes_ < kMostStrokes) return true;
  incomplete_ = true;
  return false;
}

void ToolpathStrokes::add_plan(int kind, double z, const Stroke& given) {
  Stroke stroke = given;
  if (stroke.shape == Stroke::segment &&
      std::tie(stroke.x1, stroke.y1) < std::tie(stroke.x0, stroke.y0)) {
    std::swap(stroke.x0, stroke.x1);
    std::swap(stroke.y0, stroke.y1);
  }
  plan_x_.add(stroke.x0);
  plan_x_.add(stroke.x1);
  plan_y_.add(stroke.y0);
  plan_y_.add(stroke.y1);
  keep(plan_, kind, z, stroke);
}

// A cut is kept at its deepest Z, a move in the air or a rapid once, while there is room.
template <class Key, class Hash>
void ToolpathStrokes::keep(KeptMoves<Key, Hash>& kept, int kind, double z, const Key& key) {
  if (kind == cut) {
    auto found = kept.cuts.find(key);
    if (found != kept.cuts.end()) {
      found->second = std::min(found->second, z);
    } else if (room()) {
      kept.cuts.emplace(key, z);
      ++strokes_;
    }
    return;
  }
  auto& set = kind == air ? kept.air : kept.rapids;
  if (!set.contains(key) && room()) {
    set.insert(key);
    ++strokes_;
  }
}

void ToolpathStrokes::flush_run() {
  if (run_.open) add_plan(run_.kind, run_.z, run_.stroke);
  run_.open = false;
}

void ToolpathStrokes::add_line(int kind, double z, const Stroke& stroke) {
  if (run_.open && run_.kind == kind && (kind != cut || run_.z == z) &&
      run_.stroke.x1 == stroke.x0 && run_.stroke.y1 == stroke.y0) {
    double ax = run_.stroke.x1 - run_.stroke.x0, ay = run_.stroke.y1 - run_.stroke.y0;
    double bx = stroke.x1 - stroke.x0, by = stroke.y1 - stroke.y0;
    double cross = ax * by - ay * bx;
    double dot = ax * bx + ay * by;
    if (dot > 0 && std::fabs(cross) <= 1e-9 * std::hypot(ax, ay) * std::hypot(bx, by)) {
      run_.stroke.x1 = stroke.x1;
      run_.stroke.y1 = stroke.y1;
      return;
    }
  }
  flush_run();
  run_ = {true, kind, z, stroke};
}

void ToolpathStrokes::add_side(int kind, double z, double x0, double z0, double x1, double z1) {
  if (std::isnan(z0) || std::isnan(z1)) return;
  side_z_.add(z0);
  side_z_.add(z1);
  if (x1 < x0) {
    std::swap(x0, x1);
    std::swap(z0, z1);
  }
  if (kind == cut && z0 == z1) {
    auto found_level = side_levels_.find(z0);
    if (found_level == side_levels_.end()) {
      if (!room()) return;
      found_level = side_levels_.emplace(z0, std::map<double, double>{}).first;
    }
    std::map<double, double>& level = found_level->second;
    std::size_t before_size = level.size();
    double a = x0, b = x1;
    auto it = level.upper_bound(a);
    if (it != level.begin()) {
      auto before = std::prev(it);
      if (before->second >= a) {
        a = before->first;
        b = std::max(b, before->second);
        it = level.erase(before);
      }
    }
    while (it != level.end() && it->first <= b) {
      b = std::max(b, it->second);
      it = level.erase(it);
    }
    level[a] = b;
    if (level.size() > before_size) strokes_ += level.size() - before_size;
    return;
  }
  keep(side_, kind, z, SideMove{x0, z0, x1, z1});
}

void ToolpathStrokes::observe(const ReadLine& line, const ModalState& state,
                              std::span<const Diagnostic> found) {
  auto error = std::find_if(found.begin(), found.end(), [&](const Diagnostic& d) {
    return d.line == line.number && d.severity() == Severity::error;
  });
  if (error != found.end()) {
    if (refused_.size() < kMostRefusedMarks) {
      // A refused line makes no move: the tool still stands where the line before left it.
      // A line refused after it was read (its arc) would have started from its move's start.
      const Position& at = line.move ? line.move->from : state.position;
      double x = std::isnan(at.x) ? 0 : at.x, y = std::isnan(at.y) ? 0 : at.y;
      refused_.push_back({error->code(), line.number, x, y});
      plan_x_.add(x);
      plan_y_.add(y);
    } else {
      ++refused_unmarked_;
    }
  }
  for (const std::string& comment : line.comments) {
    auto feature = feature_comment(comment);
    if (!feature) continue;
    if (feature->opens) {
      open_feature_ = feature->number;
      feature_cut_ = false;
      label_placed_ = false;
    } else {
      if (feature_cut_ && !label_placed_ && labels_.size() < 1000)
        labels_.push_back({feature->number, first_cut_x_, first_cut_y_});
      open_feature_ = -1;
      feature_cut_ = false;
      label_placed_ = false;
    }
  }
  for_each_move(line, [&](const Move& move) { observe_move(move); });
}

void ToolpathStrokes::observe_move(const Move& move) {
  // A move drawn needs both its ends in the plan: a rigid tap's way back out ends where the line
  // began, which may be a point of X and Y not both known.
  if (!plane_known(move.from) || !plane_known(move.to)) return;
  bool arc = is_arc(move);
  if (arc && move.plane != Plane::xy && !arc_plane_known(move)) arc = false;
  double z = std::fmin(move.from.z, move.to.z);
  if (arc && move.plane != Plane::xy) {
    // Its lowest point may lie between its ends.
    arc_extremes(move,
                 [&](double a, double b) { z = std::fmin(z, move.plane == Plane::zx ? a : b); });
  }
  int kind = kind_of(move, z);
  if (kind == cut && !feature_cut_) {
    feature_cut_ = true;
    first_cut_x_ = move.from.x;
    first_cut_y_ = move.from.y;
    if (open_feature_ >= 0 && labels_.size() < 1000) {
      labels_.push_back({open_feature_, first_cut_x_, first_cut_y_});
      label_placed_ = true;
    }
  }
  if (!arc) {
    add_straight(kind, z, move.from, move.to);
    return;
  }
  // The points where the arc reaches furthest, in the plan and in the side view.
  arc_extremes(move, [&](double a, double b) {
    switch (move.plane) {
      case Plane::xy: plan_x_.add(a), plan_y_.add(b); break;
      case Plane::zx: side_z_.add(a), plan_x_.add(b); break;
      case Plane::yz: plan_y_.add(a), side_z_.add(b); break;
    }
  });
  if (move.plane != Plane::xy) {
    // An arc in the XZ or YZ plane: in the plan and in the side view the projections of its
    // chords, each piece a cut or a move in the air as it lies below the surface or not.
    flush_run();
    arc_chords(move, chord_tolerance(move), [&](const Position& a, const Position& b, double) {
      if (!finite(a) || !finite(b)) return;  // beyond what a double holds
      double low = std::fmin(a.z, b.z);
      add_straight(kind_of(move, low), low, a, b);
    });
    flush_run();
    return;
  }
  flush_run();
  Stroke stroke{Stroke::arc, move.from.x, move.from.y, move.to.x, move.to.y, move.centre_x,
                move.centre_y};
  if (move.motion == Motion::clockwise) {
    std::swap(stroke.x0, stroke.x1);
    std::swap(stroke.y0, stroke.y1);
  }
  add_plan(kind, z, stroke);
  // Its full turns before the last part: the whole circle at the start radius.
  if (move.turns > 1) {
    add_plan(kind, z, {Stroke::arc, move.from.x, move.from.y, move.from.x, move.from.y,
                       move.centre_x, move.centre_y});
  }
  if (move.from.z == move.to.z) {
    double low = std::min(move.from.x, move.to.x), high = std::max(move.from.x, move.to.x);
    arc_extremes(move, [&](double x, double) {
      low = std::min(low, x);
      high = std::max(high, x);
    });
    add_side(kind, z, low, z, high, z);
    return;
  }
  // A helix: in the side view the projection of its chords.
  arc_chords(move, chord_tolerance(move), [&](const Position& a, const Position& b, double) {
    if (finite(a) && finite(b)) add_side(kind, z, a.x, a.z, b.x, b.z);
  });
}

void ToolpathStrokes::add_straight(int kind, double z, const Position& from, const Position& to) {
  if (from.x == to.x && from.y == to.y) {
    if (kind == cut) {
      flush_run();
      add_plan(kind, z, {Stroke::point, to.x, to.y, to.x, to.y, 0, 0});
    }
  } else {
    add_line(kind, z, {Stroke::segment, from.x, from.y, to.x, to.y, 0, 0});
  }
  add_side(kind, z, from.x, from.z, to.x, to.z);
}

}  // namespace wux::readback
