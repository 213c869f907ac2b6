#include "console/text/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace wux {

namespace {

// A non-negative decimal: magnitude = 0.digits x 10^point. The digits carry no leading and no
// trailing zero; zero has no digits.
struct Decimal {
  std::string digits;
  int point = 0;

  bool is_zero() const { return digits.empty(); }
  // The digit whose place value is 10^place ('0' outside the held digits).
  char digit_at(int place) const {
    const int index = point - 1 - place;
    return index >= 0 && index < static_cast<int>(digits.size()) ? digits[index] : '0';
  }
  // The digits from place `high` down to place `low`, zeros included.
  std::string digits_between(int high, int low) const {
    std::string out;
    for (int place = high; place >= low; --place) out += digit_at(place);
    return out;
  }
};

// Only this many significant digits of the exact value take part in any rounding.
constexpr int kConsideredDigits = 16;

void drop_trailing_zeros(Decimal& d) {
  const auto last = d.digits.find_last_not_of('0');
  d.digits.resize(last == std::string::npos ? 0 : last + 1);
  if (d.is_zero()) d.point = 0;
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

// The exact decimal expansion of |value|, cut to its first 16 significant digits. A float is
// m x 2^k with a whole m below 2^24: for k >= 0 that is m doubled k times, for k < 0 it is
// m x 5^-k shifted -k places to the right of the point.
Decimal exact_decimal(float value) {
  Decimal d;
  if (value == 0) return d;
  int exponent = 0;
  const float fraction = std::frexp(std::fabs(value), &exponent);
  const auto mantissa = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
  const int k = exponent - 24;
  d.digits = std::to_string(mantissa);
  for (int i = 0; i < std::abs(k); ++i) multiply(d.digits, k > 0 ? 2 : 5);
  d.point = static_cast<int>(d.digits.size()) + std::min(k, 0);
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

std::string plain_number(float value) {
  const Decimal d = round_to_significant(exact_decimal(value), 7);
  if (d.is_zero()) return " 0 ";
  std::string out = value < 0 ? "-" : " ";
  const int n = static_cast<int>(d.digits.size());
  const int e = d.point - n;  // magnitude = digits x 10^e
  if (e >= -7 && d.point <= 7) {
    if (e >= 0) {
      out += d.digits + std::string(e, '0');
    } else if (d.point <= 0) {
      out += "." + std::string(-d.point, '0') + d.digits;
    } else {
      out += d.digits.substr(0, d.point) + "." + d.digits.substr(d.point);
    }
  } else {
    out += d.digits[0];
    if (n > 1) out += "." + d.digits.substr(1);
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
  const std::string integer = rounded.digits_between(rounded.point - 1, 0);
  const std::string decimals = rounded.digits_between(-1, -after);
  const int overflow = static_cast<int>(integer.size()) + (negative ? 1 : 0) - before;
  if (overflow <= 0) return lay_out(before, negative, integer, decimals);
  if (overflow <= 4) return "%" + lay_out(before, negative, integer, decimals);

  // Too wide even with the mark: exponent form, one position kept for the sign.
  int mantissa_digits = std::max(before - 1, 0);
  if (mantissa_digits + after == 0) mantissa_digits = 1;
  const Decimal scaled = round_to_significant(exact, mantissa_digits + after);
  const int top = scaled.point - 1;
  return "%" +
         lay_out(before, negative, scaled.digits_between(top, top - mantissa_digits + 1),
                 scaled.digits_between(top - mantissa_digits, top - mantissa_digits - after + 1)) +
         two_digit_exponent(scaled.point - mantissa_digits);
}

}  // namespace wux
