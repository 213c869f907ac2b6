// How the read-back commands write numbers and times: fixed decimals without trailing zeros,
// and a duration in hours, minutes and seconds.
#pragma once

#include <string>

namespace wux::readback {

// value with at most places decimals, trailing zeros dropped ("1.25", "-0.1", "3").
std::string decimal_text(double value, int places = 4);

// A duration such as "1 h 02 min", "3 min 12 s" or "45 s".
std::string duration_text(double seconds);

}  // namespace wux::readback
