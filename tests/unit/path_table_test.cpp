/*
 * Runs make_path_table over a list of point counts and checks which of four ways each call ends.
 * The count goes in through a RunState whose console is scripted, and the outcome is read from the
 * return value, the caught Error, the table and the screen text. A new limit case needs just
 * another CountCase in the list at the end.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "error_table/error_stop.h"
#include "features/path.h"
#include "support/error_of.h"
#include "support/scripted_console.h"

namespace wux {

namespace {

enum class Made { rows, refused, overflow, subscript };

struct CountCase {
  float count;
  Made made;
  // Compared only for Made::rows, so the other cases leave it out.
  std::size_t rows = 0;
};

// GoogleTest finds this by argument-dependent lookup and names a failing case by its count.
void PrintTo(const CountCase& c, std::ostream* os) {
  *os << "count " << c.count;
}

class PathTableCount : public ::testing::TestWithParam<CountCase> {};

// The count is rounded the way a 16-bit conversion rounds it (halves to even) for the limits;
// the table holds the whole numbers from 1 up to the count itself.
TEST_P(PathTableCount, LimitsAndRows) {
  const CountCase& c = GetParam();
  wux_test::ScriptedConsole scripted;
  RunState state(scripted.console);
  // Three rows of sevens stand for an earlier path: with a count of 1 the table must shrink and
  // its remaining row must be zeroed, so a table merely resized would fail.
  state.path_table.assign(3, PathRow{7, 7, 7, 7, 7});
  state.point_count = c.count;
  bool made = false;
  // When the call stops with an error the assignment never happens, and made keeps its false.
  std::optional<Error> error = wux_test::error_of([&] { made = make_path_table(state); });
  const std::string shown = scripted.screen();
  switch (c.made) {
    case Made::rows:
      ASSERT_TRUE(made);
      EXPECT_FALSE(error);
      // Two roundings meet here: 1.5 rounds to 2 for the limits, yet the table gets 1 row, as 2 is
      // above 1.5.
      ASSERT_EQ(state.path_table.size(), c.rows);
      for (const PathRow& row : state.path_table) {
        EXPECT_EQ(row.segment_type, 0);
        EXPECT_EQ(row.point_x, 0);
        EXPECT_EQ(row.offset_j, 0);
      }
      EXPECT_EQ(shown, "");
      break;
    case Made::refused:
      EXPECT_FALSE(made);
      EXPECT_FALSE(error);
      EXPECT_EQ(shown, "         A PATH NEEDS AT LEAST ONE POINT\n");
      break;
    // On an error stop the table and the screen are left unchecked.
    case Made::overflow:
      EXPECT_EQ(error, Error::overflow);
      break;
    case Made::subscript:
      EXPECT_EQ(error, Error::subscript_out_of_range);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Counts, PathTableCount,
    ::testing::Values(CountCase{1, Made::rows, 1}, CountCase{1.5f, Made::rows, 1},
                      CountCase{2.5f, Made::rows, 2}, CountCase{7, Made::rows, 7},
                      CountCase{2729, Made::rows, 2729}, CountCase{2729.4f, Made::rows, 2729},
                      // Rounding to 0, or below 1 at all, leaves no row 1.
                      CountCase{0, Made::refused}, CountCase{-0.0f, Made::refused},
                      CountCase{0.4f, Made::refused}, CountCase{0.5f, Made::refused},
                      CountCase{-0.5f, Made::refused}, CountCase{0.6f, Made::refused},
                      CountCase{0.99f, Made::refused},
                      // Below 0 or 2730 and more after rounding; 2729.5 goes to the even 2730.
                      CountCase{-0.6f, Made::subscript}, CountCase{-1, Made::subscript},
                      CountCase{2729.5f, Made::subscript}, CountCase{2730, Made::subscript},
                      CountCase{32767, Made::subscript}, CountCase{-32768, Made::subscript},
                      CountCase{-32768.5f, Made::subscript},
                      // Outside the 16-bit range after rounding.
                      CountCase{32767.5f, Made::overflow}, CountCase{40000, Made::overflow},
                      CountCase{-32769, Made::overflow}, CountCase{-32768.6f, Made::overflow},
                      CountCase{1e30f, Made::overflow}));

}  // namespace

}  // namespace wux
