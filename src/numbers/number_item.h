// The number item: one number as the console and the files write it (blanks inside ignored, sign,
// digits with one point, E or D exponent, type marks, &H and &O whole numbers), read from a text
// or one character at a time, and its conversion to the nearest single-precision value.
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

// The characters of one item, taken one at a time, for an item that is never held whole (an
// item of a file may be as long as the file).
class NumberChars {
 public:
  // The next character, or -1 where the item ends.
  virtual int peek() = 0;
  // Moves past the character that peek showed.
  virtual void next() = 0;

 protected:
  ~NumberChars() = default;
};

// Reads the number that starts at the characters' position, as the text form does, in memory of
// a fixed size however long the number is. The characters are left after the number and the
// blanks ignored after it; end is 0.
NumberItem read_number_item(NumberChars& chars);

}  // namespace wux
