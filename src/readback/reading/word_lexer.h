// A line cut into its words and comments: the classes of its characters, each word's letter and
// number (a plain number read in one pass, any other form held to each rule in turn, for the
// finding that tells what is wrong with it), parameters and expressions, parameter settings.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "readback/reading/expression_reader.h"
#include "readback/reading/line_result.h"
#include "readback/reading/modal_state.h"
#include "readback/rules/controller_profile.h"

namespace wux::readback {

namespace lexing {

// The classes of the characters, by one table, as they are asked of every character of a line.
enum : unsigned char { kBlank = 1, kDigit = 2, kLetter = 4, kEndsNumber = 8 };
inline constexpr auto kClasses = [] {
  std::array<unsigned char, 256> classes{};
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    unsigned char& k = classes[static_cast<std::size_t>(b)];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\f') k |= kBlank;
    if (c >= '0' && c <= '9') k |= kDigit;
    // '@' and '^' begin the words of polar coordinates, as letters do.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '@' || c == '^') k |= kLetter;
    // A letter or a comment's start ends the number of a word.
    if ((k & kLetter) || c == '(' || c == ';') k |= kEndsNumber;
  }
  return classes;
}();
inline unsigned char class_of(char c) { return kClasses[static_cast<unsigned char>(c)]; }
inline bool is_blank(char c) { return class_of(c) & kBlank; }
inline bool is_letter(char c) { return class_of(c) & kLetter; }
inline bool is_digit(char c) { return class_of(c) & kDigit; }
inline bool ends_number(char c) { return class_of(c) & kEndsNumber; }
inline char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string_view trimmed(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

// No machine travels, feeds or waits this far: a larger number is a fault in the file.
inline constexpr double kLargestNumber = 1e9;
inline bool whole(double value) { return value == std::floor(value); }

}  // namespace lexing

// The fast path: a word of a known letter and a plain number, read in one pass from `p`, just
// after its letter, to `end`, where the next word or comment begins (`stop` ends the line):
// blanks around the number, an optional sign, digits with at most one point, and at most
// kExactDigits digits that count (leading zeros do not), so that it is read exactly as
// decimal_value() reads it, and below lexing::kLargestNumber. False for any other form, a blank
// inside the number or a number out of range included: such a word takes the slow path. (Here,
// so that it is made part of the loop that reads a line's words.)
inline bool plain_word(const char* p, const char* stop, const char*& end, double& value) {
  using namespace lexing;
  // A plain number below kLargestNumber has at most this many digits before its point, its
  // leading zeros left out; with at most kExactDigits digits in all, none rounds up to it.
  constexpr int kLargestWholeDigits = 9;
  while (p < stop && is_blank(*p)) ++p;
  bool negative = false;
  if (p < stop && (*p == '+' || *p == '-')) negative = *p++ == '-';
  // The whole part, its leading zeros passed over, then the decimals after the point.
  const char* zeros = p;
  while (p < stop && *p == '0') ++p;
  bool digit = p > zeros;
  std::uint64_t mantissa = 0;
  const char* whole = p;
  for (; p < stop && is_digit(*p); ++p) mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
  auto digits = p - whole;
  decltype(digits) decimals = 0;
  if (p < stop && *p == '.') {
    const char* point = ++p;
    for (; p < stop && is_digit(*p); ++p)
      mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    decimals = p - point;
  }
  digit = digit || digits + decimals > 0;
  while (p < stop && is_blank(*p)) ++p;
  if (!digit || digits + decimals > kExactDigits || digits > kLargestWholeDigits ||
      (p < stop && !ends_number(*p)))
    return false;
  value = decimal_digits(mantissa, static_cast<int>(decimals));
  if (negative) value = -value;
  end = p;
  return true;
}

// The slow path's reading of a word's number as written (from just after its letter to where the
// next word or comment begins): its blanks removed into `compact`, then held to each rule in
// turn. A plain word must read alike on both paths, with no fault and no blank inside.
enum class NumberFault { none, no_number, unreadable, out_of_range };
struct WrittenNumber {
  NumberFault fault = NumberFault::none;
  double value = 0;
  bool blank_inside = false;  // read, with a blank inside it
};
WrittenNumber read_written_number(std::string_view written, std::string& compact);
// Where the number of a word whose letter stands just before `p` ends: at the next word or
// comment, or at `stop`.
const char* written_number_end(const char* p, const char* stop);

struct Word {  // one word of a line: its letter and number
  char letter;
  double value;
  std::string_view written;  // its number (or expression) as the line holds it, blanks and all
  // The letter and the number as written, blanks removed ("G01", "F12"), for a finding.
  std::string text() const;
};
// The words of a line; kept from line to line, so that they take no new storage once the lines
// before have given it.
using WordList = std::vector<Word>;

class WordLexer {
 public:
  WordLexer(const ControllerProfile& profile, LineResult& result, ReadableParameters& parameters);

  // The words and comments of `text`, each word's number read, the line's parameter settings
  // held back in the parameters until the line is done; false when the line is refused.
  bool read_words(std::string_view text, WordList& words);
  // Whether the profile knows words of this letter (upper case).
  bool knows(char letter) const {
    unsigned index = letter_index(letter);
    return index < 28 && (letters_ & (std::uint32_t{1} << index));
  }
  // Whether the E word `e` of the words just read stands straight after a number's digits, as
  // its exponent.
  bool exponent_of_number(const Word& e) const;

 private:
  bool read_expression_word(std::string_view text, std::size_t& at, Word& word);
  bool check_word(std::string_view text, std::size_t at, Word& word);
  bool read_setting(std::string_view text, std::size_t& at);

  const ControllerProfile& profile_;
  LineResult& result_;
  ReadableParameters& parameters_;
  std::uint32_t letters_ = 0;  // the profile's letters, bit n for the letter 'A' + n; '@', '^'
  std::string compact_;        // a word's number without blanks, made when check_word reads it
  const char* words_text_ = nullptr;  // where the text of the words being read begins
};

}  // namespace wux::readback
