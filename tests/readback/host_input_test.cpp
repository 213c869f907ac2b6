// A file of the host read as a stream: whatever the sizes the readers ask for, and whether they
// take whole pieces or one character at a time, they get the file's bytes in order, and a read
// that fails ends the stream marked bad with the file closed.
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "readback/host_input.h"
#include "support/memory_host.h"

namespace wux_test {
namespace {

using Op = MemoryHost::Op;

// Bytes that show where each came from: no run of them repeats within a piece.
std::string numbered_bytes(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('!' + (i * 7 + i / 251) % 90);
  return bytes;
}

TEST(HostInput, ReadsInAnySizesGiveTheFileInOrder) {
  const std::string file = numbered_bytes(3 * 65536 + 17);
  struct Case {
    const char* what;
    std::vector<std::size_t> sizes;  // the reads asked for in turn, the last repeated to the end
  };
  const Case cases[] = {
      {"one character at a time", {1}},
      {"pieces as large as the stream's", {65536}},
      {"pieces one byte larger", {65537}},
      {"a small read, then large ones across the buffer", {10, 200000}},
      {"sizes that do not divide the piece", {1000, 70000, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryHost host;
    host.put("/work/F", file);
    std::string got;
    {
      wux::readback::HostInput in(host);
      ASSERT_EQ(in.open("/work/F"), 0);
      std::vector<char> buffer(200000);
      for (std::size_t turn = 0; in; ++turn) {
        std::size_t size = c.sizes[std::min(turn, c.sizes.size() - 1)];
        in.read(buffer.data(), static_cast<std::streamsize>(size));
        got.append(buffer.data(), static_cast<std::size_t>(in.gcount()));
      }
      EXPECT_TRUE(in.eof());
      EXPECT_FALSE(in.bad());
    }
    EXPECT_EQ(got.size(), file.size());
    EXPECT_TRUE(got == file);
    EXPECT_EQ(host.open_descriptors(), 0);
  }
}

TEST(HostInput, AReadThatFailsEndsTheStreamMarkedBad) {
  MemoryHost host;
  host.put("/work/F", numbered_bytes(100000));
  host.fail(Op::read, EIO, "/work/F", 1);
  wux::readback::HostInput in(host);
  ASSERT_EQ(in.open("/work/F"), 0);
  // Character by character, as the GRBL reader takes them from the stream's buffer.
  std::size_t count = 0;
  while (in.rdbuf()->sbumpc() != std::char_traits<char>::eof()) ++count;
  EXPECT_EQ(count, 65536u);
  EXPECT_TRUE(in.bad());
  EXPECT_EQ(host.open_descriptors(), 0);
  // A name that cannot be opened gives its error number, and a stream with nothing in it.
  wux::readback::HostInput missing(host);
  EXPECT_EQ(missing.open("/work/NONE"), -ENOENT);
  EXPECT_EQ(missing.get(), std::char_traits<char>::eof());
}

}  // namespace
}  // namespace wux_test
