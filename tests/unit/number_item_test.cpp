#include "numbers/number_item.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

namespace wux {

namespace {

struct ItemCase {
  std::string text;
  float value;
  NumberStatus status;
  std::size_t end;
};

void PrintTo(const ItemCase& c, std::ostream* os) {
  *os << '"' << c.text << '"';
}

constexpr NumberStatus good = NumberStatus::good;
constexpr NumberStatus overflow = NumberStatus::overflow;
constexpr NumberStatus mismatch = NumberStatus::type_mismatch;

class NumberItemSyntax : public testing::TestWithParam<ItemCase> {};

TEST_P(NumberItemSyntax, ValueStatusAndEnd) {
  const ItemCase& c = GetParam();
  NumberItem item = read_number_item(c.text);
  EXPECT_EQ(item.value, c.value);
  EXPECT_FALSE(std::signbit(item.value) && item.value == 0.0f) << "negative zero";
  EXPECT_EQ(item.status, c.status);
  EXPECT_EQ(item.end, c.end);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumberItemSyntax,
    testing::Values(
        // No digits: 0, and the end shows what was taken.
        ItemCase{"", 0.0f, good, 0}, ItemCase{"-", 0.0f, good, 1}, ItemCase{".", 0.0f, good, 1},
        ItemCase{"E5", 0.0f, good, 2}, ItemCase{"abc", 0.0f, good, 0},
        ItemCase{" \t\nabc", 0.0f, good, 3}, ItemCase{"\r5", 0.0f, good, 0},
        // Blanks inside are ignored; those after the number are not taken.
        ItemCase{"1 2", 12.0f, good, 3}, ItemCase{"- 5", -5.0f, good, 3},
        ItemCase{" +\t7\r\n5 ,", 75.0f, good, 7}, ItemCase{"1 E 2", 100.0f, good, 5},
        ItemCase{"12abc", 12.0f, good, 2}, ItemCase{"3 4 ", 34.0f, good, 3},
        // Points and exponents.
        ItemCase{"1.2.3", 1.2f, good, 3}, ItemCase{".25", 0.25f, good, 3},
        ItemCase{"1D2", 100.0f, good, 3}, ItemCase{"1d-2", 0.01f, good, 4},
        ItemCase{"2e+1", 20.0f, good, 4}, ItemCase{"3E", 3.0f, good, 2},
        ItemCase{"3E-", 3.0f, good, 3}, ItemCase{"-0", 0.0f, good, 2},
        ItemCase{"-0E99999", 0.0f, good, 8},
        // Type marks.
        ItemCase{"5!", 5.0f, good, 2}, ItemCase{"5#", 5.0f, good, 2},
        ItemCase{"5 %", 5.0f, good, 3}, ItemCase{"32767%", 32767.0f, good, 6},
        ItemCase{"-32768%", -32768.0f, good, 7}, ItemCase{"2.0%", 2.0f, good, 4},
        ItemCase{"3E2%", 300.0f, good, 4}, ItemCase{"32768%", 32768.0f, mismatch, 6},
        ItemCase{"-32769%", -32769.0f, mismatch, 7}, ItemCase{"2.5%", 2.5f, mismatch, 4},
        ItemCase{"7&", 7.0f, good, 2}, ItemCase{"1.5&", 1.5f, mismatch, 4},
        ItemCase{"1E1&", 10.0f, mismatch, 4}, ItemCase{"1E39%", 0.0f, overflow, 5},
        // Hexadecimal and octal whole numbers, signed 16 bits.
        ItemCase{"&HFFFF", -1.0f, good, 6}, ItemCase{"&hff", 255.0f, good, 4},
        ItemCase{"&H7FFF", 32767.0f, good, 6}, ItemCase{"&H8000", -32768.0f, good, 6},
        ItemCase{"&H0000FFFF", -1.0f, good, 10}, ItemCase{"&H10000", 0.0f, overflow, 7},
        ItemCase{"&O17", 15.0f, good, 4}, ItemCase{"&17", 15.0f, good, 3},
        ItemCase{"&O8", 0.0f, good, 2}, ItemCase{"&H", 0.0f, good, 2},
        ItemCase{"-&H10", -16.0f, good, 5}, ItemCase{"&HFFFF%", -1.0f, good, 7},
        ItemCase{"&HG", 0.0f, good, 2},
        // Range.
        ItemCase{"1E39", 0.0f, overflow, 4}, ItemCase{"-1E39", 0.0f, overflow, 5},
        ItemCase{"1E999999999999999999", 0.0f, overflow, 20}, ItemCase{"1E-50", 0.0f, good, 5},
        ItemCase{"-1E-50", 0.0f, good, 6}, ItemCase{"1E-999999999999999999", 0.0f, good, 21}));

// Conversion to the nearest float, straight from the decimal digits.
TEST(NumberItemValue, NearestFloatFromTheDecimalDigits) {
  const float one_up = std::nextafter(1.0f, 2.0f);
  struct {
    const char* text;
    float value;
  } cases[] = {
      {"0.1", 0.1f},
      {"3.4028235E38", FLT_MAX},
      // Just below the point where the rounding would go to infinity.
      {"3.40282356E38", FLT_MAX},
      {"1.4E-45", std::nextafter(0.0f, 1.0f)},
      {"1.17549435E-38", FLT_MIN},
      // Just above the halfway point between 1 and the next float: via double this would
      // round to the halfway point first and then down to 1.
      {"1.00000005960464478", one_up},
      // The same halfway region, but the digit that would tip it upward is the 19th
      // significant digit and takes no part in the value.
      {"1.0000000596046447754", 1.0f},
      // Leading zeros are not significant; digits past the 18th before the point only scale.
      {"0.000000000000000000001234", 1.234e-21f},
      {"0000000000000000000000012", 12.0f},
      {"123456789012345678999999", 1.23456789012345678e23f},
      {"-2.5", -2.5f},
  };
  for (const auto& c : cases) {
    NumberItem item = read_number_item(c.text);
    EXPECT_EQ(item.value, c.value) << c.text;
    EXPECT_EQ(item.status, NumberStatus::good) << c.text;
  }
  EXPECT_EQ(read_number_item("3.40282357E38").status, NumberStatus::overflow);
}

TEST(NumberItemValue, StartsWhereAsked) {
  NumberItem item = read_number_item("5, 7 ,", 2);
  EXPECT_EQ(item.value, 7.0f);
  EXPECT_EQ(item.end, 4u);
}

}  // namespace

}  // namespace wux
