// The integer arithmetic of number text against the reference digit strings, on the edges of
// every rounding and on bit patterns drawn from the whole float range. The sweep over all 2^32
// patterns is tests/tools/number_sweep.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>

#include "numbers/number_text.h"
#include "support/number_text_cases.h"
#include "support/reference_number_text.h"

namespace wux_test {
namespace {

// Reports the first few differences of one form, with the bit pattern to reproduce them.
class Differences {
 public:
  void compare(std::string_view form, float value, const std::string& got,
               const std::string& expected) {
    if (got == expected) return;
    if (++count_ <= 10) {
      ADD_FAILURE() << form << " of " << value << " (bits 0x" << std::hex
                    << std::bit_cast<std::uint32_t>(value) << "): \"" << got << "\", reference \""
                    << expected << "\"";
    }
  }
  int count() const { return count_; }

 private:
  int count_ = 0;
};

void compare_all_forms(const std::vector<float>& values) {
  Differences differences;
  for (const float v : values) {
    differences.compare("plain_number", v, wux::plain_number(v), reference::plain_number(v));
    for (const std::string_view picture : kPictures) {
      differences.compare(picture, v, wux::picture_number(v, picture),
                          reference::picture_number(v, picture));
    }
  }
  EXPECT_EQ(differences.count(), 0) << "of " << values.size() << " values";
}

TEST(NumberTextAgainstReference, EdgesOfEveryRounding) { compare_all_forms(edge_floats()); }

TEST(NumberTextAgainstReference, BitPatternsFromTheWholeRange) {
  compare_all_forms(sampled_floats(100000, 11));
}

TEST(NumberTextAgainstReference, OtherPicturesOnTheEdges) {
  // Wide and narrow pictures, pictures without "#" on one side, and ones that keep more than
  // sixteen digits, where the later digits are cut off.
  const std::string_view pictures[] = {
      "#.", ".##", ".", "###.##", "##########.##", "#.###############", "#.##################",
      "####################.####", "#.######################################################"};
  Differences differences;
  std::vector<float> values = sampled_floats(5000, 12);
  const std::vector<float> edges = edge_floats();
  for (std::size_t i = 0; i < edges.size(); i += 3) values.push_back(edges[i]);
  for (const float v : values) {
    for (const std::string_view picture : pictures) {
      differences.compare(picture, v, wux::picture_number(v, picture),
                          reference::picture_number(v, picture));
    }
  }
  EXPECT_EQ(differences.count(), 0);
}

TEST(NumberTextAgainstReference, TheFastReferenceHasTheDigitsOfTheFirstOne) {
  std::vector<float> values = sampled_floats(4000, 13);
  for (const float v : edge_floats()) {
    if (values.size() < 8000) values.push_back(v);
  }
  for (const float v : values) {
    ASSERT_EQ(reference::exact_decimal(v), reference::exact_decimal_by_digit_strings(v))
        << v << " bits 0x" << std::hex << std::bit_cast<std::uint32_t>(v);
  }
}

TEST(NumberText, WritesIntoTheCallersBuffer) {
  // The longest texts fit the stated room.
  char text[wux::kPlainNumberCapacity];
  EXPECT_EQ(std::string(text, wux::write_plain_number(-1.2345678E-38f, text)), "-1.234568E-38 ");
  char picture_text[wux::picture_number_capacity(2)];
  EXPECT_EQ(std::string(picture_text, wux::write_picture_number(-123456.0f, "#.", picture_text)),
            "%-1.E+05");
}

}  // namespace
}  // namespace wux_test
