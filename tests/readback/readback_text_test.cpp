// The numbers as the reading side reads them from settings and comments: a run of digits with at
// most one point, and a plain decimal, which is such a run after an optional sign and nothing else.
#include <gtest/gtest.h>

#include <string_view>

#include "readback/readback_text.h"

namespace wux_test {
namespace {

TEST(ReadbackText, DecimalRunsAndPlainDecimals) {
  struct Case {
    std::string_view text;
    std::size_t run;  // the run's length
    bool digit;       // the run holds a digit
    bool plain;       // the whole text is a plain decimal
  };
  const Case cases[] = {
      {"6.35", 4, true, true}, {".25", 3, true, true},    {"0.", 2, true, true},
      {"12", 2, true, true},   {"0.5.1", 3, true, false}, {".", 1, false, false},
      {"", 0, false, false},   {"1/4", 1, true, false},   {"3 mm", 1, true, false},
      {"1e3", 1, true, false}, {"-.5", 0, false, true},   {"+3.", 0, false, true},
      {"-", 0, false, false},  {"--1", 0, false, false},  {"inf", 0, false, false},
  };
  for (const Case& c : cases) {
    wux::readback::DecimalRun run = wux::readback::decimal_run(c.text);
    EXPECT_EQ(run.length, c.run) << c.text;
    EXPECT_EQ(run.digit, c.digit) << c.text;
    EXPECT_EQ(wux::readback::plain_decimal(c.text), c.plain) << c.text;
  }
}

}  // namespace
}  // namespace wux_test
