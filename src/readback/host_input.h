// A file of the host read as a stream: the readers of the reading side take a std::istream, and
// this one reads its file through the Host in large pieces. A read that fails ends the input and
// marks the stream bad, as any stream's failed read does.
#pragma once

#include <istream>
#include <streambuf>
#include <string>
#include <vector>

#include "host/host.h"

namespace wux::readback {

class HostInput : public std::istream {
 public:
  explicit HostInput(Host& host);
  ~HostInput() override;
  HostInput(const HostInput&) = delete;
  HostInput& operator=(const HostInput&) = delete;

  // Opens path for reading: 0, or minus the error number (-ENOENT) when it cannot be opened.
  int open(const std::string& path);

 private:
  // The pieces read, handed out as a stream buffer.
  struct Buffer : std::streambuf {
    Buffer(Host& host, std::istream& owner) : host(host), owner(owner) {}
    int_type underflow() override;
    std::streamsize xsgetn(char* to, std::streamsize size) override;
    // One read of the host into to; the count, 0 at the end or after a failure.
    std::streamsize read(char* to, std::size_t size);

    Host& host;
    std::istream& owner;
    int fd = -1;
    std::vector<char> piece;
  };
  Buffer buffer_;
};

}  // namespace wux::readback
