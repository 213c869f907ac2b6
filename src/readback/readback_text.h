// How the read-back commands write numbers and times: fixed decimals without trailing zeros,
// a duration in hours and minutes or minutes and seconds, and the strings and numbers of JSON.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wux::readback {

// A plain decimal number: an optional sign, digits with at most one point, at least one digit
// ("-.5", "12", "+3."); no exponent, no hex, no "inf" or "nan".
bool plain_decimal(std::string_view text);

// The digits with at most one point at the start of text ("6.35", ".25", "0." of "0.5.1"): how
// many characters they take, and whether they hold a digit.
struct DecimalRun {
  std::size_t length = 0;
  bool digit = false;
};
DecimalRun decimal_run(std::string_view text);

// value with at most places decimals, trailing zeros dropped ("1.25", "-0.1", "3").
std::string decimal_text(double value, int places = 4);

// A duration such as "1 h 02 min", "3 min 12 s" or "45 s", rounded once to its last unit (119.5
// minutes is "2 h 00 min"); "more than 10000 h" beyond that, "?" for no time at all (NaN, < 0).
std::string duration_text(double seconds);

// text as a JSON string with its quotes: control characters as \u escapes, and each byte that
// is not part of well-formed UTF-8 as U+FFFD, so that any file name or message gives valid JSON.
std::string json_string(std::string_view text);

// value as a JSON number, shortest form that reads back the same; null when it is not finite.
std::string json_number(double value);

}  // namespace wux::readback
