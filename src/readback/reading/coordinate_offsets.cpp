/*
 * Keeps the zeros of nine coordinate systems and works out the program's origin as the zero of the
 * system in effect plus a shift. set_parameters loads the zeros and two stored points from
 * numbered parameters. After that, shift_codes and set_shift change the shift in the modal state
 * they are given, while store_point and set_offsets only note a new point or zero in members of
 * their own, leaving the loaded tables as they are.
 */
#include "readback/reading/coordinate_offsets.h"

#include <cmath>
#include <string>

#include "readback/reading/word_checks.h"

namespace wux::readback {

using lexing::whole;

// Gives the system's index from 0, so P1 is 0 and P9 is 8, and P0 gives in_effect unchanged. The
// result is -1 for another L or a P that is not a whole number from 0 to 9; the negated range test
// also turns away NaN.
int g10_system(double l, double p, int in_effect) {
  if ((l != 2 && l != 20) || !(p >= 0 && p <= 9) || !whole(p)) return -1;
  return p == 0 ? in_effect : static_cast<int>(p) - 1;
}

void CoordinateOffsets::set_parameters(const std::map<int, double>& parameters,
                                       ModalState& state) {
  auto stored = [&](int number) {
    auto found = parameters.find(number);
    return found == parameters.end() ? 0.0 : found->second;
  };
  auto point = [&](int first) {
    return Position{stored(first), stored(first + 1), stored(first + 2)};
  };
  // Each system's X, Y and Z lie in three successive parameters, 20 apart from system to system:
  // index 0 starts at 5221, index 8 at 5381. A parameter not in the map counts as 0.
  for (int system = 0; system < 9; ++system)
    system_zeros_[static_cast<std::size_t>(system)] = point(5221 + 20 * system);
  double chosen = stored(5220);
  // Any other value leaves state.system as it was.
  if (chosen >= 1 && chosen <= 9 && whole(chosen)) state.system = static_cast<int>(chosen) - 1;
  stored_points_ = {point(5161), point(5181)};
  // Must come last, since it reads both the zeros and the system set above.
  place_origin(state);
}

// The origin is derived, so it has to be placed again whenever the system, its zero or the shift
// changes.
void CoordinateOffsets::place_origin(ModalState& state) const {
  const Position& zero = system_zero(state.system);
  state.origin = {zero.x + state.shift.x, zero.y + state.shift.y, zero.z + state.shift.z};
}

void CoordinateOffsets::store_point(bool second, const Position& at) {
  store_set_ = second ? 1 : 0;
  new_point_ = {known(at.x), known(at.y), known(at.z)};
}

void CoordinateOffsets::shift_codes(const LineWords& sorted, ModalState& next) const {
  if (sorted.has(GAction::clear_origin) || sorted.has(GAction::drop_origin)) {
    // The shift is saved before it is zeroed below, so that restore_origin can bring it back;
    // clear_origin saves a zero shift instead.
    if (sorted.has(GAction::drop_origin)) next.saved_shift = next.shift;
    else next.saved_shift = {};
    next.shift = {};
    place_origin(next);
  } else if (sorted.has(GAction::restore_origin)) {
    next.shift = next.saved_shift;
    place_origin(next);
  }
}

void CoordinateOffsets::set_shift(const LineWords& sorted, const Position& at,
                                  ModalState& next) const {
  bool local = sorted.has(GAction::local_origin);
  const Position& zero = system_zero(next.system);
  auto set = [&](char letter, double position, double system_zero, double& shift) {
    const Word* w = sorted.given(letter);
    if (!w) return;
    if (local) {
      shift = w->value;
    } else {
      // Chosen so that the tool's position reads as the word's value: at 50 with a system zero of
      // 10, X5 gives a shift of 35, an origin of 45 and a reading of 5. An axis whose position is
      // unknown gets no shift.
      shift = std::isnan(position) ? 0 : position - system_zero - w->value;
    }
  };
  set('X', at.x, zero.x, next.shift.x);
  set('Y', at.y, zero.y, next.shift.y);
  set('Z', at.z, zero.z, next.shift.z);
  next.saved_shift = next.shift;
}

// G10: with L2 or L20 the zero of a coordinate system (P1 to P9 for G54 to G59.3, P0 the one in
// effect): at the point given (L2), or where the tool stands taking the coordinates given (L20).
// L0, L1, L10 and L11 set the tool table, which does not move the path.
bool CoordinateOffsets::set_offsets(const LineWords& sorted, const Position& at,
                                    const ModalState& next) {
  const Word* l = sorted.given('L');
  const Word* p = sorted.given('P');
  // The range is tested before the cast, and -1 stands for a missing, fractional or out-of-range
  // L.
  int form = l && whole(l->value) && l->value >= 0 && l->value <= 20 ? static_cast<int>(l->value)
                                                                     : -1;
  if (form != 0 && form != 1 && form != 2 && form != 10 && form != 11 && form != 20)
    return result_.refuse(Rule::code_misused, "G10 needs L0, L1, L2, L10, L11 or L20");
  if (form != 2 && form != 20) {
    if (form != 0 && (!p || p->value < 1 || !whole(p->value)))
      return result_.refuse(Rule::code_misused, "G10 L" + std::to_string(form) +
                                                    " needs P, a tool number from 1");
    return true;
  }
  if (!p || p->value < 0 || p->value > 9 || !whole(p->value)) {
    return result_.refuse(Rule::code_misused,
                          "G10 L" + std::to_string(form) +
                              " needs P, the coordinate system: 1 to 9, or 0 for the one in "
                              "effect");
  }
  int system = g10_system(l->value, p->value, next.system);
  // Starts from the system's present zero, so an axis the line does not name keeps its value.
  new_zero_ = system_zero(system);
  zero_set_ = system;
  Position& zero = new_zero_;
  auto set = [&](char letter, double position, double shift, double& axis_zero) {
    const Word* w = sorted.given(letter);
    if (!w) return;
    if (form == 2) {
      axis_zero = w->value;
    } else {
      // Solved for the zero with the shift left alone: at 50 with a shift of 35, X5 gives 10.
      axis_zero = std::isnan(position) ? 0 : position - shift - w->value;
    }
  };
  set('X', at.x, next.shift.x, zero.x);
  set('Y', at.y, next.shift.y, zero.y);
  set('Z', at.z, next.shift.z, zero.z);
  return true;
}

}  // namespace wux::readback
