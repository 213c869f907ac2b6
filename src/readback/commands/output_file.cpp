#include "readback/commands/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace wux::readback {

namespace {

// What kind of file a status shows, when it is not a regular file.
const char* not_regular(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory, not a regular file";
  if (S_ISFIFO(mode)) return "a FIFO, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
  if (S_ISSOCK(mode)) return "a socket, not a regular file";
  if (!S_ISREG(mode)) return "not a regular file";
  return nullptr;
}

// Writes all of bytes to fd; the error number of the first failure, 0 when all went out.
int write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// The file a name stands for: the name itself, or where a symbolic link leads.
std::optional<std::string> resolved(const std::string& name, std::string& reason) {
  struct stat info {};
  if (::lstat(name.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return name;
  char path[PATH_MAX];
  if (!::realpath(name.c_str(), path)) {
    reason = errno == ENOENT ? "a symbolic link to nothing" : std::strerror(errno);
    return std::nullopt;
  }
  return std::string(path);
}

}  // namespace

std::string write_failure_text(int error) {
  if (error == ENOSPC || error == EFBIG || error == EDQUOT) return "Disk full";
  return std::strerror(error);
}

std::optional<std::string> output_refusal(const std::string& name) {
  std::string reason;
  std::optional<std::string> target = resolved(name, reason);
  if (!target) return reason;
  struct stat info {};
  if (::stat(target->c_str(), &info) != 0) {
    // A new file: whether its directory takes it shows when it is made.
    if (errno == ENOENT) return std::nullopt;
    return std::string(std::strerror(errno));
  }
  if (const char* kind = not_regular(info.st_mode)) return std::string(kind);
  if (::access(target->c_str(), W_OK) != 0) return std::string(std::strerror(errno));
  return std::nullopt;
}

std::optional<std::string> replace_file(const std::string& name, std::string_view bytes) {
  if (std::optional<std::string> refusal = output_refusal(name)) return refusal;
  std::string reason;
  std::optional<std::string> target = resolved(name, reason);
  if (!target) return reason;
  std::size_t slash = target->find_last_of('/');
  std::string directory = slash == std::string::npos ? "." : slash == 0 ? "/" : target->substr(0, slash);

  // A name of its own in the same directory, so that the rename stays on one file system.
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 1000; ++attempt) {
    temporary = directory + "/.wux-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) +
                ".tmp";
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return write_failure_text(errno);
  }
  if (fd < 0) return write_failure_text(EEXIST);

  // The new file keeps the old one's permissions.
  struct stat old {};
  if (::stat(target->c_str(), &old) == 0) (void)::fchmod(fd, old.st_mode & 07777);
  int error = write_all(fd, bytes);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), target->c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return write_failure_text(error);
  }
  // The rename itself reaches the disk with the directory.
  int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return std::nullopt;
}

}  // namespace wux::readback
