// The reference number text: the first implementation of plain_number and picture_number, kept
// to check the integer arithmetic of numbers/number_text against. It works on the exact
// decimal expansion of a float held as a string of digits, as the text is defined.
#pragma once

#include <string>
#include <string_view>

namespace wux_test::reference {

// A non-negative decimal: magnitude = 0.digits x 10^point. The digits carry no leading and no
// trailing zero; zero has no digits.
struct Decimal {
  std::string digits;
  int point = 0;
  bool operator==(const Decimal&) const = default;
};

// The exact decimal expansion of |value| (finite), cut to its first 16 significant digits, worked
// out in base 10^9 limbs. exact_decimal_by_digit_strings is the first way, which multiplies a
// string of decimal digits once per power of two: the same digits, but 10 us for a tiny value.
Decimal exact_decimal(float value);
Decimal exact_decimal_by_digit_strings(float value);

std::string plain_number(float value);
std::string picture_number(float value, std::string_view picture);

}  // namespace wux_test::reference
