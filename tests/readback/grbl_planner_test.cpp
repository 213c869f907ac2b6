// The planner's time on moves whose profiles are worked out by hand, at 10 mm/s² and F600
// (10 mm/s), the axes' rates raised to 1000 mm/min so that F600 stands: accelerating takes 1 s
// over 5 mm, braking the same.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <sstream>

#include "readback/summary/grbl_planner.h"

namespace wux_test {
namespace {

using wux::readback::GrblPlanner;
using wux::readback::GrblSettings;

// The moves are a function so that each case can be run on a planner of its own. The tolerance is
// a share of the seconds, so a case expecting 0 s would leave no room for rounding.
struct PlannerCase {
  const char* name;
  std::function<void(GrblPlanner&)> moves;
  double seconds;  // worked out by hand
};

TEST(GrblPlanner, TimesAsWorkedOutByHand) {
  const double root2 = std::sqrt(2.0);
  // The right-angle corner: the turn's acceleration is 10 sqrt(2) mm/s² (both axes share it),
  // sin(theta/2) = sqrt(1/2), so v² = 10 sqrt(2) * 0.01 * s / (1 - s) = 0.34142 (mm/s)².
  const double s = std::sqrt(0.5);
  // About 0.5843 mm/s, so the planner must brake almost to rest before it turns.
  const double corner = std::sqrt(10 * root2 * 0.01 * s / (1 - s));
  const double brake_to_corner = (100 - corner * corner) / 20;  // mm
  // One 10 mm leg: 1 s to reach 10 mm/s, 0.9416 s to brake to the corner and 0.0017 s for the
  // 0.017 mm left between. The second leg is the same backwards, hence the doubling in the case.
  const double corner_leg = 1 + (10 - corner) / 10 + (10 - 5 - brake_to_corner) / 10;
  // The circle of radius 10: floor(0.5 * 2 pi * 10 / sqrt(0.002 * (20 - 0.002))) = 157 chords.
  const double chords = 157 * 2 * 10 * std::sin(std::numbers::pi / 157);
  // The first 60 is the feed in mm/min, which over the circumference gives F in inverse minutes;
  // the last turns mm/min into mm/s.
  const double inverse_chord_speed = 60 / (2 * std::numbers::pi * 10) * 157 / 60;  // mm/s
  const PlannerCase cases[] = {
      {"one long move: accelerate, cruise 90 mm, brake",
       [](GrblPlanner& p) { p.line({100, 0, 0}, 600, false); }, 11.0},
      {"a rapid at the axis's 1000 mm/min: 5/3 s up and down over 125/9 mm each",
       [](GrblPlanner& p) { p.line({0, 100, 0}, 0, true); },
       2 * (5.0 / 3) + (100 - 2 * 125.0 / 9) / (1000.0 / 60)},
      {"ten 1 mm zig-zags: every one a triangle to sqrt(10) mm/s and back to rest",
       [](GrblPlanner& p) {
         // Targets are absolute: odd i goes to X1, even i back to X0. Every junction is a full
         // reversal, so each move peaks at sqrt(2 * 10 * 0.5) = 3.162 mm/s halfway and takes 0.632
         // s.
         for (int i = 1; i <= 10; ++i) p.line({i % 2 ? 1.0 : 0.0, 0, 0}, 600, false);
       },
       10 * 2 * std::sqrt(10.0) / 10},
      {"a right-angle corner at the junction deviation's speed",
       [](GrblPlanner& p) {
         p.line({10, 0, 0}, 600, false);
         p.line({10, 10, 0}, 600, false);
       },
       2 * corner_leg},
      {"a full circle of radius 10 at F60 in 157 chords, the corners no limit: 0.1 s and "
       "0.05 mm to reach 1 mm/s, the same to stop",
       [](GrblPlanner& p) {
         // Puts the planner on the circle without a timed move. From the origin, the arc's own
         // centre, the radius would be 0.
         p.start_at({10, 0, 0});
         p.arc({10, 0, 0}, 0, 0, true, 60);
       },
       0.2 + (chords - 0.1) / 1},
      {"a hundred 0.1 mm moves in line: the 14 blocks ahead of the running one hold its exit to "
       "sqrt(28) mm/s; 14 blocks reach it, 14 brake from it, and each of the 72 between rises "
       "to sqrt(29) mm/s and falls back",
       [](GrblPlanner& p) {
         // From rest, n blocks give v² = 2 * 10 * 0.1 n = 2n: 14 blocks reach sqrt(28), and half a
         // block more reaches sqrt(29) before braking. The sum is 1.058 + 1.349 = 2.407 s.
         for (int i = 1; i <= 100; ++i) p.line({0.1 * i, 0, 0}, 600, false);
       },
       2 * std::sqrt(28.0) / 10 + 72 * 2 * (std::sqrt(29.0) - std::sqrt(28.0)) / 10},
      {"in inverse time F6 is 10 s for the move, whatever its length: 100 mm at 600 mm/min",
       [](GrblPlanner& p) { p.line({100, 0, 0}, 6, false, true); }, 11.0},
      {"but an arc's 157 chords each run at F times 157 in mm/min, as GRBL 1.1 runs them: "
       "F 60/(20 pi) gives 149.9 mm/min, v = 2.4987 mm/s, v/10 s and v²/20 mm to reach it and "
       "to stop",
       [](GrblPlanner& p) {
         p.start_at({10, 0, 0});
         p.arc({10, 0, 0}, 0, 0, true, 60 / (2 * std::numbers::pi * 10), true);
       },
       2 * inverse_chord_speed / 10 +
           (chords - inverse_chord_speed * inverse_chord_speed / 10) / inverse_chord_speed},
      {"the same circle in the Z-X plane (G18), Y across it",
       [](GrblPlanner& p) {
         p.start_at({10, 0, 0});
         // The last braces order the axes: 2 and 0 (Z and X) span the plane, 1 (Y) lies across it.
         p.arc({{10, 0, 0}, {0, 0, 0}, {2, 0, 1}}, true, 60);
       },
       0.2 + (chords - 0.1) / 1},
      {"a dwell and a move too short for a step add nothing but the dwell",
       [](GrblPlanner& p) {
         p.line({0.001, 0, 0}, 600, false);
         p.stop(2.5);
       },
       2.5},
  };
  // Acceleration, junction deviation and arc tolerance keep their defaults, and the hand-worked
  // values rest on these: 10 mm/s², 0.01 mm and 0.002 mm.
  GrblSettings fast;
  fast.max_rate = {1000, 1000, 1000};
  for (const PlannerCase& c : cases) {
    // A new planner for each case, since position, queued moves and time would otherwise carry
    // over.
    GrblPlanner planner(fast);
    c.moves(planner);
    EXPECT_NEAR(planner.seconds(), c.seconds, c.seconds * 1e-4) << c.name;
  }
}

TEST(GrblPlanner, DefaultRatesHoldAFeedAbove500) {
  // F600 runs at 500 mm/min (25/3 mm/s): 5/6 s and 125/36 mm to reach it, the same to stop.
  GrblPlanner planner;
  planner.line({100, 0, 0}, 600, false);
  EXPECT_NEAR(planner.seconds(), 2 * (5.0 / 6) + (100 - 2 * 125.0 / 36) / (25.0 / 3), 1e-9);
}

TEST(GrblPlanner, SettingsComeFromTheDump) {
  // The reader must also get past a trailing note in brackets and the closing "ok". $111 is left
  // out on purpose: the Y rate must then stay at its default of 500.
  std::istringstream dump("$0=10\n$11=0.020\n$12=0.004\n$110=1000.000\n$120=50 (x accel)\nok\n");
  auto read = wux::readback::read_grbl_settings(dump);
  ASSERT_TRUE(std::holds_alternative<GrblSettings>(read));
  const GrblSettings& settings = std::get<GrblSettings>(read);
  EXPECT_EQ(settings.max_rate[0], 1000);
  EXPECT_EQ(settings.max_rate[1], 500);
  EXPECT_EQ(settings.acceleration[0], 50);
  EXPECT_EQ(settings.junction_deviation, 0.02);
  EXPECT_EQ(settings.arc_tolerance, 0.004);
  // At 50 mm/s² F600 takes 0.2 s and 1 mm to reach: 100 mm take 0.2 + 9.8 + 0.2 s.
  GrblPlanner planner(settings);
  planner.line({100, 0, 0}, 600, false);
  EXPECT_NEAR(planner.seconds(), 10.2, 1e-6);
}

TEST(GrblPlanner, TheHoldFollowsDollarOne) {
  // Two 1 mm moves with a stop between: one hold of $1 ms, none with $1=255 (motors kept on).
  for (const auto& [dump, hold] : {std::pair{"$1=100\n", 0.1}, std::pair{"$1=255\n", 0.0}}) {
    std::istringstream in(dump);
    auto read = wux::readback::read_grbl_settings(in);
    ASSERT_TRUE(std::holds_alternative<GrblSettings>(read)) << dump;
    GrblPlanner planner(std::get<GrblSettings>(read));
    planner.line({1, 0, 0}, 600, false);
    planner.stop();
    planner.line({2, 0, 0}, 600, false);
    // Each move peaks at 3.162 mm/s, below the default 500 mm/min, so the default rates do not
    // matter: 1.265 s, plus 0.1 s in the first case.
    EXPECT_NEAR(planner.seconds(), 2 * 2 * std::sqrt(0.1) + hold, 1e-9) << dump;
    // stop() is called once but two stops count: the end of the last move is one as well, though
    // it adds no hold.
    EXPECT_EQ(planner.stops(), 2U) << dump;
  }
}

TEST(GrblPlanner, BadDumpLinesAreNamed) {
  // Blank lines count towards the line number, as the $120=0 case shows. In the last case each
  // line is valid alone, and the fault falls on the line that completes the conflict.
  const std::pair<const char*, const char*> cases[] = {
      {"$110=500\nG01 X1\n", "2: not a setting line such as $110=500.000"},
      {"$150=3\n", "1: $150 is not a setting of GRBL 1.1"},
      {"$110=5e2\n", "1: $110 needs a plain decimal number, not \"5e2\""},
      {"\n$120=0\n", "2: $120=0 cannot be planned with: it must be above 0"},
      {"$100=100000000\n", "1: $100=100000000 is beyond any machine's setting"},
      {"$1=300\n", "1: $1=300 must be a whole number from 0 to 255"},
      {"$20=2\n", "1: $20=2 must be 0 or 1"},
      {"$22=0\n$20=1\n", "2: $20=1 needs homing on ($22=1), as GRBL requires"},
  };
  for (const auto& [text, fault] : cases) {
    std::istringstream dump(text);
    auto read = wux::readback::read_grbl_settings(dump);
    ASSERT_TRUE(std::holds_alternative<wux::readback::SettingsFault>(read)) << text;
    const auto& f = std::get<wux::readback::SettingsFault>(read);
    EXPECT_EQ(std::to_string(f.line) + ": " + f.text, fault) << text;
  }
}

}  // namespace
}  // namespace wux_test
