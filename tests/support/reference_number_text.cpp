#include "support/reference_number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace wux_test::reference {

namespace {

// Only this many significant digits of the exact value take part in any rounding.
constexpr int kConsideredDigits = 16;

// The digit whose place value is 10^place ('0' outside the held digits).
char digit_at(const Decimal& d, int place) {
  const int index = d.point - 1 - place;
  return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
}

// The digits from place `high` down to place `low`, zeros included.
std::string digits_between(const Decimal& d, int high, int low) {
  std::string out;
  for (int place = high; place >= low; --place) out += digit_at(d, place);
  return out;
}

void drop_trailing_zeros(Decimal& d) {
  const auto last = d.digits.find_last_not_of('0');
  d.digits.resize(last == std::string::npos ? 0 : last + 1);
  if (d.digits.empty()) d.point = 0;
}

// Multiplies a string of decimal digits (most significant first) by a small factor.
void multiply(std::string& digits, int factor) {
  int carry = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    const int product = (*it - '0') * factor + carry;
    *it = static_cast<char>('0' + product % 10);
    carry = product / 10;
  }
  for (; carry > 0; carry /= 10) digits.insert(digits.begin(), static_cast<char>('0' + carry % 10));
}

// |value| = mantissa x 2^k with a whole mantissa below 2^24.
void split(float value, std::uint32_t& mantissa, int& k) {
  int exponent = 0;
  const float fraction = std::frexp(std::fabs(value), &exponent);
  mantissa = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
  k = exponent - 24;
}

// The whole number's digits and the point: for k >= 0 the number is m x 2^k, for k < 0 it is
// m x 5^-k shifted -k places to the right of the point.
Decimal cut_and_trim(std::string digits, int k) {
  Decimal d;
  d.point = static_cast<int>(digits.size()) + std::min(k, 0);
  d.digits = std::move(digits);
  if (d.digits.size() > kConsideredDigits) d.digits.resize(kConsideredDigits);
  drop_trailing_zeros(d);
  return d;
}

// Keeps the digits whose place value is 10^place or more; a next digit of 5 or more adds one
// unit in the last kept place, so halves go away from zero.
Decimal round_at(Decimal d, int place) {
  const int keep = d.point - place;
  if (keep >= static_cast<int>(d.digits.size())) return d;
  if (keep < 0) return {};
  const bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) {
    int i = keep - 1;
    for (; i >= 0 && d.digits[i] == '9'; --i) d.digits[i] = '0';
    if (i >= 0) {
      ++d.digits[i];
    } else {
      d.digits.insert(d.digits.begin(), '1');
      ++d.point;
    }
  }
  drop_trailing_zeros(d);
  return d;
}

Decimal round_to_significant(const Decimal& d, int count) { return round_at(d, d.point - count); }

std::string two_digit_exponent(int x) {
  const int size = std::abs(x);
  std::string out = x < 0 ? "E-" : "E+";
  out += static_cast<char>('0' + size / 10 % 10);
  out += static_cast<char>('0' + size % 10);
  return out;
}

// The picture layout for `before` positions ahead of the point: padding, sign, integer digits
// (a "0" when there are none and a position is free), point, decimals. When the sign and digits
// need more than `before` positions they are written without padding.
std::string lay_out(int before, bool negative, const std::string& integer,
                    const std::string& decimals) {
  const int need = static_cast<int>(integer.size()) + (negative ? 1 : 0);
  const bool leading_zero = integer.empty() && need < before;
  std::string out;
  if (need <= before) out.assign(before - need - (leading_zero ? 1 : 0), ' ');
  if (negative) out += '-';
  out += integer;
  if (leading_zero) out += '0';
  out += '.';
  out += decimals;
  return out;
}

}  // namespace

Decimal exact_decimal_by_digit_strings(float value) {
  if (value == 0) return {};
  std::uint32_t mantissa = 0;
  int k = 0;
  split(value, mantissa, k);
  std::string digits = std::to_string(mantissa);
  for (int i = 0; i < std::abs(k); ++i) multiply(digits, k > 0 ? 2 : 5);
  return cut_and_trim(std::move(digits), k);
}

Decimal exact_decimal(float value) {
  if (value == 0) return {};
  std::uint32_t mantissa = 0;
  int k = 0;
  split(value, mantissa, k);
  // The same whole number, m x 2^k or m x 5^-k, in limbs of nine decimal digits (least
  // significant first), multiplied by 2^30 or 5^13 at a time.
  constexpr std::uint32_t kLimb = 1000000000;
  std::vector<std::uint32_t> limbs{mantissa % kLimb, mantissa / kLimb};
  auto multiply_limbs = [&limbs](std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs) {
      const std::uint64_t product = limb * factor + carry;
      limb = static_cast<std::uint32_t>(product % kLimb);
      carry = product / kLimb;
    }
    for (; carry > 0; carry /= kLimb) limbs.push_back(static_cast<std::uint32_t>(carry % kLimb));
  };
  const int base = k > 0 ? 2 : 5;
  const int step = k > 0 ? 30 : 13;
  for (int left = std::abs(k); left > 0; left -= step) {
    std::uint64_t factor = 1;
    for (int i = 0; i < std::min(left, step); ++i) factor *= base;
    multiply_limbs(factor);
  }
  while (limbs.size() > 1 && limbs.back() == 0) limbs.pop_back();
  std::string digits = std::to_string(limbs.back());
  for (auto it = limbs.rbegin() + 1; it != limbs.rend(); ++it) {
    const std::string part = std::to_string(*it);
    digits.append(9 - part.size(), '0');
    digits += part;
  }
  return cut_and_trim(std::move(digits), k);
}

std::string plain_number(float value) {
  const Decimal d = round_to_significant(exact_decimal(value), 7);
  if (d.digits.empty()) return " 0 ";
  std::string out = value < 0 ? "-" : " ";
  const int n = static_cast<int>(d.digits.size());
  const int e = d.point - n;  // magnitude = digits x 10^e
  if (e >= -7 && d.point <= 7) {
    if (e >= 0) {
      out += d.digits + std::string(e, '0');
    } else if (d.point <= 0) {
      out += '.';
      out.append(-d.point, '0');
      out += d.digits;
    } else {
      out.append(d.digits, 0, d.point);
      out += '.';
      out.append(d.digits, d.point);
    }
  } else {
    out += d.digits[0];
    if (n > 1) {
      out += '.';
      out.append(d.digits, 1);
    }
    out += two_digit_exponent(d.point - 1);
  }
  return out + " ";
}

std::string picture_number(float value, std::string_view picture) {
  const int before = static_cast<int>(std::min(picture.find('.'), picture.size()));
  const int after = std::max(static_cast<int>(picture.size()) - before - 1, 0);
  const bool negative = value < 0;  // negative zero is not negative
  const Decimal exact = exact_decimal(value);

  const Decimal rounded = round_at(exact, -after);
  const std::string integer = digits_between(rounded, rounded.point - 1, 0);
  const std::string decimals = digits_between(rounded, -1, -after);
  const int overflow = static_cast<int>(integer.size()) + (negative ? 1 : 0) - before;
  if (overflow <= 0) return lay_out(before, negative, integer, decimals);
  std::string out = "%";
  if (overflow <= 4) return out += lay_out(before, negative, integer, decimals);

  // Too wide even with the mark: exponent form, one position kept for the sign.
  int mantissa_digits = std::max(before - 1, 0);
  if (mantissa_digits + after == 0) mantissa_digits = 1;
  const Decimal scaled = round_to_significant(exact, mantissa_digits + after);
  const int top = scaled.point - 1;
  out += lay_out(before, negative, digits_between(scaled, top, top - mantissa_digits + 1),
                 digits_between(scaled, top - mantissa_digits,
                                top - mantissa_digits - after + 1));
  return out += two_digit_exponent(scaled.point - mantissa_digits);
}

}  // namespace wux_test::reference
