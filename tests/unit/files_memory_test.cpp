// Files on the in-memory host: reading in pieces (items and the Ctrl-Z end across the edge of a
// piece, items far longer than a piece), the output file kept open or reopened for append, and
// the calls a block costs.
#include <gtest/gtest.h>

#include <optional>

#include "error_table/error_stop.h"
#include "console/files/files.h"
#include "console/input/console_input.h"
#include "support/error_of.h"
#include "support/memory_host.h"

namespace wux_test {
namespace {

using wux::Error;
using wux::FileMode;
using wux::Files;
using Op = MemoryHost::Op;

TEST(FilesInMemory, ItemsAndTheEndAcrossTheEdgeOfAPiece) {
  MemoryHost host;
  Files files(host);
  // A piece holds 4096 bytes: the first number straddles its edge, the Ctrl-Z lies in the third.
  host.put("/work/DATA.TXT", std::string(4093, ' ') + "123456,7\r\n" + std::string(5000, ' ') +
                                 "8\x1a" "9");
  wux::TextFile& file = files.open_file("DATA.TXT", FileMode::reading);
  EXPECT_EQ(wux::read_numbers(file, 3), (std::vector<float>{123456, 7, 8}));
  EXPECT_EQ(error_of([&] { wux::read_numbers(file, 1); }), Error::input_past_end);
  EXPECT_EQ(host.calls(Op::read), 3);  // nothing beyond the Ctrl-Z
  files.close_all_files();
  EXPECT_EQ(host.open_descriptors(), 0);
}

// An item of millions of characters reads as the number it writes: digits past the eighteenth
// before the point scale the value, zeros after the point move it down, the exponent moves it
// back, and what follows the number in the item is passed over up to the separator.
TEST(FilesInMemory, ItemsFarLongerThanAPiece) {
  constexpr std::size_t kLong = 3'000'000;
  const std::string zeros(kLong, '0');
  const std::string ones(kLong, '1');
  struct {
    std::string item;
    std::optional<float> value;  // none: the run stops with "Overflow"
  } cases[] = {
      {ones, std::nullopt},
      {"1" + zeros + "E-3000000", 1.0f},
      {"12345678901234567890" + ones + "E-3000010", 1234567890.0f},
      {"3" + std::string(38, '0') + zeros + "E-3000000", 3e38f},
      {"4" + std::string(38, '0') + zeros + "E-3000000", std::nullopt},
      {zeros + "25", 25.0f},
      {"-" + zeros + ".5", -0.5f},
      {"0." + zeros + "1", 0.0f},
      {"0." + zeros + "5E3000010", 5e9f},
      {"1.25" + zeros + ones, 1.25f},
      {"1E" + zeros + "5", 1e5f},
      {"1E" + zeros + "39", std::nullopt},
      {std::string(kLong, 'A'), 0.0f},
      {"5" + std::string(kLong, 'x') + "6", 5.0f},
      {"2" + std::string(kLong, '\t') + "1\n1", 211.0f},
      {"&H" + zeros + "FFFF", -1.0f},
      {"&H" + std::string(kLong, 'F'), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item.substr(0, 24) + "... (" + std::to_string(c.item.size()) + ")");
    MemoryHost host;
    host.put("/work/DATA.TXT", c.item + " ,7\r\n");
    Files files(host);
    wux::TextFile& file = files.open_file("DATA.TXT", FileMode::reading);
    std::vector<float> values;
    std::optional<Error> stop = error_of([&] { values = wux::read_numbers(file, 2); });
    if (c.value) {
      EXPECT_EQ(stop, std::nullopt);
      EXPECT_EQ(values, (std::vector<float>{*c.value, 7}));
    } else {
      EXPECT_EQ(stop, Error::overflow);
    }
  }
}

TEST(FilesInMemory, OutputFileStaysOpenUntilAnotherFileIsUsed) {
  MemoryHost host;
  host.put("/work/OTHER.TXT", "1");
  Files files(host);
  files.create_output_file("out.TXT").write_chars("AB\x1a");
  files.output_file().write_block();
  // Still open: the next block follows the Ctrl-Z, and nothing but the write is asked of the host.
  const int opens = host.calls(Op::open), lists = host.calls(Op::list);
  files.output_file().write_chars("C");
  files.output_file().write_block();
  EXPECT_EQ(host.contents("/work/OUT.TXT"), "AB\x1a" "C");
  EXPECT_EQ(host.calls(Op::open), opens);
  EXPECT_EQ(host.calls(Op::list), lists);
  // Another file closes it; reopened for append at its path (no second look at the directory),
  // it goes on from the first Ctrl-Z among its last bytes, cutting off what lay from there on.
  files.open_file("OTHER.TXT", FileMode::reading);
  const int lists_before_reopen = host.calls(Op::list);
  files.output_file().write_chars("D\r\n");
  files.output_file().write_block();
  EXPECT_EQ(host.calls(Op::list), lists_before_reopen);
  EXPECT_EQ(host.contents("/work/OUT.TXT"), "ABD\r\n");
  // A block dropped by an error stop never reaches the file.
  files.output_file().write_chars("lost\r\n");
  files.abandon_open_file();
  files.close_all_files();
  EXPECT_EQ(host.contents("/work/OUT.TXT"), "ABD\r\n");
  EXPECT_EQ(host.open_descriptors(), 0);
}

}  // namespace
}  // namespace wux_test
