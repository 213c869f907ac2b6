#include "readback/reading/canned_cycles.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "readback/reading/motion_moves.h"
#include "readback/rules/length_units.h"

namespace wux::readback {

std::vector<CycleStep> expand_cycle(const CycleRequest& q) {
  std::vector<CycleStep> steps;
  Position at = q.start;
  auto go = [&](Motion motion, Position to, bool spindle = true) {
    Move move;
    move.motion = motion;
    move.from = at;
    move.to = to;
    move.feed = q.feed;
    move.spindle_on = q.spindle_on && spindle;
    steps.push_back({move, 0});
    at = to;
  };
  // A Z that is not yet known is taken as the R plane: the cycle begins there.
  double begin_z = std::isnan(q.begin_z) ? q.r : q.begin_z;
  if (std::isnan(at.z) || at.z < q.r) go(Motion::rapid, {at.x, at.y, q.r});
  double clear = q.back_to_r ? q.r : std::max(begin_z, q.r);
  double x = q.hole.x;
  double y = q.hole.y;
  for (int turn = 0; turn < q.repeats; ++turn) {
    if (turn > 0) {
      x += q.dx;
      y += q.dy;
    }
    if (at.x != x || at.y != y || std::isnan(at.x) || std::isnan(at.y))
      go(Motion::rapid, {x, y, at.z});
    if (at.z != q.r) go(Motion::rapid, {x, y, q.r});
    Position bottom{x, y, q.z};
    switch (q.code) {
      case 83: {
        double depth = q.r;
        while (depth > q.z) {
          double next = std::max(q.z, depth - q.peck);
          if (depth != q.r) go(Motion::rapid, {x, y, depth + q.clearance});
          go(Motion::line, {x, y, next});
          depth = next;
          go(Motion::rapid, {x, y, q.r});
        }
        break;
      }
      case 73: {
        // Chip breaking: each peck backs off a little and goes on from there.
        double depth = q.r;
        while (depth > q.z) {
          double next = std::max(q.z, depth - q.peck);
          go(Motion::line, {x, y, next});
          depth = next;
          if (depth > q.z) go(Motion::rapid, {x, y, depth + q.clearance});
        }
        go(Motion::rapid, {x, y, q.r});
        break;
      }
      case 84:
      case 85:
      case 89:
        go(Motion::line, bottom);
        if (q.code == 89) steps.back().pause = q.pause;
        go(Motion::line, {x, y, q.r});
        break;
      case 86:
        go(Motion::line, bottom);
        steps.back().pause = q.pause;
        go(Motion::rapid, {x, y, q.r}, false);
        break;
      default:  // 81, 82
        go(Motion::line, bottom);
        if (q.code == 82) steps.back().pause = q.pause;
        go(Motion::rapid, {x, y, q.r});
        break;
    }
    if (clear != at.z) go(Motion::rapid, {x, y, clear});
  }
  return steps;
}

}  // namespace wux::readback

namespace wux::readback {

namespace {
// The cycle's code for a finding: "G81". In two steps: g++ 12 at -O3 warns falsely (-Wrestrict).
std::string cycle_name(int cycle) {
  std::string name(1, 'G');
  name += std::to_string(cycle);
  return name;
}
}  // namespace

// A line in a canned cycle: its words (R, Z, P, Q kept from line to line, L for this line) and
// the moves the cycle makes, the first on the line itself and the others queued after it.
bool MotionMoves::cycle_moves(const LineWords& sorted, const ModalState& current,
                              ModalState& next) {
  CycleRequest q;
  if (!cycle_request(sorted, current, next, q) || !cycle_words(sorted, next, q)) return false;
  std::vector<CycleStep> steps;
  const Word* distance = sorted.given('@');
  const Word* angle = sorted.given('^');
  if (next.incremental && (distance || angle) && q.repeats > 1) {
    // Polar coordinates in G91: each repeat adds @ and ^ to the distance and angle of the hole
    // before, about the program's zero, so the holes go round (the first is q.hole already).
    CycleRequest one = q;
    one.repeats = 1;
    one.dx = one.dy = 0;
    double radius = std::hypot(q.hole.x - next.origin.x, q.hole.y - next.origin.y);
    double turn = std::atan2(q.hole.y - next.origin.y, q.hole.x - next.origin.x);
    for (int n = 0; n < q.repeats; ++n) {
      if (n > 0) {
        radius += distance ? distance->value : 0;
        turn += (angle ? angle->value : 0) * std::numbers::pi / 180;
        one.start = steps.back().move.to;
        one.hole = {next.origin.x + radius * std::cos(turn),
                    next.origin.y + radius * std::sin(turn), q.z};
      }
      std::vector<CycleStep> more = expand_cycle(one);
      steps.insert(steps.end(), more.begin(), more.end());
    }
  } else {
    steps = expand_cycle(q);
  }
  hand_out(steps, next);
  return true;
}

// The cycle's R, Z, P and Q as they carry over, and its hole, R plane and bottom.
bool MotionMoves::cycle_request(const LineWords& sorted, const ModalState& current,
                                ModalState& next, CycleRequest& q) {
  auto given = [&](char letter) { return sorted.given(letter); };
  auto keep = [&](char letter, double& kept) {
    if (const Word* w = given(letter)) kept = w->value;
  };
  // R, Z, P and Q carry over only while the same cycle goes on from the line before; a cycle begun
  // anew (after G80, another motion or another cycle) gives them again.
  if (current.cycle != next.cycle) {
    next.cycle_r = next.cycle_z = next.cycle_p = next.cycle_q = kNotGiven;
    next.cycle_begin_z = current.position.z;
  }
  keep('R', next.cycle_r);
  keep('Z', next.cycle_z);
  keep('P', next.cycle_p);
  keep('Q', next.cycle_q);
  std::string code = cycle_name(next.cycle);
  if (std::isnan(next.cycle_r))
    return result_.refuse(Rule::cycle_without_r, code + " needs R, the plane it starts from");
  if (std::isnan(next.cycle_z))
    return result_.refuse(Rule::cycle_without_r, code + " needs Z, the bottom of the hole");
  q.code = next.cycle;
  q.start = current.position;
  q.begin_z = next.cycle_begin_z;
  q.back_to_r = next.cycle_back_to_r;
  q.feed = next.feed;
  q.spindle_on = next.spindle_on;
  q.clearance = next.millimetres ? 0.01 * kMillimetresPerInch : 0.01;
  if (next.incremental) {
    if (std::isnan(q.begin_z)) {
      return result_.refuse(Rule::cycle_without_r,
                            code + " in G91 with no known height to start from");
    }
    // R counts from the height where the cycle began, on every line of it.
    q.r = q.begin_z + next.cycle_r;
    q.z = q.r + next.cycle_z;
    q.dx = given('X') ? given('X')->value : 0;
    q.dy = given('Y') ? given('Y')->value : 0;
    q.hole = {q.start.x + q.dx, q.start.y + q.dy, q.z};
  } else {
    // R and Z from the program's origin, as X and Y are.
    q.r = next.cycle_r + next.origin.z;
    q.z = next.cycle_z + next.origin.z;
    q.hole = {given('X') ? given('X')->value + next.origin.x : q.start.x,
              given('Y') ? given('Y')->value + next.origin.y : q.start.y, q.z};
  }
  if (q.r < q.z) {
    return result_.refuse(Rule::cycle_without_r,
                          code + ": the R plane lies below Z, the bottom of the hole");
  }
  // A cycle begun where Z was not known begins at R (expand_cycle); so its later lines count.
  if (std::isnan(next.cycle_begin_z)) next.cycle_begin_z = q.r;
  return true;
}

// What each cycle needs: its pause, the spindle, its peck, its repeats, within a bound of moves,
// and a feed.
bool MotionMoves::cycle_words(const LineWords& sorted, const ModalState& next, CycleRequest& q) {
  std::string code = cycle_name(next.cycle);
  // The cycle's row says which of the words it reads it also needs: they carry over from the
  // lines before, so the table cannot ask them of the line itself.
  const GCode* row = find_g_code(profile_, next.cycle * 10);
  Letters reads = row ? row->reads : 0;
  // G82 and G89 pause at the bottom, G86 before the spindle stops there: they read P.
  if (holds(reads, 'P')) {
    if (std::isnan(next.cycle_p))
      return result_.refuse(Rule::cycle_without_pause, code + " needs P, the pause at the bottom");
    if (next.cycle_p < 0) return result_.refuse(Rule::negative_pause, "negative pause in " + code);
    q.pause = next.cycle_p;
  }
  if ((next.cycle == 84 || next.cycle == 86) && !next.spindle_on) {
    return result_.refuse(Rule::cycle_without_spindle,
                          code + " needs the spindle turning (M3 or M4 first)");
  }
  double pecks = 1;
  // G73 and G83 peck by Q.
  if (holds(reads, 'Q')) {
    if (!(next.cycle_q > 0)) {
      return result_.refuse(Rule::cycle_without_peck,
                            code + " needs Q, the depth of a peck, above zero");
    }
    q.peck = next.cycle_q;
    pecks = std::ceil((q.r - q.z) / q.peck);
  }
  if (const Word* l = sorted.given('L')) {
    if (l->value < 1 || l->value != std::floor(l->value))
      return result_.refuse(Rule::number_out_of_range,
                            "L, the repeats, must be a whole number from 1");
    q.repeats = static_cast<int>(std::min(l->value, 1e6));
  }
  constexpr double kMostCycleMoves = 100000;
  if (q.repeats * (pecks * 3 + 4) > kMostCycleMoves) {
    return result_.refuse(Rule::loop_bound, code + " would make more than " +
                                                std::to_string(static_cast<long>(kMostCycleMoves)) +
                                                " moves on one line");
  }
  return feed_for(sorted, next, next.cycle * 10);
}

// The cycle's moves as the line's: the first on the line, the others queued after it.
void MotionMoves::hand_out(const std::vector<CycleStep>& steps, ModalState& next) {
  for (std::size_t n = 0; n < steps.size(); ++n) {
    ReadLine& target = n == 0 ? result_.line : result_.queued.emplace_back();
    target.number = result_.number;
    target.has_command = true;
    target.move = steps[n].move;
    target.move->feed_mode = next.feed_mode;
    target.move->spindle_speed = next.spindle_speed;
    target.dwell_seconds += steps[n].pause;
  }
  if (!steps.empty()) next.position = steps.back().move.to;
}

}  // namespace wux::readback
