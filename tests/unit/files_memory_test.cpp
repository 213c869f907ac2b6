// Files on the in-memory host: reading in pieces (items and the Ctrl-Z end across the edge of a
// piece), the output file kept open or reopened for append, and the calls a block costs.
#include <gtest/gtest.h>

#include <optional>

#include "console/base/error_stop.h"
#include "console/files/files.h"
#include "console/input/console_input.h"
#include "support/memory_host.h"

namespace wux_test {
namespace {

using wux::Error;
using wux::ErrorStop;
using wux::FileMode;
using wux::Files;
using Op = MemoryHost::Op;

std::optional<Error> error_of(const std::function<void()>& action) {
  try {
    action();
  } catch (const ErrorStop& stop) {
    return stop.error();
  }
  return std::nullopt;
}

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
