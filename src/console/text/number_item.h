// The number item: the text of one number as the console and the files take it (blanks inside
// ignored, sign, digits with one point, E or D exponent, type marks, &H and &O whole numbers) and
// its conversion to the nearest single-precision value.
#pragma once

#include <cstddef>
#include <string_view>

namespace wux {

enum class NumberStatus {
  good,
  overflow,       // the magnitude lies beyond the single-precision range
  type_mismatch,  // a type mark whose condition the number breaks
};

struct NumberItem {
  // The value; 0 for text without digits and after an overflow. With a type mismatch it is still
  // the value of the number as if the mark were absent.
  float value = 0.0f;
  NumberStatus status = NumberStatus::good;
  // Index just after the number's last character (its type mark included); blanks that follow
  // the number are not taken. Where no number stands it is the index after the leading blanks.
  std::size_t end = 0;
};

// Reads the number that starts at text[start].
//
// Blanks, tabs and line feeds before the number are skipped; from its first character on,
// blanks, tabs, line feeds and carriage returns are ignored wherever they stand, before a type
// mark too ("1 2" is 12, "- 5" is -5, "5 %" is 5 with the mark). Only the first 18 significant
// digits make the value, later digits before the point only scale it. A mantissa that is zero
// (or absent) gives +0 whatever its sign and exponent, as does an underflow to zero.
//
// "&H" (hexadecimal) and "&O" or "&" (octal) take a whole number; a sign may stand before the
// "&". A value up to &HFFFF is read as a signed 16-bit number (&H8000 to &HFFFF are -32768 to
// -1); anything above &HFFFF is an overflow.
//
// Type marks: "!" and "#" change nothing; "%" needs a whole value from -32768 to 32767; "&" a
// number written without point and exponent. Overflow is found before a mark's condition.
NumberItem read_number_item(std::string_view text, std::size_t start = 0);

}  // namespace wux
