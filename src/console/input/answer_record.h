// The answer record: every line entered at the console, kept in a file of its own as soon as it
// is entered, one line to a write, so that the file run as standard input (`wux < FILE`) gives
// the same job again, and a run that stops early leaves every answer given before the stop.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "console/files/files.h"
#include "host/host.h"

namespace wux {

class AnswerRecord {
 public:
  // How creating the record went.
  enum class Refusal {
    none,        // the record was created
    exists,      // something of that name is there already: it is left as it was
    host_error,  // the host could not create it; why holds its reason
  };

  // Creates the file on the host as a new one: a name that is there already is refused, never
  // emptied, so that no file (the parameter file, a path data file, an earlier record) is lost
  // to the name given. Nothing when it cannot be had, with the refusal, and the host's reason
  // ("No such file or directory") in why.
  static std::unique_ptr<AnswerRecord> create(Host& host, const std::string& path,
                                              Refusal& refusal, std::string& why);
  ~AnswerRecord();
  AnswerRecord(const AnswerRecord&) = delete;
  AnswerRecord& operator=(const AnswerRecord&) = delete;

  // Adds one line and its line end with one write. A failing write stops the run as a failing
  // write of any other file does ("Disk full"), the record cut back to its whole lines.
  void add(std::string_view line);

  // Which file of the host the record is: the run writes no other file over it.
  FileIdentity identity() const { return identity_; }

 private:
  AnswerRecord(Host& host, int fd, FileIdentity identity)
      : host_(host), fd_(fd), identity_(identity) {}

  Host& host_;
  int fd_;
  FileIdentity identity_;
  long long size_ = 0;  // the bytes of the whole lines written so far
};

}  // namespace wux
