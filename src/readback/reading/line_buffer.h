// The file's bytes cut into lines: read in large pieces, each line seen where it lies in the
// buffer (or put together when it runs over a piece's end), its line end dropped, cut at the
// longest line any controller reads, and a NUL byte taken as the end of the text.
#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace wux::readback {

class LineBuffer {
 public:
  explicit LineBuffer(std::istream& in);

  // Points text() at the next line of the input; false at its end.
  bool next();
  // Makes `text` (of whole length `length`) the current line: a line read again, or the
  // machine's start-up code.
  void set(std::string_view text, std::size_t length);

  // The current line, cut at kLongestLineOfAny + 1 characters, and its whole length, its line
  // end left out.
  std::string_view text() const { return text_; }
  std::size_t length() const { return text_length_; }
  bool cr_ended() const { return cr_ended_; }  // it ended in CR LF
  bool nul_seen() const { return nul_seen_; }  // it holds a NUL byte

 private:
  bool fill();

  std::istream& in_;
  std::vector<char> buffer_;
  std::size_t buffer_at_ = 0;
  std::size_t buffer_end_ = 0;
  std::size_t buffer_nul_ = 0;  // where the buffer's first NUL stands; buffer_end_ if it has none
  bool input_done_ = false;
  std::string_view text_;       // the current line: in the buffer, or in stored_
  std::string stored_;          // a line read again, or one that runs over the buffer's end
  std::size_t text_length_ = 0;
  bool cr_ended_ = false;
  bool nul_seen_ = false;
  char last_ = 0;               // the last character read of the current line
};

}  // namespace wux::readback
