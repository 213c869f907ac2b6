// Runs that start and quit at once: the header, the closing lines by end_position, the summary.
#include <gtest/gtest.h>

#include "support/run_harness.h"

namespace wux_test {
namespace {


TEST(Quit, EndPositionZeroWritesFiveLines) {
  RunDir dir;
  dir.write_parameters();
  RunResult r = dir.run(answers({"PART1", "0"}));
  EXPECT_EQ(r.exit_status, 0);
  std::string file = dir.read("PART1.TXT");
  std::string header = "(PART1.TXT)\r\n";
  ASSERT_EQ(file.substr(0, header.size()), header);
  EXPECT_EQ(file.substr(header.size() + 14), "M5\r\nG00 X0 Y0\r\nM30\r\n");
  EXPECT_NE(r.screen.find("\n         5  LINES WRITTEN TO PART1.TXT\n"), std::string::npos)
      << r.screen;
}

}  // namespace
}  // namespace wux_test
