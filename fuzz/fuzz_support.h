// What the fuzz targets share: a check that stops the fuzzer with the failing input and a
// message, the exact decimal value of a float worked out digit by digit (the yardstick the
// number texts are held against), and a temporary directory for targets that need files.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace wux_fuzz {

// A wrong result is a finding like a crash: the fuzzer keeps the input that gave it.
inline void check(bool ok, const char* what, const std::string& details = "") {
  if (ok) return;
  std::fprintf(stderr, "fuzz check failed: %s\n%s\n", what, details.c_str());
  std::abort();
}

// A decimal magnitude: digits (no leading or trailing zeros; empty for zero) times 10^exponent.
struct Decimal {
  std::string digits;
  int exponent = 0;
};

// The exact decimal value of |value|, a finite float: m * 2^k as m * 5^-k * 10^k, or m * 2^k.
inline Decimal exact_decimal(float value) {
  Decimal d;
  value = std::fabs(value);
  if (value == 0) return d;
  int exp2 = 0;
  const float fraction = std::frexp(value, &exp2);  // value = fraction * 2^exp2
  std::uint32_t m = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
  int k = exp2 - 24;
  std::vector<int> little;  // decimal digits, least significant first
  for (; m > 0; m /= 10) little.push_back(static_cast<int>(m % 10));
  const int factor = k >= 0 ? 2 : 5;
  for (int i = 0; i < std::abs(k); ++i) {
    int carry = 0;
    for (int& digit : little) {
      int x = digit * factor + carry;
      digit = x % 10;
      carry = x / 10;
    }
    for (; carry > 0; carry /= 10) little.push_back(carry % 10);
  }
  d.exponent = k >= 0 ? 0 : k;
  std::size_t zeros = 0;
  while (zeros < little.size() && little[zeros] == 0) ++zeros;
  d.exponent += static_cast<int>(zeros);
  for (std::size_t i = little.size(); i > zeros; --i) d.digits += static_cast<char>('0' + little[i - 1]);
  return d;
}

// The number of digits before the point (0 below 1).
inline int integer_digits(const Decimal& d) {
  if (d.digits.empty()) return 0;
  int n = static_cast<int>(d.digits.size()) + d.exponent;
  return n > 0 ? n : 0;
}

// Keeps the first keep digits of d (keep may be 0 or below: then the first digit decides between
// nothing and one unit at that place); a next digit of 5 or more adds one unit to the last kept.
// Only the first 16 digits are looked at. Trailing zeros are dropped again.
inline Decimal round_digits(const Decimal& d, int keep) {
  if (d.digits.empty()) return d;
  const int size = static_cast<int>(d.digits.size());
  if (keep >= size) return d;
  bool up = keep < 16 && keep >= 0 && d.digits[static_cast<std::size_t>(keep)] >= '5';
  if (keep < 0) up = false;
  Decimal r;
  r.exponent = d.exponent + (size - keep);
  std::string kept = keep > 0 ? d.digits.substr(0, static_cast<std::size_t>(keep)) : "";
  if (up) {
    int i = static_cast<int>(kept.size()) - 1;
    for (; i >= 0 && kept[static_cast<std::size_t>(i)] == '9'; --i) kept[static_cast<std::size_t>(i)] = '0';
    if (i >= 0) {
      ++kept[static_cast<std::size_t>(i)];
    } else {
      kept.insert(kept.begin(), '1');
    }
  }
  while (!kept.empty() && kept.back() == '0') {
    kept.pop_back();
    ++r.exponent;
  }
  std::size_t lead = kept.find_first_not_of('0');
  r.digits = lead == std::string::npos ? "" : kept.substr(lead);
  if (r.digits.empty()) r.exponent = 0;
  return r;
}

// The decimal rounded to places digits after the point.
inline Decimal round_places(const Decimal& d, int places) {
  if (d.digits.empty()) return d;
  // The digit at 10^-places is digit number (size + exponent + places) of the digit string.
  return round_digits(d, static_cast<int>(d.digits.size()) + d.exponent + places);
}

// The digits at 10^-1 .. 10^-places of a decimal that has no digits beyond them.
inline std::string fraction_digits(const Decimal& d, int places) {
  std::string s;
  for (int p = 1; p <= places; ++p) {
    int index = static_cast<int>(d.digits.size()) + d.exponent + p - 1;  // into d.digits
    s += index >= 0 && index < static_cast<int>(d.digits.size())
             ? d.digits[static_cast<std::size_t>(index)]
             : '0';
  }
  return s;
}

// The integer digits of a decimal ("" below 1).
inline std::string integer_text(const Decimal& d) {
  const int n = integer_digits(d);
  std::string s;
  for (int i = 0; i < n; ++i) {
    s += i < static_cast<int>(d.digits.size()) ? d.digits[static_cast<std::size_t>(i)] : '0';
  }
  return s;
}

// A float for a message: its decimal value and its bits.
inline std::string float_text(float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.9g (%a)", static_cast<double>(v), static_cast<double>(v));
  return buf;
}

// A directory of its own under the system's temporary directory, made once per process.
inline std::filesystem::path fuzz_directory(const char* name) {
  std::string tmpl = (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
  if (!::mkdtemp(tmpl.data())) {
    std::perror("mkdtemp");
    std::abort();
  }
  return tmpl;
}

}  // namespace wux_fuzz
