// Redirected standard input at the scale of a real fault: a line far longer than the memory the
// run may take is cut at 255 characters as it is read, and the run goes on with the next line.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include "support/run_harness.h"

namespace wux_test {
namespace {

TEST(RedirectedInput, AHugeLineIsCutWithinAMemoryLimit) {
  RunDir dir;
  dir.write_parameters();
  // 64 MB of blanks behind the menu choice, in a run held to 48 MB of address space (a
  // sanitizer's shadow memory would not fit such a limit; there the line alone is checked).
  const std::size_t blanks = std::size_t{64} << 20;
  PipedRun run(dir, [] {
#ifndef WUX_SANITIZED
    struct rlimit memory {48u << 20, 48u << 20};
    ::setrlimit(RLIMIT_AS, &memory);
#endif
  });
  ASSERT_TRUE(run.type(answers({"PART1"})));
  ASSERT_TRUE(run.wait_for("CHOOSE 0-9? "));
  const std::string chunk(1 << 20, ' ');
  ASSERT_TRUE(run.type("8"));
  for (std::size_t sent = 0; sent < blanks; sent += chunk.size()) ASSERT_TRUE(run.type(chunk));
  ASSERT_TRUE(run.type("\n1.5,2\n0\n"));
  RunResult r = run.finish();
  EXPECT_EQ(r.exit_status, 0) << r.screen;
  EXPECT_TRUE(contains(r.screen, "LINES WRITTEN TO PART1.TXT")) << r.screen;
  EXPECT_TRUE(contains(dir.read("PART1.TXT"), "G01 X1.500 Y 2.000 F10\r\n"));
}

}  // namespace
}  // namespace wux_test
