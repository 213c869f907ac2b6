// The error stop of an action run in this process: the error it stopped with, or none when it
// came back.
#pragma once

#include <functional>
#include <optional>

#include "error_table/error_stop.h"

namespace wux_test {

inline std::optional<wux::Error> error_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const wux::ErrorStop& stop) {
    return stop.error();
  }
  return std::nullopt;
}

}  // namespace wux_test
