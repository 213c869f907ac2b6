#include "readback/commands/output_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace wux::readback {

namespace {

// What kind of file a name is, when it is not a regular file.
const char* not_regular(NodeKind kind) {
  switch (kind) {
    case NodeKind::regular: return nullptr;
    case NodeKind::directory: return "a directory, not a regular file";
    case NodeKind::fifo: return "a FIFO, not a regular file";
    case NodeKind::device: return "a device, not a regular file";
    case NodeKind::socket: return "a socket, not a regular file";
    case NodeKind::link:
    case NodeKind::other: break;
  }
  return "not a regular file";
}

// Writes all of bytes to fd; the error number of the first failure, 0 when all went out.
int write_all(Host& host, int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    long long n = host.write(fd, bytes.data(), bytes.size());
    if (n < 0) return static_cast<int>(-n);
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// The file a name stands for: the name itself, or where a symbolic link leads.
std::optional<std::string> resolved(Host& host, const std::string& name, std::string& reason) {
  FileInfo info;
  if (host.link_info(name, info) != 0 || info.kind != NodeKind::link) return name;
  std::string path;
  if (int failed = host.real_path(name, path); failed != 0) {
    reason = failed == -ENOENT ? "a symbolic link to nothing" : std::strerror(-failed);
    return std::nullopt;
  }
  return path;
}

// A new file of its own in directory, so that its rename stays on one file system: its
// descriptor, or minus the error number; name says which it is.
int new_file_beside(Host& host, const std::string& directory, std::string& name) {
  for (int attempt = 0; attempt < 1000; ++attempt) {
    name = directory + "/.wux-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) +
           ".tmp";
    int fd = host.open(name, OpenFor::creation);
    if (fd != -EEXIST) return fd;
  }
  return -EEXIST;
}

}  // namespace

std::string write_failure_text(int error) {
  if (error == ENOSPC || error == EFBIG || error == EDQUOT) return "Disk full";
  return std::strerror(error);
}

std::optional<std::string> output_refusal(Host& host, const std::string& name) {
  std::string reason;
  std::optional<std::string> target = resolved(host, name, reason);
  if (!target) return reason;
  FileInfo info;
  if (int failed = host.info(*target, info); failed != 0) {
    // A new file: whether its directory takes it shows when it is made.
    if (failed == -ENOENT) return std::nullopt;
    return std::string(std::strerror(-failed));
  }
  if (const char* kind = not_regular(info.kind)) return std::string(kind);
  if (int failed = host.may_write(*target); failed != 0) return std::string(std::strerror(-failed));
  return std::nullopt;
}

std::optional<std::string> replace_file(Host& host, const std::string& name,
                                        std::string_view bytes) {
  if (std::optional<std::string> refusal = output_refusal(host, name)) return refusal;
  std::string reason;
  std::optional<std::string> target = resolved(host, name, reason);
  if (!target) return reason;
  std::size_t slash = target->find_last_of('/');
  std::string directory = slash == std::string::npos ? "."
                          : slash == 0                ? "/"
                                                      : target->substr(0, slash);

  std::string temporary;
  int fd = new_file_beside(host, directory, temporary);
  if (fd < 0) return write_failure_text(-fd);
  // The new file keeps the old one's permissions.
  FileInfo old;
  if (host.info(*target, old) == 0) (void)host.set_permissions(fd, old.permissions);
  int error = write_all(host, fd, bytes);
  if (error == 0) error = -host.sync(fd);
  if (int closed = host.close(fd); closed != 0 && error == 0) error = -closed;
  if (error == 0) error = -host.rename(temporary, *target);
  if (error != 0) {
    (void)host.remove(temporary);
    return write_failure_text(error);
  }
  // The rename itself reaches the disk with the directory.
  int dir = host.open(directory, OpenFor::reading);
  if (dir >= 0) {
    (void)host.sync(dir);
    (void)host.close(dir);
  }
  return std::nullopt;
}

}  // namespace wux::readback
