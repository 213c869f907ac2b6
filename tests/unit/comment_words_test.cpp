// WUX's comment vocabulary: the words both sides take from one table, and the readers of the
// feature numbers and the pockets' titles, on the comments as WUX writes them and on the near
// misses a file edited by hand may hold.
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>

#include "wux_formats/comment_words.h"

namespace wux {

namespace {

// The reader is told which word to expect, so "END OF FEATURE # 7 " gives 7 for feature_end but
// nothing for feature_number. Blanks around the number are accepted, while a missing, negative or
// non-numeric one gives no value instead of 0.
TEST(CommentWords, FeatureNumbersAfterTheirWordsAndBlanks) {
  struct {
    const char* comment;
    CommentWord word;
    std::optional<long> number;
  } const cases[] = {
      {"THIS IS FEATURE #  3 ", CommentWord::feature_number, 3},
      {"THIS IS FEATURE #12", CommentWord::feature_number, 12},
      {"END OF FEATURE # 7 ", CommentWord::feature_end, 7},
      {"END OF FEATURE # 7 ", CommentWord::feature_number, std::nullopt},
      {"THIS IS FEATURE #", CommentWord::feature_number, std::nullopt},
      {"THIS IS FEATURE # -2", CommentWord::feature_number, std::nullopt},
      {"END OF FEATURE #  x", CommentWord::feature_end, std::nullopt},
      {"THIS IS FEATURE", CommentWord::feature_number, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(feature_number(c.comment, c.word), c.number) << c.comment;
  }
}

// Each comment goes to both readers, so a title taken by one must also be refused by the other.
// Blanks matter: the circular title is taken with or without one at its end, but the rectangular
// title is refused with one. DIAMETER needs a blank right before it, so "XDIAMETER" fails.
TEST(CommentWords, PocketTitlesAsWrittenAndTheirNearMisses) {
  struct {
    const char* comment;
    bool rectangle;
    bool circle;
  } const cases[] = {
      {"THIS FEATURE IS A RECTANGULAR POCKET", true, false},
      {"THIS FEATURE IS A  INSIDE  DIAMETER ", false, true},
      {"THIS FEATURE IS A  INSIDE  DIAMETER", false, true},
      // The title's own blank stands before the last word.
      {"THIS FEATURE IS A DIAMETER", false, true},
      {"THIS FEATURE IS A RECTANGULAR POCKET ", false, false},
      {"THIS FEATURE IS ARECTANGULAR POCKET", false, false},
      {"THIS FEATURE IS A  INSIDE  XDIAMETER", false, false},
      {"THIS FEATURE IS A HORIZONTAL LINE", false, false},
      {"THIS FEATURE IS A ", false, false},
      {"MILL DIAMETER", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rectangular_pocket_title(c.comment), c.rectangle) << c.comment;
    EXPECT_EQ(circular_pocket_title(c.comment), c.circle) << c.comment;
  }
}

TEST(CommentWords, TheHeaderIsANameThenTheDateAsWritten) {
  // What header_date builds must be accepted by wux_header, so January has to come out as "01":
  // the one-digit month in the table below is refused.
  EXPECT_TRUE(wux_header("PART1.TXT", header_date(2027, 1, 4)));
  // The placeholder MM-DD-YYYY passes as a date too. The refused rows each break one thing: no
  // name, a short month, slashes, a letter among the digits, one digit too many.
  struct {
    const char* name;
    const char* date;
    bool header;
  } const cases[] = {
      {"PART1.TXT", "01-04-2027", true},
      {"PART1.TXT", "MM-DD-YYYY", true},
      {"", "01-04-2027", false},
      {"PART1.TXT", "1-04-2027", false},
      {"PART1.TXT", "01/04/2027", false},
      {"PART1.TXT", "0a-04-2027", false},
      {"PART1.TXT", "01-04-20270", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(wux_header(c.name, c.date), c.header) << c.name << " " << c.date;
  }
}

TEST(CommentWords, PocketHeaderLinesEndWithTheToolAndGiveTheirNumbers) {
  // Spans let two arrays that may differ in length share one loop.
  for (auto lines : {std::span<const CommentWord>(kCircularPocketLines),
                     std::span<const CommentWord>(kRectangularPocketLines)}) {
    // This has to stop the test, because back() on an empty span is undefined.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), CommentWord::mill_diameter);
    for (CommentWord word : lines) {
      const CommentWords& row = comment_row(word);
      // Looking a word up must lead to the row that carries the same word, which catches a table
      // whose rows are out of step with the enum.
      EXPECT_EQ(row.word, word);
      EXPECT_TRUE(row.numbers == 1 || row.numbers == 2) << row.text;
      // Comparing the two conditions checks both directions: a row with one number has no text
      // between, and a row with two must have some.
      EXPECT_EQ(row.between.empty(), row.numbers == 1) << row.text;
    }
  }
  EXPECT_EQ(comment_words(CommentWord::mill_diameter), "MILL DIAMETER");
}

}  // namespace

}  // namespace wux
