#include "readback/host_input.h"

#include <algorithm>
#include <cstring>

namespace wux::readback {

namespace {

// Each read of the host takes this much at most, into the stream's own buffer.
constexpr std::size_t kPieceSize = 1 << 16;

}  // namespace

HostInput::HostInput(Host& host) : std::istream(nullptr), buffer_(host, *this) { rdbuf(&buffer_); }

HostInput::~HostInput() {
  if (buffer_.fd >= 0) (void)buffer_.host.close(buffer_.fd);
}

int HostInput::open(const std::string& path) {
  int fd = buffer_.host.open(path, OpenFor::reading);
  if (fd < 0) {
    setstate(std::ios::failbit);
    return fd;
  }
  buffer_.fd = fd;
  return 0;
}

std::streamsize HostInput::Buffer::read(char* to, std::size_t size) {
  if (fd < 0) return 0;
  long long got = host.read(fd, to, size);
  if (got >= 0) return static_cast<std::streamsize>(got);
  // The stream ends here, and says that it could not be read to its end.
  owner.setstate(std::ios::badbit);
  (void)host.close(fd);
  fd = -1;
  return 0;
}

HostInput::Buffer::int_type HostInput::Buffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  piece.resize(kPieceSize);
  std::streamsize got = read(piece.data(), piece.size());
  if (got == 0) return traits_type::eof();
  setg(piece.data(), piece.data(), piece.data() + got);
  return traits_type::to_int_type(*gptr());
}

// What is buffered first; a large rest is read straight into to, without passing the buffer.
std::streamsize HostInput::Buffer::xsgetn(char* to, std::streamsize size) {
  std::streamsize done = std::min<std::streamsize>(size, egptr() - gptr());
  if (done > 0) {
    std::memcpy(to, gptr(), static_cast<std::size_t>(done));
    gbump(static_cast<int>(done));
  }
  while (done < size) {
    std::streamsize left = size - done;
    if (left < static_cast<std::streamsize>(kPieceSize)) {
      if (underflow() == traits_type::eof()) break;
      std::streamsize take = std::min<std::streamsize>(left, egptr() - gptr());
      std::memcpy(to + done, gptr(), static_cast<std::size_t>(take));
      gbump(static_cast<int>(take));
      done += take;
      continue;
    }
    std::streamsize got = read(to + done, static_cast<std::size_t>(left));
    if (got == 0) break;
    done += got;
  }
  return done;
}

}  // namespace wux::readback
