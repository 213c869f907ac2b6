// The POSIX host: each operation one system call, retried while it is interrupted.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>

#include "host/host.h"

namespace wux {

namespace {

// The call's result, or minus its errno; retried while interrupted.
template <typename Call>
long long retried(Call call) {
  for (;;) {
    // A long long holds whatever the wrapped calls return (int, ssize_t or off_t), and errno is
    // read at once, before another call can change it.
    long long r = call();
    if (r >= 0) return r;
    if (errno != EINTR) return -errno;
  }
}

NodeKind kind_of(mode_t mode) {
  if (S_ISREG(mode)) return NodeKind::regular;
  if (S_ISDIR(mode)) return NodeKind::directory;
  if (S_ISFIFO(mode)) return NodeKind::fifo;
  if (S_ISCHR(mode) || S_ISBLK(mode)) return NodeKind::device;
  if (S_ISSOCK(mode)) return NodeKind::socket;
  if (S_ISLNK(mode)) return NodeKind::link;
  return NodeKind::other;
}

FileInfo info_of(const struct stat& st) {
  // The mask drops the file type and keeps the permission bits with set-user-ID, set-group-ID and
  // sticky: a mode of 0100644 gives 0644.
  return {kind_of(st.st_mode), static_cast<long long>(st.st_size),
          {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)},
          static_cast<unsigned>(st.st_mode & 07777)};
}

// Holds no state of its own: descriptors go to the caller as plain ints, and the caller must close
// them.
class PosixHost : public Host {
 public:
  int open(const std::string& path, OpenFor how) override {
    // O_NONBLOCK: a FIFO without a writer (or reader) must not hold the run; a regular file
    // ignores the flag.
    int flags = O_CLOEXEC | O_NONBLOCK;
    switch (how) {
      case OpenFor::reading: flags |= O_RDONLY; break;
      case OpenFor::output:
      case OpenFor::replacement: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
      // Without O_APPEND the position starts at 0, so a caller that wants to add at the end must
      // seek there first.
      case OpenFor::append: flags |= O_RDWR | O_CREAT; break;
      // Exclusive: not even a link to somewhere else is followed.
      case OpenFor::creation: flags |= O_WRONLY | O_CREAT | O_EXCL; break;
    }
    // The process's umask takes bits away from 0666: with 022 a new file gets 0644.
    return static_cast<int>(retried([&] { return ::open(path.c_str(), flags, 0666); }));
  }

  long long read(int fd, char* buf, std::size_t size) override {
    return retried([&] { return ::read(fd, buf, size); });
  }

  long long read_at(int fd, char* buf, std::size_t size, long long offset) override {
    // pread leaves the descriptor's position alone, so this can be mixed with read and write
    // without a seek back.
    return retried([&] { return ::pread(fd, buf, size, static_cast<off_t>(offset)); });
  }

  long long write(int fd, const char* buf, std::size_t size) override {
    return retried([&] { return ::write(fd, buf, size); });
  }

  int seek(int fd, long long offset) override {
    long long r = retried([&] { return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET); });
    // lseek gives back the new offset, which may not fit an int (3000000000, say), so success is
    // reduced to 0.
    return r < 0 ? static_cast<int>(r) : 0;
  }

  int truncate(int fd, long long size) override {
    return static_cast<int>(retried([&] { return ::ftruncate(fd, static_cast<off_t>(size)); }));
  }

  int info(int fd, FileInfo& info) override {
    struct stat st;
    // On failure the caller's info keeps its old contents; the two path versions below do the
    // same.
    if (::fstat(fd, &st) != 0) return -errno;
    info = info_of(st);
    return 0;
  }

  int sync(int fd) override { return static_cast<int>(retried([&] { return ::fsync(fd); })); }

  int set_permissions(int fd, unsigned permissions) override {
    auto mode = static_cast<mode_t>(permissions);
    return static_cast<int>(retried([&] { return ::fchmod(fd, mode); }));
  }

  int close(int fd) override {
    // Linux releases the descriptor even when close is interrupted: never retried.
    if (::close(fd) == 0 || errno == EINTR) return 0;
    return -errno;
  }

  int info(const std::string& path, FileInfo& info) override {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -errno;
    info = info_of(st);
    return 0;
  }

  int link_info(const std::string& path, FileInfo& info) override {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) return -errno;
    info = info_of(st);
    return 0;
  }

  int may_write(const std::string& path) override {
    // access judges by the real user and group, not the effective ones, and its answer holds only
    // for the moment of the call.
    return ::access(path.c_str(), W_OK) == 0 ? 0 : -errno;
  }

  int list_directory(const std::string& path, std::vector<std::string>& names) override {
    DIR* d = ::opendir(path.c_str());
    if (!d) return -errno;
    // Emptied only once the directory is open, so a failed open leaves the caller's list as it
    // was.
    names.clear();
    while (dirent* e = ::readdir(d)) {
      std::string_view name = e->d_name;
      // The name is copied, because the entry's memory may be reused by the next readdir.
      if (name != "." && name != "..") names.emplace_back(name);
    }
    ::closedir(d);
    return 0;
  }

  int rename(const std::string& from, const std::string& to) override {
    return static_cast<int>(retried([&] { return ::rename(from.c_str(), to.c_str()); }));
  }

  int remove(const std::string& path) override {
    // unlink removes the name alone: a symbolic link goes and its target stays, and a descriptor
    // still open keeps its data.
    return static_cast<int>(retried([&] { return ::unlink(path.c_str()); }));
  }

  int real_path(const std::string& path, std::string& resolved) override {
    char buf[PATH_MAX];
    // realpath needs room for PATH_MAX bytes here; resolved changes only on success.
    if (!::realpath(path.c_str(), buf)) return -errno;
    resolved = buf;
    return 0;
  }

  int current_directory(std::string& path) override {
    char buf[PATH_MAX];
    if (!::getcwd(buf, sizeof buf)) return -errno;
    path = buf;
    return 0;
  }

  CalendarDay today() override {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // With no local time to be had, the day is CalendarDay's default, 1 January 1980.
    if (!::localtime_r(&now, &local)) return {};
    // tm_year counts from 1900 and tm_mon from 0: 99 and 11 mean December 1999.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
  }
};

}  // namespace

Host& posix_host() {
  // Built on the first call and shared by all callers, who must not delete it.
  static PosixHost host;
  return host;
}

}  // namespace wux
