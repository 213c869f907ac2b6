#include "numbers/number_text.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace wux {
namespace {

struct PlainCase {
  float value;
  const char* text;
};

TEST(PlainNumber, WorkedExamples) {
  const PlainCase cases[] = {
      {2.4f, " 2.4 "},
      {0.5f, " .5 "},
      {-0.125f, "-.125 "},
      {10.0f, " 10 "},
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {1.5f, " 1.5 "},
      {-0.05f, "-.05 "},
      {1.0f / 3.0f, " .3333333 "},
      {2.0f / 3.0f, " .6666667 "},
      {1000000.0f, " 1000000 "},
      {1234567.0f, " 1234567 "},
      {12345678.0f, " 1.234568E+07 "},
      {10000000.0f, " 1E+07 "},
      {9999999.6f, " 1E+07 "},
      {123456.75f, " 123456.8 "},
      {1234567.5f, " 1234568 "},
      {0.01f, " .01 "},
      {0.0000001f, " .0000001 "},
      {0.00000012f, " 1.2E-07 "},
      {0.00000001f, " 1E-08 "},
      {0.0001234567f, " 1.234567E-04 "},
      {3.4E38f, " 3.4E+38 "},
  };
  for (const auto& c : cases) EXPECT_EQ(plain_number(c.value), c.text) << c.value;
}

TEST(PlainNumber, RoundsTheExactValueAndCarries) {
  const PlainCase cases[] = {
      {1.0005f, " 1.0005 "},          // held as 1.00049996..., seven digits keep the 5
      {-123456.75f, "-123456.8 "},    // exact half away from zero, negative too
      {1.9999999f, " 2 "},            // 1.99999988... carries through every 9
      {129.99999f, " 130 "},          // 129.99998474...
      {0.029999999f, " .03 "},        // .029999999329...
      {99999992.0f, " 9.999999E+07 "},
      {100000000.0f, " 1E+08 "},
      {-12345678.0f, "-1.234568E+07 "},
      {1234.5f, " 1234.5 "},
      {0.00000005f, " 5E-08 "},
      {-0.0000001f, "-.0000001 "},
  };
  for (const auto& c : cases) EXPECT_EQ(plain_number(c.value), c.text) << c.value;
}

TEST(PlainNumber, ExtremesOfTheSingleRange) {
  EXPECT_EQ(plain_number(std::numeric_limits<float>::max()), " 3.402823E+38 ");
  EXPECT_EQ(plain_number(-std::numeric_limits<float>::max()), "-3.402823E+38 ");
  EXPECT_EQ(plain_number(std::numeric_limits<float>::min()), " 1.175494E-38 ");
  EXPECT_EQ(plain_number(std::numeric_limits<float>::denorm_min()), " 1.401298E-45 ");
}

struct PictureCase {
  float value;
  const char* one_three;  // "#.###"
  const char* two_three;  // "##.###"
  const char* one_one;    // "#.#"
};

TEST(PictureNumber, WorkedExamples) {
  const PictureCase cases[] = {
      {0.5f, "0.500", " 0.500", "0.5"},
      {-0.5f, "-.500", "-0.500", "-.5"},
      {0.0f, "0.000", " 0.000", "0.0"},
      {-0.0f, "0.000", " 0.000", "0.0"},
      {0.125f, "0.125", " 0.125", "0.1"},
      {-0.125f, "-.125", "-0.125", "-.1"},
      {0.0625f, "0.063", " 0.063", "0.1"},
      {-0.0625f, "-.063", "-0.063", "-.1"},
      {0.25f, "0.250", " 0.250", "0.3"},
      {0.35f, "0.350", " 0.350", "0.3"},
      {0.15f, "0.150", " 0.150", "0.2"},
      {-0.05f, "-.050", "-0.050", "-.1"},
      {0.0004f, "0.000", " 0.000", "0.0"},
      {-0.0004f, "-.000", "-0.000", "-.0"},
      {1.25f, "1.250", " 1.250", "1.3"},
      {-1.25f, "%-1.250", "-1.250", "%-1.3"},
      {2.4f, "2.400", " 2.400", "2.4"},
      {3.14159f, "3.142", " 3.142", "3.1"},
      {9.9994f, "9.999", " 9.999", "%10.0"},
      {9.9996f, "%10.000", "10.000", "%10.0"},
      {-9.99f, "%-9.990", "-9.990", "%-10.0"},
      {12.5f, "%12.500", "12.500", "%12.5"},
      {-12.5f, "%-12.500", "%-12.500", "%-12.5"},
      {99.9996f, "%100.000", "%100.000", "%100.0"},
      {123456.0f, "%0.123E+06", "%123456.000", "%0.1E+06"},
      {-12345.0f, "%-.123E+05", "%-12345.000", "%-.1E+05"},
      {1E10f, "%0.100E+11", "% 1.000E+10", "%0.1E+11"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(picture_number(c.value, "#.###"), c.one_three) << c.value;
    EXPECT_EQ(picture_number(c.value, "##.###"), c.two_three) << c.value;
    EXPECT_EQ(picture_number(c.value, "#.#"), c.one_one) << c.value;
  }
}

struct OtherPictureCase {
  const char* picture;
  float value;
  const char* text;
};

TEST(PictureNumber, RoundsTheExactValueNotThePlainText) {
  const OtherPictureCase cases[] = {
      {"#.###", 1.0005f, "1.000"},      // 1.00049996... stays below the half
      {"#.###", 1.0625f, "1.063"},      // exact half away from zero
      {"#.###", -0.9996f, "%-1.000"},   // the carry makes an integer digit
      {"##.###", -9.9996f, "%-10.000"},
      {"##.###", 99.9994f, "99.999"},
      {"#.###", 0.0005f, "0.001"},      // 0.000500000023...: just above the half
      {"#.###", 0.00049f, "0.000"},
  };
  for (const auto& c : cases) EXPECT_EQ(picture_number(c.value, c.picture), c.text) << c.value;
}

TEST(PictureNumber, MarkedAndExponentForms) {
  const OtherPictureCase cases[] = {
      // Up to four positions beyond the picture: the fixed form with the mark.
      {"#.###", 12345.0f, "%12345.000"},
      {"#.###", -1234.0f, "%-1234.000"},
      {"##.###", 123456.0f, "%123456.000"},
      // Five or more: exponent form. One "#" before the point leaves no mantissa digit.
      {"#.###", 123456.0f, "%0.123E+06"},
      {"#.###", -12345.0f, "%-.123E+05"},
      {"#.###", 999999.0f, "%0.100E+07"},   // rounding the mantissa carries into the exponent
      {"#.###", 123500.0f, "%0.124E+06"},   // exact half of the mantissa's last digit
      // Two "#" give one mantissa digit with the sign position ahead of it.
      {"##.###", 1E10f, "% 1.000E+10"},
      {"##.###", -1E10f, "%-1.000E+10"},
      {"##.###", 1234567.0f, "% 1.235E+06"},
      {"###.##", 12345678.0f, "% 12.35E+06"},
      // No decimals and one "#": the mantissa still gets a digit.
      {"#.", 123456.0f, "%1.E+05"},
      {"#.", 7.0f, "7."},
      {"#.", -7.0f, "%-7."},
      // No "#" before the point.
      {".##", 0.5f, ".50"},
      {".##", -0.5f, "%-.50"},
      {".##", 12345.0f, "%.12E+05"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(picture_number(c.value, c.picture), c.text) << c.picture << " " << c.value;
  }
}

TEST(PictureNumber, OnlySixteenSignificantDigitsCount) {
  // 2.4 is held as 2.400000095367431640625: the 17th digit (6) takes no part in rounding.
  EXPECT_EQ(picture_number(2.4f, "#.###############"), "2.400000095367431");
  EXPECT_EQ(picture_number(2.4f, "#.################"), "2.4000000953674310");
  EXPECT_EQ(picture_number(0.1f, "#.##################"), "0.100000001490116100");
}

TEST(PictureNumber, WidePicturesPadOnTheLeft) {
  EXPECT_EQ(picture_number(1234567.0f, "##########.##"), "   1234567.00");
  EXPECT_EQ(picture_number(-0.5f, "####.#"), "  -0.5");
  EXPECT_EQ(picture_number(0.0f, "####.#"), "   0.0");
}

}  // namespace
}  // namespace wux
