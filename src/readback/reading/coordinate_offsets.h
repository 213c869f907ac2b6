// Where the program's zero stands: each coordinate system's zero (G10, the parameter file), the
// system in effect (G54 to G59.3), the shift of G92 and G52 (G92.1 to G92.3), and the points of
// G28 and G30 (G28.1, G30.1); what a line sets joins them only when it takes effect.
#pragma once

#include <array>
#include <map>

#include "readback/reading/line_result.h"
#include "readback/reading/modal_state.h"

namespace wux::readback {

struct LineWords;

// The coordinate system whose zero a G10 L2 or L20 moves by its P: P1 to P9 for G54 to G59.3,
// P0 the one in effect; -1 for another form of G10 or a P that names none.
int g10_system(double l, double p, int in_effect);

class CoordinateOffsets {
 public:
  explicit CoordinateOffsets(LineResult& result) : result_(result) {}

  // The parameter file's coordinate systems (#5221 on, 20 apart), the one in effect (#5220),
  // and the points of G28 (#5161) and G30 (#5181), as the machine starts with them.
  void set_parameters(const std::map<int, double>& parameters, ModalState& state);

  // A new line: nothing of it set yet.
  void begin_line() {
    zero_set_ = -1;
    store_set_ = -1;
  }
  // What the line set, now that it takes effect.
  void commit() {
    if (zero_set_ >= 0) system_zeros_[static_cast<std::size_t>(zero_set_)] = new_zero_;
    if (store_set_ >= 0) stored_points_[static_cast<std::size_t>(store_set_)] = new_point_;
  }

  // The zero of a coordinate system (0 to 8), as the line being read has it.
  const Position& system_zero(int system) const {
    return system == zero_set_ ? new_zero_ : system_zeros_[static_cast<std::size_t>(system)];
  }
  // The program's zero: that of the coordinate system in effect, moved by G92 or G52.
  void place_origin(ModalState& state) const;
  // Where G28 (or G30, `second`) goes.
  const Position& stored_point(bool second) const { return stored_points_[second ? 1 : 0]; }
  // G28.1, G30.1: the point `at` becomes the one G28 or G30 goes to.
  void store_point(bool second, const Position& at);

  // G92.1 and G92.2 drop the shift, G92.3 brings it back.
  void shift_codes(const LineWords& sorted, ModalState& next) const;
  // G92: the point `at` where the tool stands takes the coordinates given; G52: the program's
  // zero goes to the point given in the coordinate system in effect.
  void set_shift(const LineWords& sorted, const Position& at, ModalState& next) const;
  // G10; false when it is refused.
  bool set_offsets(const LineWords& sorted, const Position& at, const ModalState& next);

 private:
  LineResult& result_;
  // Each coordinate system's zero, as G10 L2 or L20 set it on the lines that took effect, and
  // the one the current line's G10 sets, which joins them when the line does.
  std::array<Position, 9> system_zeros_{};
  int zero_set_ = -1;  // the system of new_zero_; -1 when the line sets none
  Position new_zero_{};
  std::array<Position, 2> stored_points_{};  // where G28 and G30 go (G28.1, G30.1 set them)
  int store_set_ = -1;  // the point the line's G28.1 or G30.1 sets; -1 when it sets none
  Position new_point_{};
};

}  // namespace wux::readback
