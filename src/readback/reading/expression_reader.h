// The values of a line's words as the controller's language writes them: plain numbers,
// parameters (#3, #<depth>, #[#1+2]), expressions in brackets with their operators and
// functions; an error (division by zero, a function outside its domain) refuses the line.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <cstdint>
#include <string_view>

#include "readback/reading/parameter_store.h"
#include "readback/rules/controller_profile.h"
#include "readback/rules/rule_table.h"

namespace wux::readback {

// Why a value could not be read.
struct ValueError {
  Rule rule;         // the finding the line is refused with
  std::string text;  // what is wrong, for the operator
};

// The name of a named parameter, held in place: it is no longer than the line it is read from,
// so reading it allocates nothing.
class ShortName {
 public:
  void push_back(char c) {
    if (size_ < chars_.size()) chars_[size_++] = c;
  }
  bool empty() const { return size_ == 0; }
  operator std::string_view() const { return {chars_.data(), size_}; }

 private:
  std::array<char, kLongestLineOfAny + 1> chars_{};
  std::size_t size_ = 0;
};

// A parameter a line names to set: #3= or #<name>=.
struct ParameterName {
  int number = 0;  // 1..kLastParameter, or 0 for a named one
  ShortName name;  // lower-case, blanks removed
};

// The value of a well-formed plain decimal number; short ones exactly rounded without the
// library's parser.
double decimal_value(std::string_view s);
// The most digits a number of the plain form may have, leading zeros not counted, for
// decimal_digits() to give it exactly rounded.
inline constexpr int kExactDigits = 15;
// The number of `mantissa`'s digits with the last `decimals` of them after the point: exactly
// rounded while they are at most kExactDigits.
inline double decimal_digits(std::uint64_t mantissa, int decimals) {
  static constexpr std::array<double, kExactDigits + 1> powers = {
      1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  // A whole number needs no division (whose latency every number read would wait on).
  if (decimals == 0) return static_cast<double>(mantissa);
  return static_cast<double>(mantissa) / powers[static_cast<std::size_t>(decimals)];
}

class ExpressionReader {
 public:
  // Reads from text at `at`, which each call moves past what it read; parameters are read from
  // `store` as they stood before the line.
  ExpressionReader(std::string_view text, std::size_t& at, const ParameterStore& store)
      : text_(text), at_(at), store_(store) {}

  // A real value: a number, a parameter, a bracketed expression or a function, with an optional
  // sign before it.
  std::optional<double> value();
  // What follows a '#' (already passed) when a line sets a parameter.
  std::optional<ParameterName> parameter_name();

  // Set when value() or parameter_name() returned none.
  const ValueError& error() const { return error_; }

 private:
  std::optional<double> expression();  // after '[', up to and past its ']'
  std::optional<double> parameter();   // after '#'
  std::optional<double> function(const std::string& name);
  std::optional<double> number();
  std::optional<double> fail(Rule rule, std::string text);
  char peek();
  bool take(char c);
  std::string word();  // the letters at `at`, upper-case

  std::string_view text_;
  std::size_t& at_;
  const ParameterStore& store_;
  ValueError error_{Rule::unreadable_expression, {}};
  int depth_ = 0;
};

}  // namespace wux::readback
