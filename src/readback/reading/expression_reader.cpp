/*
 * Reads values by recursive descent: one look at the next character decides between a sign, a
 * bracket, a parameter, a function and a plain number. Brackets come back to the same entry point
 * for each operand, so the forms nest freely. Every step moves the caller's own position in the
 * text, which therefore stands just past the value when reading succeeds. A failure records its
 * rule and text once and then travels up as an empty optional, so each caller must test a result
 * before it uses it or reads on. Parameters are only read here, never set.
 */
#include "readback/reading/expression_reader.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numbers>

#include "readback/readback_text.h"

namespace wux::readback {

namespace {

// Two values closer than this are equal to EQ and NE, as the controller compares them.
constexpr double kEqualWithin = 1e-4;
// A parameter number this close to a whole number is that number.
constexpr double kWholeWithin = 1e-4;
// Brackets nested deeper than this are refused; a line is short, so this is never a real limit.
constexpr int kDeepestNesting = 64;

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The language writes its angles in degrees while the library works in radians, so arguments of
// SIN, COS and TAN and results of ASIN, ACOS and ATAN pass through these two.
double radians(double degrees) { return degrees * std::numbers::pi / 180; }
double degrees(double radians) { return radians * 180 / std::numbers::pi; }

// `none` does double duty: word_operator() returns it for an unknown word, and expression() uses
// it for the closing bracket.
enum class Op {
  none, power, times, divide, mod, plus, minus, eq, ne, gt, ge, lt, le, and_, or_, xor_
};

// Only the order of the numbers matters, a higher one binding tighter. `none` must stay below all
// the others, so that a closing bracket applies every operator still waiting.
int precedence(Op op) {
  switch (op) {
    case Op::power: return 5;
    case Op::times: case Op::divide: case Op::mod: return 4;
    case Op::plus: case Op::minus: return 3;
    case Op::eq: case Op::ne: case Op::gt: case Op::ge: case Op::lt: case Op::le: return 2;
    case Op::and_: case Op::or_: case Op::xor_: return 1;
    case Op::none: return 0;
  }
  return 0;
}

// The operands or the operators of a bracket being worked out. An operator is kept only above
// those that bind less tightly, so a bracket keeps at most one of each precedence, and one more
// operand than operators: a few places on the stack are enough, and nothing is allocated.
template <typename T>
class ShortStack {
 public:
  void push_back(T item) { items_[size_++] = item; }
  void pop_back() { --size_; }
  T& back() { return items_[size_ - 1]; }
  bool empty() const { return size_ == 0; }

 private:
  // With five precedences, at most five operators and six operands wait at once, so eight places
  // suffice. Nothing checks the bound when pushing: more levels of precedence would need a new
  // count here.
  std::array<T, 8> items_{};
  std::size_t size_ = 0;
};

Op word_operator(const std::string& w) {
  static constexpr std::array<std::pair<const char*, Op>, 10> table = {{
      {"MOD", Op::mod}, {"EQ", Op::eq}, {"NE", Op::ne}, {"GT", Op::gt}, {"GE", Op::ge},
      {"LT", Op::lt}, {"LE", Op::le}, {"AND", Op::and_}, {"OR", Op::or_}, {"XOR", Op::xor_}}};
  for (const auto& [name, op] : table)
    if (w == name) return op;
  return Op::none;
}

// `left` made `left op right`; the fault's text (and its rule in `rule`) when it cannot be.
const char* apply_operator(Op op, double& left, double right, Rule& rule) {
  switch (op) {
    case Op::power:
      // pow() gives NaN for such a pair, as in [-8 ** 0.5]; testing first lets the message name
      // the real cause.
      if (left < 0 && right != std::floor(right)) {
        rule = Rule::math_domain;
        return "a negative number raised to a power that is not whole";
      }
      left = std::pow(left, right);
      break;
    case Op::times: left *= right; break;
    case Op::divide:
    case Op::mod:
      if (right == 0) {
        rule = Rule::divide_by_zero;
        return op == Op::divide ? "division by zero" : "MOD by zero";
      }
      if (op == Op::divide) {
        left /= right;
      } else {
        // fmod() takes the sign of the left operand, so a negative remainder is moved up by the
        // divisor's size: -7 MOD 3 gives -1, then 2. The result is thus never negative.
        left = std::fmod(left, right);
        if (left < 0) left += std::fabs(right);
      }
      break;
    case Op::plus: left += right; break;
    case Op::minus: left -= right; break;
    // Comparisons give 1 for true and 0 for false, so they can feed AND, OR or arithmetic. Only EQ
    // and NE have a tolerance; the four that follow compare exactly.
    case Op::eq: left = std::fabs(left - right) < kEqualWithin; break;
    case Op::ne: left = std::fabs(left - right) >= kEqualWithin; break;
    case Op::gt: left = left > right; break;
    case Op::ge: left = left >= right; break;
    case Op::lt: left = left < right; break;
    case Op::le: left = left <= right; break;
    case Op::and_: left = left != 0 && right != 0; break;
    case Op::or_: left = left != 0 || right != 0; break;
    case Op::xor_: left = (left != 0) != (right != 0); break;
    case Op::none: break;
  }
  // Catches what the cases above let through, such as an overflowing product or 0 ** -1, so that
  // no infinity or NaN becomes an operand of the next operator.
  if (!std::isfinite(left)) {
    rule = Rule::math_domain;
    return "the result is too large";
  }
  return nullptr;
}

}  // namespace

// Needs a non-empty string already checked to be an optional sign, digits and at most one point,
// since no character is verified here. For "-12.50" the mantissa becomes 1250 with two decimals,
// which gives -12.5.
double decimal_value(std::string_view s) {
  std::size_t at = 0;
  bool negative = false;
  if (s[at] == '+' || s[at] == '-') negative = s[at++] == '-';
  std::uint64_t mantissa = 0;
  int digits = 0;
  int decimals = 0;
  // The whole part, its leading zeros passed over, then the decimals after the point.
  for (; at < s.size() && s[at] != '.'; ++at) {
    if (mantissa == 0 && s[at] == '0') continue;
    ++digits;
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(s[at] - '0');
  }
  // The first step passes over the point. Zeros after it do count as digits, so 0.05 has two; this
  // keeps `decimals` no greater than `digits`, and so within the table of powers that
  // decimal_digits() uses.
  for (++at; at < s.size(); ++at) {
    ++digits;
    ++decimals;
    mantissa = mantissa * 10 + static_cast<std::uint64_t>(s[at] - '0');
  }
  if (digits > kExactDigits) {
    // Too many digits to be exact in the arithmetic below: the library reads the number.
    char copy[64];
    // strtod() needs a terminating NUL, which a string_view does not promise, hence the copy. Up
    // to 63 characters fit on the stack with their NUL; longer ones go through a string.
    if (s.size() >= sizeof copy) return std::strtod(std::string(s).c_str(), nullptr);
    std::memcpy(copy, s.data(), s.size());
    copy[s.size()] = '\0';
    return std::strtod(copy, nullptr);
  }
  double value = decimal_digits(mantissa, decimals);
  return negative ? -value : value;
}

// Moves past blanks for good, even when the character found is then not taken. The NUL returned at
// the end of the text matches none of the characters the callers look for.
char ExpressionReader::peek() {
  while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
  return at_ < text_.size() ? text_[at_] : '\0';
}

bool ExpressionReader::take(char c) {
  if (peek() != c) return false;
  ++at_;
  return true;
}

// Blanks are skipped before the word but not inside it: the first character that is not a letter
// ends it. The result is empty when no letter stands there.
std::string ExpressionReader::word() {
  std::string w;
  peek();
  while (at_ < text_.size() && is_letter(text_[at_])) w += upper(text_[at_++]);
  return w;
}

// Always returns an empty optional, so that a method giving a double can fail in one statement;
// parameter_name(), whose type differs, calls it and then returns its own.
std::optional<double> ExpressionReader::fail(Rule rule, std::string text) {
  error_ = {rule, std::move(text)};
  return std::nullopt;
}

// Reads a single operand and stops there; operators between operands are handled only inside
// brackets. Signs may repeat, each handled by one more call, so - -3 gives 3. A sign belongs to
// its operand and thus binds tighter than any operator: [-2 ** 2] is 4.
std::optional<double> ExpressionReader::value() {
  char c = peek();
  if (c == '+' || c == '-') {
    ++at_;
    auto v = value();
    if (!v) return v;
    return c == '-' ? -*v : *v;
  }
  if (c == '[') {
    ++at_;
    return expression();
  }
  if (c == '#') {
    ++at_;
    return parameter();
  }
  if (is_letter(c)) return function(word());
  return number();
}

std::optional<double> ExpressionReader::number() {
  std::size_t start = at_;
  DecimalRun run = decimal_run(text_.substr(at_));
  at_ += run.length;
  if (!run.digit) {
    if (at_ >= text_.size()) return fail(Rule::unreadable_expression, "a value is missing");
    return fail(Rule::unreadable_expression,
                std::string("a value is missing before '") + text_[at_] + "'");
  }
  return decimal_value(text_.substr(start, at_ - start));
}

// Each closed bracket gives its level of depth back, so the limit applies to nesting and not to
// the number of brackets in a value.
std::optional<double> ExpressionReader::expression() {
  if (++depth_ > kDeepestNesting)
    return fail(Rule::unreadable_expression, "brackets nested too deep");
  // Operands and operators are kept on two stacks; an operator is applied as soon as the next
  // one binds no tighter, so that operators of one precedence go from left to right.
  ShortStack<double> values;
  ShortStack<Op> ops;
  auto apply = [&]() -> bool {
    double right = values.back();
    values.pop_back();
    Op op = ops.back();
    ops.pop_back();
    Rule rule = Rule::math_domain;
    const char* fault = apply_operator(op, values.back(), right, rule);
    if (fault) fail(rule, fault);
    return !fault;
  };
  for (;;) {
    auto v = value();
    if (!v) return v;
    values.push_back(*v);
    Op op = Op::none;
    char c = peek();
    if (c == ']') {
      ++at_;
    } else if (c == '*') {
      ++at_;
      // A single '*' is already passed, so a second one turns the multiplication into a power.
      op = take('*') ? Op::power : Op::times;
    } else if (c == '/') {
      ++at_;
      op = Op::divide;
    } else if (c == '+' || c == '-') {
      ++at_;
      op = c == '+' ? Op::plus : Op::minus;
    } else if (is_letter(c)) {
      std::string w = word();
      op = word_operator(w);
      if (op == Op::none) return fail(Rule::unreadable_expression, "unknown operator " + w);
    } else if (c == '\0') {
      return fail(Rule::unreadable_expression, "expression not closed: no ']'");
    } else {
      return fail(Rule::unreadable_expression, std::string("unknown operator '") + c + "'");
    }
    // In [2 + 3 * 4] the '*' binds tighter than the waiting '+', so both wait until ']' applies
    // them: 12, then 14. In [10 - 4 - 3] the second '-' finds its equal waiting and applies it
    // first, giving 6 and then 3. Powers group the same way: 2 ** 3 ** 2 is 64.
    while (!ops.empty() && precedence(ops.back()) >= precedence(op)) {
      if (!apply()) return std::nullopt;
    }
    if (op == Op::none) break;
    ops.push_back(op);
  }
  --depth_;
  return values.back();
}

// A name between angle brackets loses its blanks and capitals, so <My Var> and <myvar> are the
// same. Otherwise the number is itself a value: ##2 uses the number held in #2, and #[1+2] is #3.
std::optional<ParameterName> ExpressionReader::parameter_name() {
  ParameterName name;
  if (take('<')) {
    while (at_ < text_.size() && text_[at_] != '>') {
      char c = text_[at_++];
      if (c != ' ' && c != '\t')
        name.name.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    }
    if (at_ >= text_.size()) {
      fail(Rule::unreadable_expression, "parameter name not closed: no '>'");
      return std::nullopt;
    }
    ++at_;
    if (name.name.empty()) {
      fail(Rule::unreadable_expression, "a parameter name is empty");
      return std::nullopt;
    }
    return name;
  }
  auto v = value();
  if (!v) return std::nullopt;
  double whole = std::round(*v);
  if (std::fabs(*v - whole) > kWholeWithin) {
    fail(Rule::parameter_out_of_range, "a parameter number must be whole");
    return std::nullopt;
  }
  // Checked while still a double, because converting one too large for an int is undefined.
  if (whole < 1 || whole > kLastParameter) {
    fail(Rule::parameter_out_of_range,
         "parameter number out of range (1 to " + std::to_string(kLastParameter) + ")");
    return std::nullopt;
  }
  name.number = static_cast<int>(whole);
  return name;
}

std::optional<double> ExpressionReader::parameter() {
  auto name = parameter_name();
  if (!name) return std::nullopt;
  // Numbers start at 1, so the 0 left in place by parameter_name() marks a named parameter.
  if (name->number > 0) return store_.numbered(name->number);
  auto v = store_.named(name->name);
  if (!v) {
    std::string text = "#<";
    text += std::string_view(name->name);
    text += "> is read before it is set";
    return fail(Rule::named_parameter_unset, std::move(text));
  }
  return v;
}

std::optional<double> ExpressionReader::function(const std::string& name) {
  if (name.empty()) return number();
  if (!take('['))
    return fail(Rule::unreadable_expression, name + " is not a function (a '[' must follow)");
  // Handled before the general argument is read, because reading an unset named parameter as a
  // value would refuse the line, whereas here it must give 0. The '<' is only looked at, since
  // parameter_name() takes it itself.
  if (name == "EXISTS") {
    if (!take('#') || peek() != '<')
      return fail(Rule::unreadable_expression, "EXISTS takes a named parameter: EXISTS[#<name>]");
    auto p = parameter_name();
    if (!p) return std::nullopt;
    if (!take(']')) return fail(Rule::unreadable_expression, "EXISTS[...] not closed: no ']'");
    return store_.named(p->name) ? 1.0 : 0.0;
  }
  auto a = expression();
  if (!a) return a;
  double x = *a;
  // The first bracket is already closed when the '/' is looked for. Both signs count in atan2(),
  // so the full circle is covered: ATAN[1]/[-1] is 135 degrees.
  if (name == "ATAN") {
    if (!take('/') || !take('['))
      return fail(Rule::unreadable_expression, "ATAN takes two values: ATAN[y]/[x]");
    auto b = expression();
    if (!b) return b;
    return degrees(std::atan2(x, *b));
  }
  if (name == "ABS") return std::fabs(x);
  if (name == "COS") return std::cos(radians(x));
  if (name == "SIN") return std::sin(radians(x));
  if (name == "TAN") return std::tan(radians(x));
  // FIX goes down and FUP up, not toward or away from zero: for -2.5 they give -3 and -2. ROUND
  // takes halves away from zero, so it also gives -3.
  if (name == "FIX") return std::floor(x);
  if (name == "FUP") return std::ceil(x);
  if (name == "ROUND") return std::round(x);
  if (name == "ACOS" || name == "ASIN") {
    if (x < -1 || x > 1) return fail(Rule::math_domain, name + " of a value outside -1 to 1");
    return degrees(name == "ACOS" ? std::acos(x) : std::asin(x));
  }
  if (name == "SQRT") {
    if (x < 0) return fail(Rule::math_domain, "SQRT of a negative number");
    return std::sqrt(x);
  }
  if (name == "LN") {
    if (x <= 0) return fail(Rule::math_domain, "LN of a number that is not above zero");
    return std::log(x);
  }
  if (name == "EXP") {
    double e = std::exp(x);
    if (!std::isfinite(e)) return fail(Rule::math_domain, "EXP of a number too large");
    return e;
  }
  return fail(Rule::unreadable_expression, "unknown function " + name);
}

}  // namespace wux::readback
