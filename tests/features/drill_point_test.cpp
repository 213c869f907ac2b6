// The drill point (main-menu choice 8) in memory: its dialogue, whose one prompt shows no
// question mark, not even when it is asked again, the eight lines it writes, and input that
// ends at its prompt.
#include <gtest/gtest.h>

#include "support/feature_session.h"

namespace wux_test {
namespace {

TEST(DrillPointInMemory, DialogueAskedAgainWithoutMarkThenEightLines) {
  MemoryHost host;
  SessionResult r = run_feature(host, kExampleParameters, {"8", "1", "-.25,3"});
  ASSERT_EQ(r.exit_status, 0) << r.screen;
  const std::string expected =
      session_file({"G01 Z .1 F10", "M5", "G01 X-.250 Y 3.000 F10", "M3", "G01 Z 0 F10",
                    "G01 Z-.050 F1", "G01 Z .1 F10", "M5"});
  EXPECT_EQ(host.contents(kOutputPath), expected);
  EXPECT_TRUE(contains(r.screen, kChosen +
                                     "\n"
                                     "         DRILL POINT\n"
                                     "         PUT A CENTER DRILL IN!!\n"
                                     "         SET DRILL TO SIT ON SURFACE\n"
                                     "         ENTER X,Y\n"
                                     "\n"
                                     "Redo from start\n"
                                     "         ENTER X,Y\n" +
                                     kMenuAgain))
      << r.screen;
  EXPECT_TRUE(contains(r.screen, summary_line(13))) << r.screen;
}

// The drill writes nothing until its point has been typed: input that ends at the prompt stops
// the run with the file holding its header alone.
TEST(DrillPointInMemory, InputEndingAtThePromptWritesNothingOfIt) {
  MemoryHost host;
  host.put(kParameterPath, kExampleParameters);
  SessionResult r = run_in_memory(host, answers({"PART1", "8"}));
  expect_report(r, "Input past end of file");
  // The report begins with a line end, right after the prompt.
  EXPECT_TRUE(contains(r.screen, "         SET DRILL TO SIT ON SURFACE\n"
                                 "         ENTER X,Y\n"
                                 "Input past end of file in module WUXV2"))
      << r.screen;
  EXPECT_EQ(host.contents(kOutputPath), crlf({"(PART1.TXT)", kMemoryDateLine}));
}

}  // namespace
}  // namespace wux_test
