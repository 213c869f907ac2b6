#include "console/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "console/base/error_stop.h"
#include "console/files/file_name.h"

namespace wux {

namespace {

constexpr char kEndOfFile = '\x1a';
// An append goes on from the first Ctrl-Z found among this many last bytes.
constexpr long long kAppendTail = 128;

Error open_error(int err, FileMode mode) {
  switch (err) {
    case ENOENT:
    case ELOOP: return mode == FileMode::reading ? Error::file_not_found : Error::path_not_found;
    case ENOTDIR: return Error::path_not_found;
    case EISDIR:
    case EACCES:
    case EPERM:
    case ETXTBSY: return Error::path_file_access_error;
    case EROFS: return Error::permission_denied;
    case ENOSPC:
    case EDQUOT:
    case EMFILE:
    case ENFILE: return Error::too_many_files;
    case ENOMEDIUM: return Error::disk_not_ready;
    case EMEDIUMTYPE: return Error::disk_media_error;
    case ENAMETOOLONG: return Error::bad_file_name;
    default: return Error::device_io_error;
  }
}

[[noreturn]] void fail_and_close(int fd, Error error,
                                 std::source_location where = std::source_location::current()) {
  ::close(fd);
  stop_with_error(error, where);
}

// The whole file from byte 0, read with retries on interruption.
std::string read_whole(int fd) {
  std::string contents;
  char buf[4096];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail_and_close(fd, transfer_error(errno));
    if (n == 0) return contents;
    contents.append(buf, static_cast<std::size_t>(n));
  }
}

// Where an append writes: the first Ctrl-Z among the last 128 bytes, else the end.
long long append_start(int fd, long long size) {
  long long tail = size < kAppendTail ? size : kAppendTail;
  char buf[kAppendTail];
  long long got = 0;
  while (got < tail) {
    ssize_t n = ::pread(fd, buf + got, static_cast<std::size_t>(tail - got),
                        static_cast<off_t>(size - tail + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) fail_and_close(fd, transfer_error(errno));
    if (n == 0) break;  // the file shrank meanwhile
    got += n;
  }
  for (long long i = 0; i < got; ++i) {
    if (buf[i] == kEndOfFile) return size - tail + i;
  }
  return size;
}

// Writes block at offset start, cutting off whatever lay from there on. Returns 0, or the errno
// of the failure after the file has been cut back to start.
int write_block(int fd, std::string_view block, long long start) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return errno;
  if (S_ISREG(st.st_mode) && st.st_size > start && ::ftruncate(fd, static_cast<off_t>(start)) != 0)
    return errno;
  if (start != 0 && ::lseek(fd, static_cast<off_t>(start), SEEK_SET) < 0) return errno;
  std::string_view rest = block;
  while (!rest.empty()) {
    ssize_t n = ::write(fd, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int err = n < 0 ? errno : EIO;
      // Only whole blocks stay in the file.
      if (S_ISREG(st.st_mode)) {
        while (::ftruncate(fd, static_cast<off_t>(start)) != 0 && errno == EINTR) {
        }
      }
      return err;
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace

Error transfer_error(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return Error::disk_full;
    case EROFS: return Error::permission_denied;
    case EISDIR:
    case EACCES:
    case EPERM: return Error::path_file_access_error;
    case ENOMEDIUM: return Error::disk_not_ready;
    case EMEDIUMTYPE: return Error::disk_media_error;
    default: return Error::device_io_error;
  }
}

TextFile::TextFile(int fd, FileMode mode, std::string host_path, std::string contents,
                   long long write_start)
    : fd_(fd),
      mode_(mode),
      host_path_(std::move(host_path)),
      contents_(std::move(contents)),
      write_start_(write_start) {}

TextFile::~TextFile() {
  if (fd_ >= 0) ::close(fd_);
}

int TextFile::peek() const {
  if (read_pos_ >= contents_.size() || contents_[read_pos_] == kEndOfFile) return -1;
  return static_cast<unsigned char>(contents_[read_pos_]);
}

int TextFile::get() {
  int c = peek();
  if (c >= 0) ++read_pos_;
  return c;
}

void TextFile::write_chars(std::string_view chars) {
  for (char c : chars) {
    pending_ += c;
    if (c == '\r')
      column_ = 0;
    else if (static_cast<unsigned char>(c) >= 32)
      ++column_;
  }
}

void TextFile::write_line_end() { write_chars("\r\n"); }

void TextFile::close() {
  std::string block = std::move(pending_);
  pending_.clear();
  if (fd_ < 0) return;
  int fd = fd_;
  fd_ = -1;
  if (!block.empty()) {
    if (int err = write_block(fd, block, write_start_)) fail_and_close(fd, transfer_error(err));
    write_start_ += static_cast<long long>(block.size());
  }
  // Linux releases the descriptor even when close is interrupted; any other failure means the
  // text may not have reached the file.
  if (::close(fd) != 0 && errno != EINTR) stop_with_error(transfer_error(errno));
}

Files::Files() { std::signal(SIGXFSZ, SIG_IGN); }

Files::~Files() = default;

TextFile& Files::open_file(std::string_view name, FileMode mode) {
  close_all_files();
  std::string path = map_file_name(check_file_name(name));
  if (mode != FileMode::reading && kept_off_) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && st.st_dev == kept_off_->device &&
        st.st_ino == kept_off_->inode)
      stop_with_error(Error::path_file_access_error);
  }

  int flags = mode == FileMode::reading  ? O_RDONLY
              : mode == FileMode::output ? O_WRONLY | O_CREAT | O_TRUNC
                                         : O_RDWR | O_CREAT;
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) stop_with_error(open_error(errno, mode));

  struct stat st;
  if (::fstat(fd, &st) != 0) fail_and_close(fd, transfer_error(errno));
  // A directory opens for reading on this host, but is no file.
  if (S_ISDIR(st.st_mode)) fail_and_close(fd, Error::path_file_access_error);

  std::string contents;
  long long start = 0;
  if (mode == FileMode::reading) {
    contents = read_whole(fd);
    ::close(fd);
    fd = -1;
  } else if (mode == FileMode::append) {
    start = append_start(fd, static_cast<long long>(st.st_size));
  }
  open_ = std::make_unique<TextFile>(fd, mode, path, std::move(contents), start);
  return *open_;
}

void Files::close_all_files() {
  if (!open_) return;
  std::unique_ptr<TextFile> file = std::move(open_);
  file->close();
}

}  // namespace wux
