// `wux --controller NAME`: at the end of a session the job is converted for that controller and
// written beside it, and one screen line more names the command; without the option the screen
// and the files are every byte as they were.
#include <gtest/gtest.h>

#include "support/command_run.h"
#include "support/run_harness.h"

namespace wux_test {
namespace {

// A circular pocket whose first circle ends 0.0005 in off its entry, and a horizontal cut.
const std::string kSession = answers({"PART1", "1", "2,1", "0", "1", "0", "-.25", ".125", ".125",
                                      "2", "0,0", "1", "0", ".05", "0"});

TEST(SessionConvert, TheJobConvertedBesideItAndALineMore) {
  RunDir plain, converting;
  plain.write_parameters();
  converting.write_parameters();
  CommandResult without = run_command(plain, {}, kSession);
  CommandResult with = run_command(converting, {"--controller", "grbl"}, kSession);
  ASSERT_EQ(without.exit_status, 0) << without.out;
  ASSERT_EQ(with.exit_status, 0) << with.out;
  const std::string line = "        FOR GRBL: wux convert --controller grbl PART1.TXT -o PART1.nc\n";
  EXPECT_EQ(with.out, without.out + line);
  EXPECT_EQ(names_in(plain), (std::vector<std::string>{"PART1.TXT", "WUXPARAM.PAR"}));
  EXPECT_EQ(names_in(converting),
            (std::vector<std::string>{"PART1.TXT", "PART1.nc", "WUXPARAM.PAR"}));
  EXPECT_EQ(converting.read("PART1.TXT"), plain.read("PART1.TXT"));
  // What it wrote is what the command writes, and GRBL takes it.
  CommandResult again = run_command(converting, {"convert", "--controller", "grbl", "PART1.TXT"});
  EXPECT_EQ(again.out, converting.read("PART1.nc"));
  CommandResult check = run_command(converting, {"check", "--controller", "grbl", "PART1.nc"});
  EXPECT_EQ(check.exit_status, 0) << check.out;
}

TEST(SessionConvert, AControllerNoProfileHasIsAWrongCommandLine) {
  RunDir dir;
  dir.write_parameters();
  CommandResult r = run_command(dir, {"--controller", "fanuc"}, kSession);
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_TRUE(contains(r.err, "wux: option '--controller' names no controller: 'fanuc'")) << r.err;
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"WUXPARAM.PAR"}));
}

}  // namespace
}  // namespace wux_test
