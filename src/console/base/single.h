// Storing a computed value: every expression is worked out in long double and rounded once to
// single precision when it is stored or written. A result beyond the single-precision range
// stops the run with "Overflow".
#pragma once

#include <cmath>
#include <source_location>

#include "console/base/error_stop.h"

namespace wux {

using ext = long double;

inline float to_single(ext value, std::source_location where = std::source_location::current()) {
  float stored = static_cast<float>(value);
  if (!std::isfinite(stored)) stop_with_error(Error::overflow, where);
  return stored;
}

}  // namespace wux
