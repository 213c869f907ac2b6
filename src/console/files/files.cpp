#include "console/files/files.h"

#include <cerrno>
#include <csignal>

#include "error_table/error_stop.h"
#include "console/files/file_name.h"

namespace wux {

namespace {

constexpr char kEndOfFile = '\x1a';
// An append goes on from the first Ctrl-Z found among this many last bytes.
constexpr long long kAppendTail = 128;
// A file being read is held in pieces of this size.
constexpr std::size_t kPieceSize = 4096;
// The new file of a replacement lies beside the old one under the old name and this ending.
constexpr std::string_view kNewFileEnding = ".new";

Error open_error(int err, FileMode mode) {
  switch (err) {
    case ENOENT:
    case ELOOP: return mode == FileMode::reading ? Error::file_not_found : Error::path_not_found;
    case ENOTDIR: return Error::path_not_found;
    case EISDIR:
    case EACCES:
    case EPERM:
    case ETXTBSY:
    case ENXIO:  // a FIFO with nobody at its other end, a device that is not there
      return Error::path_file_access_error;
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

OpenFor open_for(FileMode mode) {
  switch (mode) {
    case FileMode::reading: return OpenFor::reading;
    case FileMode::output: return OpenFor::output;
    case FileMode::append: return OpenFor::append;
    case FileMode::replacement: return OpenFor::replacement;
  }
  return OpenFor::reading;
}

std::string new_file_path(const std::string& path) { return path + std::string(kNewFileEnding); }

[[noreturn]] void close_and_stop(Host& host, int fd, Error error) {
  host.close(fd);
  stop_with_error(error);
}

// Where an append writes: the first Ctrl-Z among the last 128 bytes, else the end.
long long append_start(Host& host, int fd, long long size) {
  long long tail = size < kAppendTail ? size : kAppendTail;
  char buf[kAppendTail];
  long long got = 0;
  while (got < tail) {
    long long n = host.read_at(fd, buf + got, static_cast<std::size_t>(tail - got),
                               size - tail + got);
    if (n < 0) close_and_stop(host, fd, transfer_error(static_cast<int>(-n)));
    if (n == 0) break;  // the file shrank meanwhile
    got += n;
  }
  for (long long i = 0; i < got; ++i) {
    if (buf[i] == kEndOfFile) return size - tail + i;
  }
  return size;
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

TextFile::TextFile(Host& host, int fd, FileMode mode, std::string host_path, long long write_start,
                   bool cut_at_start)
    : host_(host),
      fd_(fd),
      mode_(mode),
      host_path_(std::move(host_path)),
      write_start_(write_start),
      cut_at_start_(cut_at_start) {
  if (mode_ == FileMode::reading) piece_ = std::make_unique<char[]>(kPieceSize);
}

TextFile::~TextFile() {
  if (fd_ < 0) return;
  host_.close(fd_);
  // A replacement never finished leaves the old file as it was.
  if (mode_ == FileMode::replacement) host_.remove(new_file_path(host_path_));
}

void TextFile::fail(int err) {
  int fd = fd_;
  fd_ = -1;
  pending_.clear();
  host_.close(fd);
  if (mode_ == FileMode::replacement) host_.remove(new_file_path(host_path_));
  stop_with_error(transfer_error(err));
}

bool TextFile::fill() {
  if (at_end_ || fd_ < 0) return false;
  long long n = host_.read(fd_, piece_.get(), kPieceSize);
  if (n < 0) fail(static_cast<int>(-n));
  piece_size_ = static_cast<std::size_t>(n);
  piece_pos_ = 0;
  at_end_ = n == 0;
  return !at_end_;
}

int TextFile::peek() {
  if (mode_ != FileMode::reading) return -1;
  if (piece_pos_ >= piece_size_ && !fill()) return -1;
  char c = piece_[piece_pos_];
  return c == kEndOfFile ? -1 : static_cast<unsigned char>(c);
}

int TextFile::get() {
  int c = peek();
  if (c >= 0) ++piece_pos_;
  return c;
}

void TextFile::write_chars(std::string_view chars) {
  pending_.append(chars);
  std::size_t cr = chars.rfind('\r');
  if (cr != std::string_view::npos) {
    column_ = 0;
    chars.remove_prefix(cr + 1);
  }
  for (char c : chars) column_ += static_cast<unsigned char>(c) >= 32;
}

void TextFile::write_line_end() {
  pending_.append("\r\n");
  column_ = 0;
}

void TextFile::write_block() {
  if (pending_.empty() || fd_ < 0) return;
  if (cut_at_start_) {
    if (int err = host_.truncate(fd_, write_start_)) fail(-err);
    cut_at_start_ = false;
  }
  if (int err = write_all(host_, fd_, pending_)) {
    // Only whole blocks stay in the file.
    host_.truncate(fd_, write_start_);
    fail(err);
  }
  write_start_ += static_cast<long long>(pending_.size());
  pending_.clear();
}

void TextFile::sync() {
  if (fd_ < 0) return;
  if (int err = host_.sync(fd_)) fail(-err);
}

void TextFile::close() {
  if (fd_ < 0) return;
  write_block();
  if (mode_ == FileMode::replacement) sync();
  int fd = fd_;
  fd_ = -1;
  int err = host_.close(fd);
  if (mode_ == FileMode::replacement) {
    std::string new_path = new_file_path(host_path_);
    if (err == 0) err = host_.rename(new_path, host_path_);
    if (err != 0) host_.remove(new_path);
  }
  // Any failure of close means the text may not have reached the file.
  if (err != 0) stop_with_error(transfer_error(-err));
}

Files::Files(Host& host) : host_(host) { std::signal(SIGXFSZ, SIG_IGN); }

Files::~Files() = default;

TextFile& Files::open_file(std::string_view name, FileMode mode) {
  close_all_files();
  return open_path(map_file_name(host_, check_file_name(name)), mode);
}

TextFile& Files::create_output_file(std::string_view name) {
  close_all_files();
  output_path_ = map_file_name(host_, check_file_name(name));
  return open_path(output_path_, FileMode::output);
}

TextFile& Files::output_file() {
  if (open_ && open_->host_path() == output_path_ &&
      (open_->mode() == FileMode::output || open_->mode() == FileMode::append))
    return *open_;
  close_all_files();
  return open_path(output_path_, FileMode::append);
}

TextFile& Files::open_path(const std::string& name_path, FileMode mode) {
  // A replacement takes the place of the file itself, not of a link to it, and its new file lies
  // beside that file.
  std::string path = name_path;
  if (mode == FileMode::replacement) {
    std::string real;
    if (host_.real_path(name_path, real) == 0) path = real;
  }
  // The answer record is never written over, whatever name reaches it.
  if (mode != FileMode::reading && kept_off_) {
    FileInfo existing;
    if (host_.info(path, existing) == 0 && existing.identity.inode != 0 &&
        existing.identity == *kept_off_)
      stop_with_error(Error::path_file_access_error);
  }
  const std::string opened = mode == FileMode::replacement ? new_file_path(path) : path;
  int fd = host_.open(opened, open_for(mode));
  if (fd < 0) stop_with_error(open_error(-fd, mode));

  FileInfo info;
  if (int err = host_.info(fd, info)) close_and_stop(host_, fd, transfer_error(-err));
  // A directory, a FIFO or a device is no file: refused before anything is read or written.
  if (info.kind != NodeKind::regular) {
    close_and_stop(host_, fd, Error::path_file_access_error);
  }

  long long start = 0;
  if (mode == FileMode::append) {
    start = append_start(host_, fd, info.size);
    if (start != 0) {
      if (int err = host_.seek(fd, start)) close_and_stop(host_, fd, transfer_error(-err));
    }
  }
  open_ = std::make_unique<TextFile>(host_, fd, mode, path, start, info.size > start);
  return *open_;
}

void Files::close_all_files() {
  if (!open_) return;
  std::unique_ptr<TextFile> file = std::move(open_);
  file->close();
}

}  // namespace wux
