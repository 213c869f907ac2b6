// Files: open_file by name for reading, output or append (the name checked and completed, then
// mapped onto the host file system), and close_all_files. At most one file is open at a time;
// text written to a file reaches the disk whole when the file is closed, or the failure stops
// the run and the file is cut back to what it held before.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "console/base/error_stop.h"
#include "console/text/print_target.h"

namespace wux {

enum class FileMode { reading, output, append };

// A file of the host, whatever the name it is reached by.
struct FileIdentity {
  unsigned long long device = 0;  // the file system that holds it
  unsigned long long inode = 0;   // the file within that file system
};

// The error that a failed read, write or close of a file (its errno) stops the run with.
Error transfer_error(int err);

class TextFile : public PrintTarget {
 public:
  // fd is the open file (or -1 when there is nothing to write to); contents is what there is to
  // read; written text goes to the disk from byte write_start on, replacing what lay there.
  TextFile(int fd, FileMode mode, std::string host_path, std::string contents,
           long long write_start = 0);
  ~TextFile() override;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  FileMode mode() const { return mode_; }
  const std::string& host_path() const { return host_path_; }

  // Reading: the next character, or -1 at the end (the physical end or a Ctrl-Z).
  int peek() const;
  int get();

  // Writing: a file has no width and never breaks a line; its column counts the characters
  // of code 32 or above since the last carriage return.
  int width() const override { return 0; }
  void write_chars(std::string_view chars) override;
  void write_line_end() override;

  // Writes what is pending with one write and closes. A failure stops the run; a write that
  // fails part-way is cut back first, so the file keeps only what it held before.
  void close();

 private:
  int fd_;
  FileMode mode_;
  std::string host_path_;
  std::string contents_;  // what is left to read
  std::size_t read_pos_ = 0;
  std::string pending_;   // text written and not yet on disk
  long long write_start_;
};

class Files {
 public:
  // Also makes a file-size limit come back from write as an error (SIGXFSZ ignored) instead of
  // ending the process, so that it is reported as "Disk full".
  Files();
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // Opens a file by name: for reading (the whole file is read now), for output (created or
  // emptied), or for append (created if missing; writing goes on at the end, or at the first
  // Ctrl-Z among the last 128 bytes). A file still open is closed first. Failures stop the run.
  TextFile& open_file(std::string_view name, FileMode mode);
  // A file that this run writes by other means (the answer record): opening it for output or
  // append stops the run with "Path/File access error", so that nothing is written over it.
  void keep_off(FileIdentity file) { kept_off_ = file; }
  // Closes every open file, pending text written first. Closing when none is open does nothing.
  void close_all_files();
  bool any_open() const { return open_ != nullptr; }
  // Drops the open file without writing what is pending: a block that an error stop left
  // unfinished never reaches the disk, so the file keeps whole blocks only.
  void abandon_open_file() noexcept { open_.reset(); }

 private:
  std::unique_ptr<TextFile> open_;
  std::optional<FileIdentity> kept_off_;
};

}  // namespace wux
