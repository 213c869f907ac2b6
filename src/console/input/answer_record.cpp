#include "console/input/answer_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "console/base/error_stop.h"

namespace wux {

std::unique_ptr<AnswerRecord> AnswerRecord::create(const std::string& path, std::string& why) {
  // Not blocking: a FIFO without a reader is refused at once instead of waited on.
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC,
                0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    why = std::strerror(errno);
    return nullptr;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file";
    ::close(fd);
    return nullptr;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  FileIdentity identity{static_cast<unsigned long long>(st.st_dev),
                        static_cast<unsigned long long>(st.st_ino)};
  return std::unique_ptr<AnswerRecord>(new AnswerRecord(fd, identity));
}

AnswerRecord::~AnswerRecord() { ::close(fd_); }

void AnswerRecord::add(std::string_view line) {
  std::string text(line);
  // Redirected input drops one carriage return before the line feed: a line that itself ends
  // with one gets a second, so that reading the record back gives the line as it was.
  if (!text.empty() && text.back() == '\r') text += '\r';
  text += '\n';
  std::string_view rest = text;
  while (!rest.empty()) {
    ssize_t n = ::write(fd_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      int err = n < 0 ? errno : EIO;
      // Only whole lines stay in the record: a part of one would be an answer never given.
      while (::ftruncate(fd_, static_cast<off_t>(size_)) != 0 && errno == EINTR) {
      }
      ::lseek(fd_, static_cast<off_t>(size_), SEEK_SET);
      stop_with_error(transfer_error(err));
    }
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  size_ += static_cast<long long>(text.size());
}

}  // namespace wux
