#include "numbers/number_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <utility>

namespace wux {

namespace {

__extension__ typedef unsigned __int128 u128;

// Only this many significant digits of the exact value take part in any rounding: a result that
// keeps more has the later digits cut off, not rounded.
constexpr int kConsideredDigits = 16;

constexpr std::array<std::uint64_t, 20> kTen = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t power = 1;
  for (auto& p : powers) p = std::exchange(power, power * 10);
  return powers;
}();

// 5^n for n up to 82 in three 64-bit limbs, least significant first.
using Wide = std::array<std::uint64_t, 3>;
constexpr int kWidestFive = 82;
constexpr std::array<Wide, kWidestFive + 1> kFive = [] {
  std::array<Wide, kWidestFive + 1> powers{};
  Wide power{1, 0, 0};
  for (auto& p : powers) {
    p = power;
    std::uint64_t carry = 0;
    for (auto& limb : power) {
      const u128 product = static_cast<u128>(limb) * 5 + carry;
      limb = static_cast<std::uint64_t>(product);
      carry = static_cast<std::uint64_t>(product >> 64);
    }
  }
  return powers;
}();
// Below 5^28 a power of five fits one limb.
constexpr int kNarrowFives = 28;

u128 five_to(int n) { return static_cast<u128>(kFive[n][1]) << 64 | kFive[n][0]; }

// |value| = mantissa x 2^exponent with a whole mantissa below 2^24.
struct Binary {
  std::uint32_t mantissa;
  int exponent;
};

Binary binary_of(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t stored_exponent = bits >> 23 & 0xff;
  const std::uint32_t fraction = bits & 0x7fffff;
  if (stored_exponent == 0) return {fraction, -149};
  if (stored_exponent == 0xff) return {0xffffff, 104};  // not finite: the largest finite value
  return {fraction | 0x800000, static_cast<int>(stored_exponent) - 150};
}

// The whole part of a quotient, and whether the rest is at least half of the divisor.
struct Quotient {
  std::uint64_t whole;
  bool half_or_more;
};

// `scaled` / 2^shift.
Quotient shift_down(u128 scaled, int shift) {
  if (shift > 127) return {0, false};  // scaled stays below 2^88
  return {static_cast<std::uint64_t>(scaled >> shift), (scaled >> (shift - 1) & 1) != 0};
}

// mantissa x 5^fives / 2^shift, for the powers of five beyond one limb.
Quotient shift_down_wide(std::uint32_t mantissa, int fives, int shift) {
  std::array<std::uint64_t, 5> product{};  // the top limb stays 0
  std::uint64_t carry = 0;
  for (int i = 0; i < 3; ++i) {
    const u128 part = static_cast<u128>(kFive[fives][i]) * mantissa + carry;
    product[i] = static_cast<std::uint64_t>(part);
    carry = static_cast<std::uint64_t>(part >> 64);
  }
  product[3] = carry;
  if (shift > 256) return {0, false};
  auto bits_from = [&product](int at) {
    const int limb = at / 64, offset = at % 64;
    if (offset == 0) return product[limb];
    return product[limb] >> offset | product[limb + 1] << (64 - offset);
  };
  const int half_bit = shift - 1;
  return {shift == 256 ? 0 : bits_from(shift), (product[half_bit / 64] >> half_bit % 64 & 1) != 0};
}

// |value| / 10^place for a value m x 2^e: m x 2^(e - place) x 5^-place, worked out exactly. The
// callers keep the whole part below 10^18.
Quotient divide(Binary b, int place) {
  const int twos = b.exponent - place;
  if (place <= 0) {
    const int fives = -place;
    if (fives >= kNarrowFives) return shift_down_wide(b.mantissa, fives, -twos);
    const u128 scaled = static_cast<u128>(b.mantissa) * kFive[fives][0];
    if (twos >= 0) return {static_cast<std::uint64_t>(scaled << twos), false};
    return shift_down(scaled, -twos);
  }
  const u128 divisor = five_to(place);
  if (twos >= 0) {
    const u128 dividend = static_cast<u128>(b.mantissa) << twos;
    if (dividend >> 64 == 0 && place < kNarrowFives) {
      const auto narrow = static_cast<std::uint64_t>(dividend), d = kFive[place][0];
      return {narrow / d, narrow % d >= d - narrow % d};
    }
    const u128 rest = dividend % divisor;
    return {static_cast<std::uint64_t>(dividend / divisor), rest >= divisor - rest};
  }
  // The divisor 5^place x 2^-twos; beyond 2^100 it is more than twice any mantissa.
  const int shift = -twos;
  if (shift + static_cast<int>(std::bit_width(kFive[place][1])) + 64 > 100) return {0, false};
  const u128 shifted = divisor << shift;
  const u128 rest = b.mantissa % shifted;
  return {static_cast<std::uint64_t>(b.mantissa / shifted), rest >= shifted - rest};
}

// The magnitude whole x 10^place.
struct Digits {
  std::uint64_t whole;
  int place;
};

// The count of digits before the point, P (10^(P-1) <= |value| < 10^P), is this or one more:
// 10^(estimate-1) <= 2^top <= |value| < 2^(top+1) < 10^(estimate+1).
int estimated_point(Binary b) {
  const int top = static_cast<int>(std::bit_width(b.mantissa)) + b.exponent - 1;
  return ((top * 78913) >> 18) + 1;  // floor(top x log10 2) + 1
}

// The first `count` significant digits of a non-zero magnitude, cut off (count up to 17), and
// what follows them.
struct Cut {
  Quotient digits;
  int place;
};

Cut cut_to_significant(Binary b, int count) {
  int place = estimated_point(b) - count;
  const Quotient q = divide(b, place);
  if (q.whole < kTen[count]) return {q, place};
  // One digit too many: the last one alone decides whether the rest reaches the half.
  return {{q.whole / 10, q.whole % 10 >= 5}, place + 1};
}

// A non-zero magnitude rounded to `count` significant digits (count at least 1).
Digits round_to_significant(Binary b, int count) {
  if (count >= kConsideredDigits) {
    const Cut cut = cut_to_significant(b, kConsideredDigits);
    return {cut.digits.whole, cut.place};
  }
  const Cut cut = cut_to_significant(b, count);
  const std::uint64_t whole = cut.digits.whole + (cut.digits.half_or_more ? 1 : 0);
  if (whole == kTen[count]) return {kTen[count - 1], cut.place + 1};  // 9.99... carried to 10
  return {whole, cut.place};
}

// A magnitude rounded to `decimals` places after the point.
Digits round_to_decimals(Binary b, int decimals) {
  if (b.mantissa == 0) return {0, -decimals};
  if (estimated_point(b) + decimals <= 17) {  // the whole part stays below 10^18
    const Quotient q = divide(b, -decimals);
    if (q.whole < kTen[kConsideredDigits - 1]) {
      return {q.whole + (q.half_or_more ? 1 : 0), -decimals};
    }
    int extra = 0;  // the digits past the sixteenth, cut off
    while (q.whole >= kTen[kConsideredDigits + extra]) ++extra;
    return {q.whole / kTen[extra], extra - decimals};
  }
  const Cut cut = cut_to_significant(b, kConsideredDigits);
  return {cut.digits.whole, cut.place};
}

// "00" to "99", for writing two digits at a time.
constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int i = 0; i < 100; ++i) {
    pairs[2 * i] = static_cast<char>('0' + i / 10);
    pairs[2 * i + 1] = static_cast<char>('0' + i % 10);
  }
  return pairs;
}();

// The count of decimal digits of a whole number (0 for zero).
int digit_count(std::uint64_t whole) {
  const int guess = static_cast<int>(std::bit_width(whole)) * 1233 >> 12;  // x log10 2
  return guess + (whole >= kTen[guess] ? 1 : 0);
}

// Digits before the point of a rounded magnitude (0 below 1 and for zero).
int point_of(Digits d) { return d.whole == 0 ? 0 : digit_count(d.whole) + d.place; }

// whole / 10^count, the small counts of the pictures in use by constants.
std::uint64_t drop_digits(std::uint64_t whole, int count) {
  switch (count) {
    case 0: return whole;
    case 1: return whole / 10;
    case 2: return whole / 100;
    case 3: return whole / 1000;
    default: return count < static_cast<int>(kTen.size()) ? whole / kTen[count] : 0;
  }
}

// Writes the digits of a rounded magnitude from place value 10^high down, `count` of them,
// zeros included.
[[gnu::always_inline]] inline char* write_places(char* out, Digits d, int high, int count) {
  char* end = out + count;
  const int low = high - count + 1;
  const int zeros = std::clamp(d.place - low, 0, count);  // places below the last digit
  end -= zeros;
  std::fill_n(end, zeros, '0');
  if (end == out) return out + count;
  std::uint64_t rest = drop_digits(d.whole, low + zeros - d.place);
  for (; end - out >= 2; rest /= 100) {
    end -= 2;
    end[0] = kDigitPairs[rest % 100 * 2];
    end[1] = kDigitPairs[rest % 100 * 2 + 1];
  }
  if (end != out) *out = static_cast<char>('0' + rest % 10);
  return out + count;
}

char* write_exponent(char* out, int x) {
  const int size = x < 0 ? -x : x;
  *out++ = 'E';
  *out++ = x < 0 ? '-' : '+';
  *out++ = static_cast<char>('0' + size / 10 % 10);
  *out++ = static_cast<char>('0' + size % 10);
  return out;
}

// The picture layout for `before` positions ahead of the point: padding, sign, `integer` digits
// from place `high` down (a "0" when there are none and a position is free), point, `decimals`
// digits on down. When the sign and digits need more than `before` positions they are written
// without padding.
char* lay_out(char* out, int before, bool negative, Digits d, int high, int integer,
              int decimals) {
  const int need = integer + (negative ? 1 : 0);
  const bool leading_zero = integer == 0 && need < before;
  if (need <= before) out = std::fill_n(out, before - need - (leading_zero ? 1 : 0), ' ');
  if (negative) *out++ = '-';
  out = write_places(out, d, high, integer);
  if (leading_zero) *out++ = '0';
  *out++ = '.';
  return write_places(out, d, high - integer, decimals);
}

}  // namespace

std::size_t write_plain_number(float value, char* out) {
  const Binary b = binary_of(value);
  char* end = out;
  *end++ = value < 0 ? '-' : ' ';
  if (b.mantissa == 0) {
    *end++ = '0';
    *end++ = ' ';
    return end - out;
  }
  Digits d = round_to_significant(b, 7);
  for (const int zeros : {4, 2, 1}) {  // the trailing zeros dropped: at most six
    if (d.whole % kTen[zeros] == 0) {
      d.whole /= kTen[zeros];
      d.place += zeros;
    }
  }
  const int n = digit_count(d.whole), e = d.place, point = n + e;  // magnitude = digits x 10^e
  if (e >= -7 && point <= 7) {
    if (e >= 0) {
      end = write_places(end, d, point - 1, point);
    } else if (point <= 0) {
      *end++ = '.';
      end = write_places(end, d, -1, -e);
    } else {
      end = write_places(end, d, point - 1, point);
      *end++ = '.';
      end = write_places(end, d, -1, -e);
    }
  } else {
    end = write_places(end, d, point - 1, 1);
    if (n > 1) {
      *end++ = '.';
      end = write_places(end, d, point - 2, n - 1);
    }
    end = write_exponent(end, point - 1);
  }
  *end++ = ' ';
  return end - out;
}

std::size_t write_picture_number(float value, std::string_view picture, char* out) {
  int before = 0;
  while (before < static_cast<int>(picture.size()) && picture[before] != '.') ++before;
  const int after = std::max(static_cast<int>(picture.size()) - before - 1, 0);
  const bool negative = value < 0;  // negative zero is not negative
  const Binary b = binary_of(value);

  const Digits rounded = round_to_decimals(b, after);
  const int integer = std::max(point_of(rounded), 0);
  const int overflow = integer + (negative ? 1 : 0) - before;
  char* end = out;
  if (overflow > 0) *end++ = '%';
  if (overflow <= 4) {
    return lay_out(end, before, negative, rounded, integer - 1, integer, after) - out;
  }

  // Too wide even with the mark: exponent form, one position kept for the sign.
  int mantissa_digits = std::max(before - 1, 0);
  if (mantissa_digits + after == 0) mantissa_digits = 1;
  const Digits scaled = round_to_significant(b, mantissa_digits + after);
  const int point = point_of(scaled);
  end = lay_out(end, before, negative, scaled, point - 1, mantissa_digits, after);
  return write_exponent(end, point - mantissa_digits) - out;
}

std::string plain_number(float value) {
  char text[kPlainNumberCapacity];
  return std::string(text, write_plain_number(value, text));
}

std::string picture_number(float value, std::string_view picture) {
  std::string text(picture_number_capacity(picture.size()), ' ');
  text.resize(write_picture_number(value, picture, text.data()));
  return text;
}

}  // namespace wux
