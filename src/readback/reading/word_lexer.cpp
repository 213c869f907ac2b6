#include "readback/reading/word_lexer.h"

#include <cmath>
#include <cstdio>

#include "readback/readback_text.h"
#include "readback/reading/expression_reader.h"

namespace wux::readback {

using namespace lexing;

namespace {

// Whether a word's value at `at` is a parameter or an expression rather than a plain number;
// signs one after another (X--1) are read as an expression's signs too.
bool expression_follows(std::string_view text, std::size_t at) {
  while (at < text.size() && is_blank(text[at])) ++at;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) ++at;
  while (at < text.size() && is_blank(text[at])) ++at;
  return at < text.size() &&
         (text[at] == '#' || text[at] == '[' || text[at] == '+' || text[at] == '-');
}

std::string character_name(char c) {
  auto byte = static_cast<unsigned char>(c);
  if (byte >= 0x21 && byte < 0x7F) return std::string("'") + c + "'";
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%02X", byte);
  return hex;
}

}  // namespace

const char* written_number_end(const char* p, const char* stop) {
  while (p < stop && !ends_number(*p)) ++p;
  return p;
}

WrittenNumber read_written_number(std::string_view written, std::string& compact) {
  std::string_view raw = trimmed(written);
  compact.clear();
  for (char r : raw)
    if (!is_blank(r)) compact += r;
  WrittenNumber number;
  if (compact.empty()) {
    number.fault = NumberFault::no_number;
  } else if (!plain_decimal(compact)) {
    number.fault = NumberFault::unreadable;
  } else {
    number.value = decimal_value(compact);
    if (!(std::fabs(number.value) < kLargestNumber)) number.fault = NumberFault::out_of_range;
    number.blank_inside = compact.size() != raw.size();
  }
  return number;
}

std::string Word::text() const {
  std::string shown(1, letter);
  for (char c : written)
    if (!is_blank(c)) shown += c;
  return shown;
}

WordLexer::WordLexer(const ControllerProfile& profile, LineResult& result,
                     ReadableParameters& parameters)
    : profile_(profile), result_(result), parameters_(parameters) {
  for (char letter : profile.letters) letters_ |= letter_bit(letter);
  if (profile.reads_language) letters_ |= letter_bit('@') | letter_bit('^');
}

bool WordLexer::exponent_of_number(const Word& e) const {
  const char* letter = e.written.data() - 1;
  return letter > words_text_ && (is_digit(letter[-1]) || letter[-1] == '.');
}

bool WordLexer::read_words(std::string_view text, WordList& words) {
  const char* const stop = text.data() + text.size();
  words_text_ = text.data();
  for (std::size_t i = 0; i < text.size();) {
    char c = text[i];
    unsigned char kind = class_of(c);
    if (kind & kLetter) {
      char letter = upper(c);
      // Most words are a known letter and a plain number, read in one pass. Any other is held
      // to each rule in turn, for the finding that tells what is wrong with it.
      const char* after = text.data() + i + 1;
      const char* plain_end = nullptr;
      double value = 0;
      if (knows(letter) && plain_word(after, stop, plain_end, value)) {
        // Made where it is kept, field by field.
        words.emplace_back(letter, value,
                           std::string_view(after, static_cast<std::size_t>(plain_end - after)));
        i = static_cast<std::size_t>(plain_end - text.data());
        continue;
      }
      Word word{letter, 0, {}};
      std::size_t end = i;
      if (profile_.reads_language && expression_follows(text, i + 1)) {
        if (!read_expression_word(text, end, word)) return false;
      } else {
        end = static_cast<std::size_t>(written_number_end(after, stop) - text.data());
        word.written = text.substr(i + 1, end - i - 1);
        if (!check_word(text, i, word)) return false;
      }
      word.written = text.substr(i + 1, end - i - 1);
      words.push_back(word);
      i = end;
    } else if (kind & kBlank) {
      ++i;
    } else if (c == '(') {
      std::size_t close = text.find(')', i + 1);
      if (close == std::string_view::npos)
        return result_.refuse(Rule::comment_not_closed, "comment not closed: no ')'");
      result_.line.comments.push_back(trimmed(text.substr(i + 1, close - i - 1)));
      i = close + 1;
    } else if (c == ';') {
      result_.line.comments.push_back(trimmed(text.substr(i + 1)));
      break;
    } else if (c == '#' && profile_.reads_language) {
      if (!read_setting(text, i)) return false;
    } else {
      return result_.refuse(Rule::unexpected_character,
                            "unexpected character " + character_name(c));
    }
  }
  return true;
}

// A word whose value is a parameter or an expression, at `at` in the line, which is moved past
// it.
bool WordLexer::read_expression_word(std::string_view text, std::size_t& at, Word& word) {
  if (!knows(word.letter)) {
    return result_.refuse(Rule::unknown_word, "unknown word " + std::string(1, word.letter) +
                                                  " (" + std::string(profile_.name) + " profile)");
  }
  std::size_t end = at + 1;
  ExpressionReader reader(text, end, parameters_.readable());
  auto value = reader.value();
  if (!value) return result_.refuse(reader.error());
  word.value = *value;
  word.written = text.substr(at + 1, end - at - 1);
  if (!(std::fabs(*value) < kLargestNumber))
    return result_.refuse(Rule::number_out_of_range, "number out of range: " + word.text());
  at = end;
  return true;
}

// A word whose number plain_word() did not take, at `at` in the line: the refusal of an
// unknown letter or of a number that cannot be read, or the number read with the warning of a
// blank inside it.
bool WordLexer::check_word(std::string_view text, std::size_t at, Word& word) {
  char letter = word.letter;
  std::string_view raw = trimmed(word.written);
  WrittenNumber number = read_written_number(word.written, compact_);
  const std::string& compact = compact_;  // the number without its blanks
  // The word as written; in two steps: g++ 12 at -O3 warns falsely (-Wrestrict).
  auto shown = [&]() {
    std::string s(1, letter);
    s += raw;
    return s;
  };
  if (!knows(letter)) {
    bool exponent = letter == 'E' && at > 0 && (is_digit(text[at - 1]) || text[at - 1] == '.');
    if (exponent) {
      return result_.refuse(Rule::exponent_number,
                            "a number in exponent form cannot be read (E" + compact + ")");
    }
    return result_.refuse(Rule::unknown_word, "unknown word \"" + shown() + "\" (" +
                                                  std::string(profile_.name) + " profile)");
  }
  switch (number.fault) {
    case NumberFault::no_number:
      return result_.refuse(Rule::word_without_number, std::string(1, letter) + " has no number");
    case NumberFault::unreadable:
      return result_.refuse(Rule::unreadable_number, "cannot read the number \"" +
                                                         std::string(raw) + "\" after " + letter);
    case NumberFault::out_of_range:
      return result_.refuse(Rule::number_out_of_range,
                            "number out of range: " + std::string(1, letter) + compact);
    case NumberFault::none:
      break;
  }
  word.value = number.value;
  if (number.blank_inside) {
    result_.warn(Rule::blank_in_number,
                 "blank inside a number: \"" + shown() + "\" is read as " + letter + compact);
  }
  return true;
}

// A parameter setting (#3=..., #<depth>=...), at the '#' at `at`; kept until the line is done.
bool WordLexer::read_setting(std::string_view text, std::size_t& at) {
  ++at;
  ExpressionReader reader(text, at, parameters_.readable());
  auto name = reader.parameter_name();
  if (!name) return result_.refuse(reader.error());
  while (at < text.size() && is_blank(text[at])) ++at;
  if (at >= text.size() || text[at] != '=') {
    return result_.refuse(Rule::unreadable_expression,
                          "a parameter is read only in a word's value, or set with '='");
  }
  ++at;
  auto value = reader.value();
  if (!value) return result_.refuse(reader.error());
  bool own = name->number > 0 ? ParameterStore::read_only(name->number)
                              : ParameterStore::read_only(name->name);
  if (own) {
    std::string shown(1, '#');  // built in steps: g++ 12 at -O3 warns falsely (-Wrestrict)
    if (name->number > 0) {
      shown += std::to_string(name->number);
    } else {
      shown += '<';
      shown += std::string_view(name->name);
      shown += '>';
    }
    return result_.refuse(Rule::read_only_parameter,
                          shown + " is the interpreter's own: a program reads it, never sets it");
  }
  if (name->number > 0) {
    parameters_.store().set_numbered(name->number, *value);
  } else {
    parameters_.store().set_named(name->name, *value);
  }
  result_.line.has_command = true;
  return true;
}

}  // namespace wux::readback
