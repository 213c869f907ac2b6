// Number text against the exact decimal value: plain_number is its rounding to seven digits laid
// out in fixed or exponent form, and reads back as the same float wherever those digits are all
// the value has; picture_number is the exact value rounded half away from zero to the picture's
// places, laid out in the picture (with "%" when it does not fit).
// Input: four bytes of a float's bits (any finite float), then one byte choosing the picture.
#include <cstring>

#include "numbers/number_item.h"
#include "numbers/number_text.h"
#include "fuzz_support.h"

namespace {

using namespace wux_fuzz;

std::string two_digit_exponent(int x) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%c%02d", x < 0 ? '-' : '+', std::abs(x));
  return buf;
}

std::string expected_plain(float value) {
  if (value == 0) return " 0 ";
  const std::string sign = value < 0 ? "-" : " ";
  Decimal d = round_digits(exact_decimal(value), 7);
  const int n = static_cast<int>(d.digits.size());
  const int e = d.exponent;
  std::string body;
  if (e >= -7 && n + e <= 7) {
    if (e >= 0) {
      body = d.digits + std::string(static_cast<std::size_t>(e), '0');
    } else if (n + e <= 0) {
      body = "." + std::string(static_cast<std::size_t>(-(n + e)), '0') + d.digits;
    } else {
      body = d.digits.substr(0, static_cast<std::size_t>(n + e)) + "." +
             d.digits.substr(static_cast<std::size_t>(n + e));
    }
  } else {
    body = d.digits.substr(0, 1);
    if (n > 1) body += "." + d.digits.substr(1);
    body += "E" + two_digit_exponent(n + e - 1);
  }
  return sign + body + " ";
}

// Step 4 of the picture layout: padding, sign, integer digits, point, decimals.
std::string laid_out(int before, bool negative, const std::string& integer, const std::string& decimals) {
  const int i = static_cast<int>(integer.size());
  const int need = i + (negative ? 1 : 0);
  int pad = before - need;
  if (i == 0 && need < before) --pad;
  std::string s(static_cast<std::size_t>(pad > 0 ? pad : 0), ' ');
  if (negative) s += '-';
  s += i > 0 ? integer : (need < before ? "0" : "");
  return s + "." + decimals;
}

std::string expected_picture(float value, int before, int places) {
  const bool negative = value < 0;
  const Decimal exact = exact_decimal(value);
  const Decimal rounded = round_places(exact, places);
  const std::string integer = integer_text(rounded);
  const int need = static_cast<int>(integer.size()) + (negative ? 1 : 0);
  if (need <= before) return laid_out(before, negative, integer, fraction_digits(rounded, places));
  if (need - before <= 4) {
    return "%" + std::string(negative ? "-" : "") + integer + "." + fraction_digits(rounded, places);
  }
  int m = before - 1 > 0 ? before - 1 : 0;
  if (m + places == 0) m = 1;
  Decimal r = round_digits(exact, m + places);
  std::string p = r.digits + std::string(static_cast<std::size_t>(m + places) - r.digits.size(), '0');
  const int q = static_cast<int>(r.digits.size()) + r.exponent;  // digits before the point
  return "%" + laid_out(before, negative, p.substr(0, static_cast<std::size_t>(m)),
                        p.substr(static_cast<std::size_t>(m))) +
         "E" + two_digit_exponent(q - m);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  std::uint32_t bits = 0;
  std::memcpy(&bits, data, 4);
  float value = 0;
  std::memcpy(&value, &bits, 4);
  if (!std::isfinite(value)) return 0;
  const std::uint8_t choice = size > 4 ? data[4] : 0;

  const std::string plain = wux::plain_number(value);
  check(plain == expected_plain(value), "plain_number",
        float_text(value) + ": \"" + plain + "\", expected \"" + expected_plain(value) + "\"");
  if (exact_decimal(value).digits.size() <= 7) {
    // The text holds every digit of the value: it reads back as the same float (zero as +0).
    const float back = wux::read_number_item(plain).value;
    const float want = value == 0 ? 0.0f : value;
    check(std::memcmp(&back, &want, 4) == 0, "plain_number reads back", float_text(value) + ": \"" + plain + "\"");
  }

  // The pictures WUX uses and their near kin: one to three positions before the point, one to
  // three after.
  const int before = 1 + choice % 3;
  const int places = 1 + (choice / 3) % 3;
  const std::string picture = std::string(static_cast<std::size_t>(before), '#') + "." +
                              std::string(static_cast<std::size_t>(places), '#');
  const std::string shown = wux::picture_number(value, picture);
  const std::string want = expected_picture(value, before, places);
  check(shown == want, "picture_number",
        float_text(value) + " through \"" + picture + "\": \"" + shown + "\", expected \"" + want + "\"");
  return 0;
}
