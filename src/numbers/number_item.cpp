#include "numbers/number_item.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace wux {

namespace {

constexpr std::size_t kSignificantDigits = 18;
// A typed exponent is held back at this size: beyond it every nonzero value is out of range, even
// after as many digits as a file can hold have moved the point. Those digits (before the point
// beyond the kept ones, zeros after it) are counted, never kept, so a number of any length keeps
// its exact value in fixed memory, and the sums stay clear of integer overflow.
constexpr long long kExponentLimit = 100'000'000'000'000'000;

bool skipped_before(int c) {
  return c == ' ' || c == '\t' || c == '\n';
}
bool ignored_inside(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Walks the number's characters. Before the first character is taken the leading blanks are
// skipped; after it the blanks inside the number are.
class Scanner {
 public:
  explicit Scanner(NumberChars& chars) : chars_(chars) {
    while (skipped_before(chars_.peek())) chars_.next();
  }

  // The next character of the number, or -1 at the end of its characters.
  int peek() {
    if (started_)
      while (ignored_inside(chars_.peek())) chars_.next();
    return chars_.peek();
  }
  // Takes the character that peek showed.
  void take() {
    chars_.next();
    started_ = true;
  }

 private:
  NumberChars& chars_;
  bool started_ = false;
};

// A text's characters from a start on; end follows the last character that is not a blank.
class TextChars final : public NumberChars {
 public:
  TextChars(std::string_view text, std::size_t start) : text_(text), pos_(start) {
    while (pos_ < text_.size() && skipped_before(text_[pos_])) ++pos_;
    end_ = pos_;
  }
  int peek() override { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1; }
  void next() override {
    if (!ignored_inside(text_[pos_])) end_ = pos_ + 1;
    ++pos_;
  }
  std::size_t end() const { return end_; }

 private:
  std::string_view text_;
  std::size_t pos_;
  std::size_t end_;
};

bool is_digit(int c) {
  return c >= '0' && c <= '9';
}

// The digit's value in the base, or -1.
int digit_value(int c, int base) {
  int d = -1;
  if (c >= '0' && c <= '9')
    d = c - '0';
  else if (c >= 'A' && c <= 'F')
    d = c - 'A' + 10;
  else if (c >= 'a' && c <= 'f')
    d = c - 'a' + 10;
  return d >= 0 && d < base ? d : -1;
}

// A decimal number: its significant digits (no leading zeros, at most 18) times ten to exponent.
struct Decimal {
  std::string digits;
  long long exponent = 0;
  bool has_point = false;
  bool has_exponent = false;
};

Decimal scan_decimal(Scanner& scan) {
  Decimal d;
  for (;;) {
    int c = scan.peek();
    if (is_digit(c)) {
      scan.take();
      if (d.digits.empty() && c == '0') {
        if (d.has_point) --d.exponent;
      } else if (d.digits.size() < kSignificantDigits) {
        d.digits += static_cast<char>(c);
        if (d.has_point) --d.exponent;
      } else if (!d.has_point) {
        ++d.exponent;
      }
    } else if (c == '.' && !d.has_point) {
      scan.take();
      d.has_point = true;
    } else {
      break;
    }
  }
  int c = scan.peek();
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    scan.take();
    d.has_exponent = true;
    bool negative = false;
    c = scan.peek();
    if (c == '+' || c == '-') {
      scan.take();
      negative = c == '-';
    }
    long long typed = 0;
    while (is_digit(c = scan.peek())) {
      scan.take();
      if (typed < kExponentLimit) typed = typed * 10 + (c - '0');
    }
    d.exponent += negative ? -typed : typed;
  }
  return d;
}

// The nearest float to digits x 10^exponent, straight from the decimal digits (the C library's
// conversion rounds correctly); a detour through double could round twice.
float nearest_float(const Decimal& d) {
  if (d.digits.empty()) return 0.0f;
  std::string canonical = d.digits + "e" + std::to_string(d.exponent);
  float value = std::strtof(canonical.c_str(), nullptr);
  return value == 0.0f ? 0.0f : value;
}

// Whether the decimal is a whole number from -32768 to 32767.
bool decimal_fits_short(const Decimal& d, bool negative) {
  std::string digits = d.digits;
  long long exponent = d.exponent;
  while (!digits.empty() && digits.back() == '0') {
    digits.pop_back();
    ++exponent;
  }
  if (digits.empty()) return true;
  if (exponent < 0 || static_cast<long long>(digits.size()) + exponent > 5) return false;
  long value = std::stol(digits);
  for (long long i = 0; i < exponent; ++i) value *= 10;
  return negative ? value <= 32768 : value <= 32767;
}

}  // namespace

NumberItem read_number_item(std::string_view text, std::size_t start) {
  TextChars chars(text, start);
  NumberItem item = read_number_item(chars);
  item.end = chars.end();
  return item;
}

NumberItem read_number_item(NumberChars& chars) {
  Scanner scan(chars);
  NumberItem item;
  bool negative = false;
  int c = scan.peek();
  if (c == '+' || c == '-') {
    scan.take();
    negative = c == '-';
  }

  bool fits_short = true;     // the condition of "%"
  bool plain_integer = true;  // the condition of "&"
  if (scan.peek() == '&') {
    scan.take();
    int base = 8;
    c = scan.peek();
    if (c == 'H' || c == 'h') {
      scan.take();
      base = 16;
    } else if (c == 'O' || c == 'o') {
      scan.take();
    }
    long value = 0;
    bool too_big = false;
    for (int d; (d = digit_value(scan.peek(), base)) >= 0;) {
      scan.take();
      if (!too_big) value = value * base + d;
      if (value > 0xFFFF) too_big = true;
    }
    if (value >= 0x8000) value -= 0x10000;
    if (negative) value = -value;
    item.value = static_cast<float>(value);
    if (too_big) item.status = NumberStatus::overflow;
    fits_short = value >= -32768 && value <= 32767;
  } else {
    Decimal d = scan_decimal(scan);
    float magnitude = nearest_float(d);
    if (std::isinf(magnitude)) {
      item.status = NumberStatus::overflow;
    } else {
      item.value = negative && magnitude != 0.0f ? -magnitude : magnitude;
    }
    fits_short = decimal_fits_short(d, negative);
    plain_integer = !d.has_point && !d.has_exponent;
  }

  c = scan.peek();
  if (c == '!' || c == '#' || c == '%' || c == '&') {
    scan.take();
    bool met = c == '%' ? fits_short : c == '&' ? plain_integer : true;
    if (!met && item.status == NumberStatus::good) item.status = NumberStatus::type_mismatch;
  }
  if (item.status == NumberStatus::overflow) item.value = 0.0f;
  return item;
}

}  // namespace wux
