/*
 * Checks how read_numbers splits a text file into floats: what ends an item, what an empty item
 * yields, and which errors stop the read. The fixture writes the text as DATA.TXT in its own
 * directory and opens it through Files, so the bytes pass through the real file layer. One test
 * looks at single calls and the character left behind, the other at successive calls on one open
 * file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/input/console_input.h"
#include "error_table/error_stop.h"
#include "console/files/files.h"
#include "support/error_of.h"
#include "support/run_harness.h"

namespace wux {

namespace {

namespace fs = std::filesystem;

// Each test works in a fresh temporary directory of its own.
class ReadNumbers : public testing::Test {
 protected:
  void SetUp() override { fs::current_path(dir_.path()); }
  // Going back matters to the next test too, whose previous_ is taken from the current directory
  // when its fixture is built.
  void TearDown() override {
    files_.close_all_files();
    fs::current_path(previous_);
  }

  // Closes the file of the case before, since the cases in a loop all rewrite the same DATA.TXT.
  TextFile& open(const std::string& contents) {
    files_.close_all_files();
    dir_.write("DATA.TXT", contents);
    return files_.open_file("DATA.TXT", FileMode::reading);
  }

  wux_test::RunDir dir_;
  const fs::path previous_ = fs::current_path();
  Files files_;
};

// If the read stops, values stays as the caller had it.
std::optional<Error> stop_of(TextFile& file, int count, std::vector<float>& values) {
  return wux_test::error_of([&] { values = read_numbers(file, count); });
}

TEST_F(ReadNumbers, ItemsSeparatorsAndEnds) {
  struct {
    std::string contents;
    int count;
    std::vector<float> values;
    std::optional<Error> stop;
    int next;  // the character left to read afterwards, -1 at the end
  } cases[] = {
      // A line of the parameter file: numbers in print zones.
      {" .25" + std::string(11, ' ') + "10 \r\nX", 2, {0.25f, 10}, {}, 'X'},
      {"1,\r\n2", 3, {1, 0, 2}, {}, -1},
      {"1,\r\n2", 4, {}, Error::input_past_end, -1},
      {"1\n2\n", 1, {12}, {}, -1},
      {"1\t2 3", 2, {12, 3}, {}, -1},
      {"5\x1a"
       "6",
       1,
       {5},
       {},
       -1},
      {"5\x1a"
       "6",
       2,
       {},
       Error::input_past_end,
       -1},
      {"12abc", 1, {12}, {}, -1},
      {"abc", 1, {0}, {}, -1},
      {"1E39", 1, {}, Error::overflow, -1},
      {"", 1, {}, Error::input_past_end, -1},
      {"   ", 1, {}, Error::input_past_end, -1},
      {"1 , 2", 2, {1, 2}, {}, -1},
      {"1  2,3", 3, {1, 2, 3}, {}, -1},
      {"3,,4", 3, {3, 0, 4}, {}, -1},
      {"\r\n\r\n5", 3, {0, 0, 5}, {}, -1},
      {"7 \r\r\n", 2, {7, 0}, {}, -1},
      {"8\r\r\n9", 2, {8, 0}, {}, '9'},
      {"2.5%  1.5&,&HFFFF", 3, {2.5f, 1.5f, -1}, {}, -1},
      {"1.2.3\r\n", 1, {1.2f}, {}, -1},
  };
  // A lone line feed does not separate, so "1\n2\n" reads as 12, while a carriage return does: in
  // "8\r\r\n9" the first one ends the 8, the following pair ends an empty item read as 0, and '9'
  // is left.
  for (const auto& c : cases) {
    TextFile& file = open(c.contents);
    std::vector<float> values;
    std::optional<Error> stop = stop_of(file, c.count, values);
    SCOPED_TRACE(testing::PrintToString(c.contents) + " for " + std::to_string(c.count));
    EXPECT_EQ(stop, c.stop);
    // After a stop neither the values nor the position is compared, so next has no effect in those
    // rows.
    if (!c.stop) {
      EXPECT_EQ(values, c.values);
      EXPECT_EQ(file.peek(), c.next);
    }
  }
}

TEST_F(ReadNumbers, EachCallGoesOnWhereTheLastStopped) {
  TextFile& file = open("1 2\r\n3,4\r\n");
  EXPECT_EQ(read_numbers(file, 1), std::vector<float>{1});
  EXPECT_EQ(read_numbers(file, 2), (std::vector<float>{2, 3}));
  EXPECT_EQ(read_numbers(file, 1), std::vector<float>{4});
  std::vector<float> values;
  // The final line end went with the 4; had it been left, this call would read an empty item as 0
  // instead of stopping.
  EXPECT_EQ(stop_of(file, 1, values), Error::input_past_end);
}

}  // namespace

}  // namespace wux
