/*
 * Writes a whole buffer through the host, repeating after partial writes; errors come back as
 * positive numbers.
 */
#include <cerrno>

#include "host/host.h"

namespace wux {

int write_all(Host& host, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    long long n = host.write(fd, bytes.data(), bytes.size());
    if (n < 0) return static_cast<int>(-n);
    // A write that takes nothing would otherwise repeat forever.
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace wux
