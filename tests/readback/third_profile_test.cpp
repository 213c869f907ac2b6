// A third profile made of a table alone: GRBL 1.1h built with mist coolant (M7), its M codes
// written out here and nothing else, read through the GRBL reader and the checks as they are.
#include <gtest/gtest.h>

#include <array>
#include <sstream>
#include <string>
#include <vector>

#include "readback/checks/gcode_checks.h"
#include "readback/reading/grbl_reader.h"
#include "readback/rules/controller_profile.h"
#include "readback/rules/grbl_rules.h"

namespace wux_test {
namespace {

using namespace wux::readback;
using M = MGroup;
using MA = MAction;

// GRBL's M codes as a build with mist coolant has them: M7 runs on any machine.
constexpr std::array kMistMCodes = {
    MCode{0, M::stop, MA::pause},
    MCode{10, M::stop, MA::optional_pause},
    MCode{20, M::stop, MA::end},
    MCode{30, M::spindle, MA::spindle_clockwise},
    MCode{40, M::spindle, MA::spindle_counter_clockwise},
    MCode{50, M::spindle, MA::spindle_stop},
    MCode{60, M::tool_change, MA::tool_change, 0, 0, 0, {kGrblUnsupported, "tool change"}},
    MCode{70, M::coolant, MA::coolant_mist},
    MCode{80, M::coolant, MA::coolant_flood},
    MCode{90, M::coolant, MA::coolant_off},
    MCode{300, M::stop, MA::end_and_rewind},
};
constexpr CodeTable<MCode> kMistTable{kMistMCodes};

// The profile: GRBL's row with its own name and the table above.
ControllerProfile grbl_with_mist() {
  ControllerProfile profile = grbl_profile();
  profile.name = "grbl-mist";
  profile.m_codes = &kMistTable;
  return profile;
}

// What the reader and the checks find in the file, "LINE: TEXT [code]" each, on the machine of
// GRBL's default build.
std::vector<std::string> findings(const std::string& file, const ControllerProfile& profile) {
  std::istringstream in(file);
  GrblReader reader(in, GrblMachine{}, profile);
  GcodeChecks checks(profile);
  std::vector<Diagnostic> found;
  std::uint64_t last = 0;
  while (reader.next()) {
    checks.observe(reader.line(), reader.state(), found);
    last = reader.line().number;
  }
  checks.finish(last, found);
  std::vector<std::string> said;
  for (const Diagnostic& d : found)
    said.push_back(std::to_string(d.line) + ": " + d.text + " [" + d.code() + "]");
  return said;
}

TEST(ThirdProfile, ATableAloneMakesGrblWithMistCoolant) {
  const ControllerProfile mist = grbl_with_mist();
  const std::string with_mist = "G21\nM3 S1000\nM7\nG01 X1 F100\nM9\nM5\nM30\n";
  const std::string tool_change = "G21\nM6 T2\nM30\n";
  const std::string unsupported = "error 20: Unsupported or invalid g-code command found in block";
  struct Case {
    const char* note;
    const ControllerProfile& profile;
    const std::string& file;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"M7 runs on the build with mist coolant", mist, with_mist, {}},
      {"and is refused on GRBL's default build", grbl_profile(), with_mist,
       {"3: " + unsupported + " (M7 is not a code this controller knows (grbl profile: mist "
        "coolant, left out of GRBL's default build)) [unknown-m-code]"}},
      {"what the table still refuses, named by its profile", mist, tool_change,
       {"2: " + unsupported +
        " (M6 is not a code this controller knows (grbl-mist profile: tool change)) "
        "[unknown-m-code]"}},
      {"a code the table has no row for", mist, "G21\nM48\nM30\n",
       {"2: " + unsupported + " (M48 is not a code this controller knows (grbl-mist profile)) "
        "[unknown-m-code]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    EXPECT_EQ(findings(c.file, c.profile), c.expected);
  }
  // Its own rows, and no other profile's, are found through its index.
  EXPECT_EQ(find_m_code(mist, 70), &kMistMCodes[7]);
  EXPECT_EQ(find_m_code(mist, 60), nullptr);
  EXPECT_EQ(find_m_code(mist, 480), nullptr);
  EXPECT_EQ(find_g_code(mist, 10), find_g_code(grbl_profile(), 10));
}

}  // namespace
}  // namespace wux_test
