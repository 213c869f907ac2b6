#include "readback/reading/line_buffer.h"

#include <algorithm>
#include <cstring>

#include "readback/rules/controller_profile.h"

namespace wux::readback {

namespace {
constexpr std::size_t kBufferSize = 1 << 16;
}  // namespace

LineBuffer::LineBuffer(std::istream& in) : in_(in), buffer_(kBufferSize) {
  stored_.reserve(kLongestLineOfAny + 1);
}

void LineBuffer::set(std::string_view text, std::size_t length) {
  stored_.assign(text);
  text_ = stored_;
  text_length_ = length;
  nul_seen_ = false;
}

// The next piece of the input read into the buffer; false at the end of the input.
bool LineBuffer::fill() {
  if (input_done_) return false;
  in_.read(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_end_ = static_cast<std::size_t>(in_.gcount());
  buffer_at_ = 0;
  if (buffer_end_ == 0) {
    input_done_ = true;
    return false;
  }
  const void* nul = std::memchr(buffer_.data(), '\0', buffer_end_);
  buffer_nul_ = nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - buffer_.data())
                    : buffer_end_;
  return true;
}

// A line that lies whole in the buffer is read where it stands; one that runs on into the next
// piece read is put together in stored_.
bool LineBuffer::next() {
  stored_.clear();
  text_length_ = 0;
  cr_ended_ = false;
  nul_seen_ = false;
  last_ = 0;
  bool any = false;
  for (;;) {
    if (buffer_at_ == buffer_end_ && !fill()) {
      text_ = stored_;
      return any;
    }
    const char* start = buffer_.data() + buffer_at_;
    const void* lf = std::memchr(start, '\n', buffer_end_ - buffer_at_);
    std::size_t take = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - start)
                          : buffer_end_ - buffer_at_;
    // A NUL ends the line where it stands: the file is not text, and nothing after it is read.
    if (buffer_nul_ < buffer_at_ + take) {
      nul_seen_ = true;
      take = buffer_nul_ - buffer_at_;
      lf = nullptr;
    }
    if (take > 0) last_ = start[take - 1];
    text_length_ += take;
    buffer_at_ += take;
    bool ends_here = lf || nul_seen_;
    if (ends_here && !any) {
      // The whole line lies in the buffer, as most do.
      text_ = std::string_view(start, take);
    } else {
      if (stored_.size() <= kLongestLineOfAny)
        stored_.append(start, std::min(take, kLongestLineOfAny + 1 - stored_.size()));
      text_ = stored_;
    }
    any = true;
    if (!ends_here) continue;
    if (lf) {
      ++buffer_at_;
      if (text_length_ > 0 && last_ == '\r') {
        --text_length_;
        cr_ended_ = true;
      }
    }
    // Cut at the longest line a controller reads (one more, for a line too long to be told).
    text_ = text_.substr(0, std::min(text_length_, kLongestLineOfAny + 1));
    return true;
  }
}

}  // namespace wux::readback
