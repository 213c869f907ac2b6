// The shared motion blocks in memory, through drill points, which write nothing else: the
// retract, the approach to the start point and the plunge to the current depth, each a block of
// its own, with their numbers in the picture "#.###" however wide or small.
#include <gtest/gtest.h>

#include "support/feature_session.h"

namespace wux_test {
namespace {

TEST(MotionBlocksInMemory, RetractApproachPlungeRetractWithTheirPictures) {
  struct Case {
    std::string point, vertical;
    std::string approach, plunge;
  };
  const Case cases[] = {
      {"0,0", " .05 ", "G01 X0.000 Y 0.000 F10", "G01 Z-.050 F1"},
      // Too wide for the picture: the mark and all the digits.
      {"-1.5,12", " 12.5 ", "G01 X%-1.500 Y %12.000 F10", "G01 Z%-12.500 F1"},
      // A tiny negative value keeps its minus; 9.9996 rounds up to two digits; the negation of
      // an increment of 0 is no negative value.
      {"-.0004,9.9996", " 0 ", "G01 X-.000 Y %10.000 F10", "G01 Z0.000 F1"},
      // Too wide by more than four positions: the exponent form; a negative increment plunges
      // above the surface.
      {"123456,-12345", "-1 ", "G01 X%0.123E+06 Y %-.123E+05 F10", "G01 Z1.000 F1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point);
    MemoryHost host;
    SessionResult r =
        run_feature(host, tool_parameters(" .25 ", c.vertical, " 5 ", " .125 "), {"8", c.point});
    ASSERT_EQ(r.exit_status, 0) << r.screen;
    EXPECT_EQ(host.contents(kOutputPath),
              session_file({"G01 Z .1 F10", "M5", c.approach, "M3", "G01 Z 0 F10", c.plunge,
                            "G01 Z .1 F10", "M5"}));
    // The header, the retract, the approach, the plunge, the retract, and the closing blocks.
    EXPECT_EQ(host.write_sizes().size(), 1u + 4u + 2u);
  }
}

}  // namespace
}  // namespace wux_test
