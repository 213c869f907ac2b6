// Number text: how a single-precision value becomes the characters that the screen and the
// files show. plain_number is the ordinary form (sign position, digits, one trailing blank);
// picture_number lays a value out through a "#.###"-style picture. Both round the exact value of
// the float, halves away from zero, by whole-number arithmetic on its binary form.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wux {

// Room for the longest plain_number text (" -1.234567E+07 " and the like).
inline constexpr std::size_t kPlainNumberCapacity = 16;

// Room for the longest picture_number text through a picture of picture_size characters: the
// "%" mark, up to four positions beyond the picture and an exponent.
constexpr std::size_t picture_number_capacity(std::size_t picture_size) {
  return picture_size + 8;
}

// Write the text at `out`, which has room for the capacity above, and return its length. Values
// that are not finite never reach number text (the arithmetic that makes one stops the run).
std::size_t write_plain_number(float value, char* out);
// picture: "#" characters with exactly one "." among them ("#.###", "##.###", "#.#").
std::size_t write_picture_number(float value, std::string_view picture, char* out);

// The same texts as strings, for callers that keep them.
std::string plain_number(float value);
std::string picture_number(float value, std::string_view picture);

}  // namespace wux
