// Storing a computed value: every expression is worked out in long double and rounded once to
// single precision when it is stored or written. A result beyond the single-precision range
// stops the run with "Overflow" when it is stored.
#pragma once

#include <cmath>
#include <source_location>

#include "error_table/error_stop.h"

namespace wux {

using ext = long double;

// The value rounded once to single precision. Beyond the single-precision range it becomes an
// infinity of its sign: a look-ahead may compare it, but storing it stops the run.
inline float rounded_single(ext value) {
  return static_cast<float>(value);
}

// The value rounded once to single precision, as it is stored; beyond the range the run stops
// with "Overflow" at the caller's place.
inline float to_single(ext value, std::source_location where = std::source_location::current()) {
  float stored = rounded_single(value);
  if (!std::isfinite(stored)) stop_with_error(Error::overflow, where);
  return stored;
}

}  // namespace wux
