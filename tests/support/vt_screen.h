// A small model of an 80-column xterm-like display for tests: it takes the bytes a program
// writes and keeps the rows, the cursor and the bells. The last column holds the wrap back
// until the next character, as real terminals do; a cursor move or line feed made while a wrap
// is held back is counted as unsettled, since terminals differ there.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace wux_test {

class VtScreen {
 public:
  static constexpr int kWidth = 80;

  void feed(std::string_view bytes) {
    for (char c : bytes) take(static_cast<unsigned char>(c));
  }

  // The row's text without trailing blanks ("" for a row never written).
  std::string row(int index) const {
    if (index < 0 || index >= static_cast<int>(rows_.size())) return "";
    std::string r = rows_[static_cast<std::size_t>(index)];
    while (!r.empty() && r.back() == ' ') r.pop_back();
    return r;
  }
  int row_count() const { return static_cast<int>(rows_.size()); }
  // The last row holding any text.
  int last_text_row() const {
    for (int i = row_count() - 1; i >= 0; --i) {
      if (!row(i).empty()) return i;
    }
    return -1;
  }
  // Every row from first to last, joined by '\n'.
  std::string rows(int first, int last) const {
    std::string s;
    for (int i = first; i <= last; ++i) s += row(i) + (i < last ? "\n" : "");
    return s;
  }
  std::string all_rows() const { return rows(0, last_text_row()); }

  int cursor_row() const { return row_; }
  int cursor_column() const { return column_; }
  int bells() const { return bells_; }
  int unsettled_moves() const { return unsettled_; }
  // Escape sequences this model does not know, and bytes it cannot show.
  const std::vector<std::string>& unknown() const { return unknown_; }

 private:
  void take(unsigned char c) {
    if (!sequence_.empty()) {
      sequence_ += static_cast<char>(c);
      if (sequence_.size() == 2 && c != '[') {
        unknown_.push_back(sequence_);
        sequence_.clear();
      } else if (sequence_.size() > 2 && c >= 0x40 && c <= 0x7E) {
        control(sequence_);
        sequence_.clear();
      }
      return;
    }
    if (c == 0x1B) {
      sequence_.clear();  // then the Esc: g++ 12 at -O3 warns falsely (-Wrestrict) on = "\x1b"
      sequence_.push_back('\x1b');
    } else if (c == '\r') {
      column_ = 0;
      wrap_pending_ = false;
    } else if (c == '\n') {
      if (wrap_pending_) ++unsettled_;
      ++row_;
    } else if (c == '\a') {
      ++bells_;
    } else if (c >= 0x20 && c < 0x7F) {
      if (wrap_pending_) {
        column_ = 0;
        ++row_;
        wrap_pending_ = false;
      }
      cell() = static_cast<char>(c);
      if (column_ == kWidth - 1) {
        wrap_pending_ = true;
      } else {
        ++column_;
      }
    } else {
      unknown_.push_back(std::string(1, static_cast<char>(c)));
    }
  }

  void control(const std::string& seq) {
    const char final_byte = seq.back();
    const std::string params = seq.substr(2, seq.size() - 3);
    int n = params.empty() ? 1 : std::atoi(params.c_str());
    if (final_byte >= 'A' && final_byte <= 'D') {
      if (wrap_pending_) ++unsettled_;
      wrap_pending_ = false;
      if (final_byte == 'A') row_ = row_ - n < 0 ? 0 : row_ - n;
      if (final_byte == 'B') row_ += n;
      if (final_byte == 'C') column_ = column_ + n > kWidth - 1 ? kWidth - 1 : column_ + n;
      if (final_byte == 'D') column_ = column_ - n < 0 ? 0 : column_ - n;
    } else if (final_byte == 'H' && params.empty()) {
      row_ = 0;
      column_ = 0;
      wrap_pending_ = false;
    } else if (final_byte == 'J' && params == "2") {
      rows_.clear();
    } else if (final_byte == 'J' && params.empty()) {
      cell();
      std::string& r = rows_[static_cast<std::size_t>(row_)];
      r.replace(static_cast<std::size_t>(column_), std::string::npos,
                static_cast<std::size_t>(kWidth - column_), ' ');
      rows_.resize(static_cast<std::size_t>(row_) + 1);
    } else if (final_byte == 'K' && params.empty()) {
      std::string& r = (cell(), rows_[static_cast<std::size_t>(row_)]);
      r.replace(static_cast<std::size_t>(column_), std::string::npos,
                static_cast<std::size_t>(kWidth - column_), ' ');
    } else {
      unknown_.push_back(seq);
    }
  }

  char& cell() {
    if (row_ >= static_cast<int>(rows_.size())) rows_.resize(static_cast<std::size_t>(row_) + 1);
    std::string& r = rows_[static_cast<std::size_t>(row_)];
    if (r.size() < kWidth) r.resize(kWidth, ' ');
    return r[static_cast<std::size_t>(column_)];
  }

  std::vector<std::string> rows_;
  int row_ = 0;
  int column_ = 0;
  bool wrap_pending_ = false;
  int bells_ = 0;
  int unsettled_ = 0;
  std::string sequence_;
  std::vector<std::string> unknown_;
};

}  // namespace wux_test
