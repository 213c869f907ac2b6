/*
 * Holds text files in memory: open_file loads a file to be read whole, for peek and get to walk
 * through, while written text gathers in pending_ until close sends it out. Written text needs
 * that close, since the destructor only releases the descriptor. Files owns one open file, and
 * close_all_files ends the reference open_file gave.
 */
#include "console/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "console/error_stop.h"

namespace wux {

namespace {

Error open_error(int err, FileMode mode) {
  switch (err) {
    // The other modes create a missing file, so ENOENT there points to a missing directory
    // instead.
    case ENOENT: return mode == FileMode::reading ? Error::file_not_found : Error::path_not_found;
    case ENOTDIR: return Error::path_not_found;
    case EISDIR:
    case EACCES:
    case EPERM:
    case ETXTBSY: return Error::path_file_access_error;
    case EROFS: return Error::permission_denied;
    case ENOSPC:
    case EMFILE:
    case ENFILE: return Error::too_many_files;
    case ENAMETOOLONG: return Error::bad_file_name;
    default: return Error::device_io_error;
  }
}

Error write_error(int err) {
  switch (err) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return Error::disk_full;
    case EROFS: return Error::permission_denied;
    case EACCES:
    case EPERM: return Error::path_file_access_error;
    default: return Error::device_io_error;
  }
}

}  // namespace

TextFile::TextFile(int fd, FileMode mode, std::string host_path, std::string contents)
    : fd_(fd), mode_(mode), host_path_(std::move(host_path)), contents_(std::move(contents)) {}

TextFile::~TextFile() {
  if (fd_ >= 0) ::close(fd_);
}

int TextFile::peek() const {
  // A Ctrl-Z ends the text even when bytes follow it, and get never steps past it.
  if (read_pos_ >= contents_.size() || contents_[read_pos_] == '\x1a') return -1;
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
    // Writing "AB" and a line end counts to 2, then the carriage return gives 0 and the line feed,
    // below 32, leaves it there.
    if (c == '\r')
      column_ = 0;
    else if (static_cast<unsigned char>(c) >= 32)
      ++column_;
  }
}

void TextFile::write_line_end() { write_chars("\r\n"); }

void TextFile::close() {
  if (fd_ < 0) return;
  std::string_view rest = pending_;
  while (!rest.empty()) {
    ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      // Saved first, because the close that follows may change errno.
      int err = errno;
      ::close(fd_);
      fd_ = -1;
      stop_with_error(write_error(err));
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  pending_.clear();
  int fd = fd_;
  // Cleared before the close, so that after a failure the destructor does not close the same
  // descriptor again.
  fd_ = -1;
  if (::close(fd) != 0 && errno != EINTR) stop_with_error(write_error(errno));
}

Files::~Files() = default;

TextFile& Files::open_file(std::string_view name, FileMode mode) {
  std::string path(name);
  for (char& c : path) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  int flags = mode == FileMode::reading  ? O_RDONLY
              : mode == FileMode::output ? O_WRONLY | O_CREAT | O_TRUNC
                                         : O_RDWR | O_CREAT | O_APPEND;
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
  if (fd < 0) stop_with_error(open_error(errno, mode));
  std::string contents;
  if (mode == FileMode::reading) {
    char buf[4096];
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        ::close(fd);
        stop_with_error(Error::device_io_error);
      }
      if (n == 0) break;
      contents.append(buf, static_cast<std::size_t>(n));
    }
  }
  open_ = std::make_unique<TextFile>(fd, mode, path, std::move(contents));
  return *open_;
}

void Files::close_all_files() {
  if (!open_) return;
  // Taken out of open_ first: if close throws, open_ is already empty and a second call returns at
  // once.
  std::unique_ptr<TextFile> file = std::move(open_);
  file->close();
}

}  // namespace wux
