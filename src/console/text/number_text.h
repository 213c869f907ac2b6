// Number text: how a single-precision value becomes the characters that the screen and the
// files show. plain_number is the ordinary form (sign position, digits, one trailing blank);
// picture_number lays a value out through a "#.###"-style picture. Both work on the exact
// decimal value of the float, halves away from zero.
#pragma once

#include <string>
#include <string_view>

namespace wux {

std::string plain_number(float value);

// picture: "#" characters with exactly one "." among them ("#.###", "##.###", "#.#").
std::string picture_number(float value, std::string_view picture);

}  // namespace wux
