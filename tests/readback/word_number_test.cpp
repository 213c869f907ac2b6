// A word's number on the reader's two paths, at the edges where they could part: the fast path
// (plain_word) takes a plain number in one pass; any other form takes the slow path
// (read_written_number), which must read what the fast one takes alike, bit for bit.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "readback/reading/word_lexer.h"

namespace wux::readback {
namespace {

TEST(WordNumber, BothPathsReadAPlainNumberAlike) {
  struct Case {
    const char* note;
    std::string text;   // what follows the word's letter
    bool fast;          // the fast path takes it
    NumberFault fault;  // the slow path's verdict on the number's text
    bool blank_inside;
  };
  using enum NumberFault;
  const Case cases[] = {
      {"a plain number", "1.5", true, none, false},
      {"blanks around it, and a sign", " -0.25 ", true, none, false},
      {"a point with no whole part", "+.5", true, none, false},
      {"a point with no decimals", "1.", true, none, false},
      {"minus zero keeps its sign on both paths", "-0", true, none, false},
      {"leading zeros do not count as digits", "0000000000000000001.25", true, none, false},
      {"fifteen digits that count", "123456789.123456", true, none, false},
      {"sixteen: the library reads it", "123456789.1234567", false, none, false},
      {"fifteen decimals after zeros that count", "0.000000000000001", true, none, false},
      {"nine whole digits, just below the largest number", "999999999.999999", true, none, false},
      {"ten whole digits: out of range", "1234567890", false, out_of_range, false},
      {"a number the next word ends", "12X", true, none, false},
      {"a number a comment ends", "3(", true, none, false},
      {"a blank inside", "5 5", false, none, true},
      {"a blank after the sign", "- 5", false, none, true},
      {"two points", "1.2.3", false, unreadable, false},
      {"a point alone", ".", false, unreadable, false},
      {"a sign alone", "-", false, unreadable, false},
      {"nothing", "  ", false, no_number, false},
      {"a character no number holds", "1$", false, unreadable, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.note);
    const char* p = c.text.data();
    const char* stop = p + c.text.size();
    const char* fast_end = nullptr;
    double fast = 0;
    bool taken = plain_word(p, stop, fast_end, fast);
    EXPECT_EQ(taken, c.fast);
    const char* end = written_number_end(p, stop);
    if (taken) {
      EXPECT_EQ(fast_end, end);
    }
    std::string compact;
    WrittenNumber slow = read_written_number(std::string_view(p, end), compact);
    EXPECT_EQ(slow.fault, c.fault);
    EXPECT_EQ(slow.blank_inside, c.blank_inside);
    if (taken) {
      EXPECT_EQ(std::memcmp(&fast, &slow.value, sizeof fast), 0) << fast << " " << slow.value;
    }
  }
}

}  // namespace
}  // namespace wux::readback
