// A file that WUX wrote, known by its header comments, and its numbers read as WUX meant them:
// the overflow mark ("X%12.500") dropped, the exponent form ("Y  2.5695E+07") written out. Only
// `wux convert` reads a file this way; `wux check` reads the bytes as the controllers do.
#pragma once

#include <string>
#include <string_view>

namespace wux::readback {

// The finest step of the numbers WUX writes through its pictures ("#.###"), in inches: the
// resolution its files are held to.
inline constexpr double kWuxResolutionInch = 0.001;

// Whether the text begins as WUX's files do: "(NAME.TXT)" on the first line and its date,
// "(MM-DD-YYYY)" in digits, on the second.
bool is_wux_file(std::string_view text);

// The text with every number outside the comments as WUX meant it: an overflow mark "%" before a
// number dropped, and a number in exponent form ("0.123E+07", "-7.500E+37") written out as the
// plain decimal of the same value, digit for digit. The lines stay one for one.
std::string wux_numbers_read(std::string_view text);

}  // namespace wux::readback
