#include "console/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wux {
namespace {

// Bytes in bursts: the bytes of one burst arrive together, and a wait between two bursts runs
// out.
class BurstSource : public ByteSource {
 public:
  explicit BurstSource(std::vector<std::string> bursts) : bursts_(std::move(bursts)) {}

  int next_byte(int timeout_ms) override {
    while (burst_ < bursts_.size() && at_ == bursts_[burst_].size()) {
      ++burst_;
      at_ = 0;
      if (timeout_ms >= 0 && burst_ < bursts_.size()) return kTimeout;
    }
    if (burst_ == bursts_.size()) return kEnd;
    return static_cast<unsigned char>(bursts_[burst_][at_++]);
  }

 private:
  std::vector<std::string> bursts_;
  std::size_t burst_ = 0;
  std::size_t at_ = 0;
};

std::vector<Key> decode(std::vector<std::string> bursts) {
  BurstSource source(std::move(bursts));
  KeyDecoder decoder(source);
  std::vector<Key> keys;
  while (auto key = decoder.next_key()) keys.push_back(*key);
  return keys;
}

Key k(KeyKind kind) { return Key::of(kind); }
Key ch(char c) { return Key::character(c); }

struct DecoderCase {
  std::vector<std::string> bursts;
  std::vector<Key> keys;
};

TEST(KeyDecoder, BytesAndSequences) {
  const DecoderCase cases[] = {
      {{"a Z~"}, {ch('a'), ch(' '), ch('Z'), ch('~')}},
      {{"\r\n"}, {k(KeyKind::enter), k(KeyKind::enter)}},
      {{"\x7f\x08"}, {k(KeyKind::backspace), k(KeyKind::backspace)}},
      {{"\t\x03\x14"}, {k(KeyKind::tab), k(KeyKind::break_key), k(KeyKind::ignored)}},
      {{"\x0b\x0e\x02\x06"},
       {k(KeyKind::home), k(KeyKind::end), k(KeyKind::word_left), k(KeyKind::word_right)}},
      {{"\x05\x15\x12"}, {k(KeyKind::erase_to_end), k(KeyKind::erase_line), k(KeyKind::insert)}},
      {{"\x07\x0c\x1a\x1c"},
       {k(KeyKind::refused), k(KeyKind::refused), k(KeyKind::refused), k(KeyKind::refused)}},
      {{"\x1b[C\x1b[D\x1bOC\x1bOD"},
       {k(KeyKind::right), k(KeyKind::left), k(KeyKind::right), k(KeyKind::left)}},
      {{"\x1b[A\x1b[B\x1bOA\x1bOB"},
       {k(KeyKind::refused), k(KeyKind::refused), k(KeyKind::refused), k(KeyKind::refused)}},
      {{"\x1b[H\x1bOH\x1b[1~\x1b[7~"},
       {k(KeyKind::home), k(KeyKind::home), k(KeyKind::home), k(KeyKind::home)}},
      {{"\x1b[F\x1bOF\x1b[4~\x1b[8~"},
       {k(KeyKind::end), k(KeyKind::end), k(KeyKind::end), k(KeyKind::end)}},
      {{"\x1b[2~\x1b[3~"}, {k(KeyKind::insert), k(KeyKind::del)}},
      {{"\x1b[1;5D\x1b[1;5C\x1b[1;5F"},
       {k(KeyKind::word_left), k(KeyKind::word_right), k(KeyKind::erase_to_end)}},
      // Unknown sequences are taken whole: nothing of them comes out as text.
      {{"\x1b[15~x"}, {k(KeyKind::refused), ch('x')}},
      {{"\x1b[1;2A\x1bOPy"}, {k(KeyKind::refused), k(KeyKind::refused), ch('y')}},
      {{"\x1b[?1;2c"}, {k(KeyKind::refused)}},
      {{"\x1b[[A\x1b[[Ez"}, {k(KeyKind::refused), k(KeyKind::refused), ch('z')}},
      // A lone Esc: nothing follows within the wait, or another Esc follows.
      {{"\x1b"}, {k(KeyKind::erase_line)}},
      {{"\x1b", "[C"}, {k(KeyKind::erase_line), ch('['), ch('C')}},
      {{"\x1b\x1b[C"}, {k(KeyKind::erase_line), k(KeyKind::right)}},
      {{"\x1bx"}, {k(KeyKind::refused)}},
      // A sequence broken off by the wait, or by a byte that cannot belong to it.
      {{"\x1b[1", "x"}, {k(KeyKind::refused), ch('x')}},
      {{"\x1b[1\r"}, {k(KeyKind::refused), k(KeyKind::enter)}},
      // A character beyond ASCII is refused as one key.
      {{"\xc3\xa9x\xe2\x82\xac"}, {k(KeyKind::refused), ch('x'), k(KeyKind::refused)}},
  };
  for (const DecoderCase& c : cases) {
    std::string shown;
    for (const auto& b : c.bursts) shown += "[" + b + "]";
    EXPECT_EQ(decode(c.bursts), c.keys) << shown;
  }
}

}  // namespace
}  // namespace wux
