#include "console/input/answer_record.h"

#include <cerrno>
#include <cstring>

#include "error_table/error_stop.h"

namespace wux {

std::unique_ptr<AnswerRecord> AnswerRecord::create(Host& host, const std::string& path,
                                                   Refusal& refusal, std::string& why) {
  // Only a new file will do: anything of that name (a file, a directory, a FIFO, a link) is
  // there already and stays as it is.
  int fd = host.open(path, OpenFor::creation);
  if (fd == -EEXIST) {
    refusal = Refusal::exists;
    return nullptr;
  }
  if (fd < 0) {
    refusal = Refusal::host_error;
    why = std::strerror(-fd);
    return nullptr;
  }
  FileInfo info;
  if (int err = host.info(fd, info)) {
    refusal = Refusal::host_error;
    why = std::strerror(-err);
    host.close(fd);
    host.remove(path);
    return nullptr;
  }
  refusal = Refusal::none;
  return std::unique_ptr<AnswerRecord>(new AnswerRecord(host, fd, info.identity));
}

AnswerRecord::~AnswerRecord() { host_.close(fd_); }

void AnswerRecord::add(std::string_view line) {
  std::string text(line);
  // Redirected input drops one carriage return before the line feed: a line that itself ends
  // with one gets a second, so that reading the record back gives the line as it was.
  if (!text.empty() && text.back() == '\r') text += '\r';
  text += '\n';
  if (int err = write_all(host_, fd_, text)) {
    // Only whole lines stay in the record: a part of one would be an answer never given.
    host_.truncate(fd_, size_);
    host_.seek(fd_, size_);
    stop_with_error(transfer_error(err));
  }
  size_ += static_cast<long long>(text.size());
}

}  // namespace wux
