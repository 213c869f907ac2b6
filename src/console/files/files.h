// Files: open_file by name for reading, output, append or replacement (the name checked and
// completed, then mapped onto the host), close_all_files, and the output file that stays open
// for its blocks. At most one file is open at a time. Only regular files are read or written.
// Reading takes the file in pieces of a fixed size; writing goes out in blocks, each with one
// write, and a block that fails part-way is cut back so that the file keeps whole blocks only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "error_table/error_stop.h"
#include "host/host.h"
#include "console/text/print_target.h"

namespace wux {

enum class FileMode {
  reading,
  output,       // created or emptied
  append,       // created if missing; writing goes on at the end (or at a Ctrl-Z near it)
  replacement,  // the text goes to a new file beside the old one, which it replaces at close
};

// The error that a failed read, write or close of a file (its errno) stops the run with.
Error transfer_error(int err);

class TextFile : public PrintTarget {
 public:
  // fd is open on the host at host_path; writing starts at byte write_start, and the first
  // block cuts off whatever lay from there on (a Ctrl-Z that an append goes on from).
  TextFile(Host& host, int fd, FileMode mode, std::string host_path, long long write_start = 0,
           bool cut_at_start = false);
  ~TextFile() override;
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  FileMode mode() const { return mode_; }
  const std::string& host_path() const { return host_path_; }

  // Reading: the next character, or -1 at the end (the physical end or a Ctrl-Z).
  int peek();
  int get();

  // Writing: a file has no width and never breaks a line; its column counts the characters
  // of code 32 or above since the last carriage return.
  int width() const override { return 0; }
  void write_chars(std::string_view chars) override;
  void write_line_end() override;

  // Sends the text written since the last block to the file with one write and keeps the file
  // open. A failure stops the run; a write that fails part-way is cut back first, so the file
  // keeps only what it held before the block.
  void write_block();
  // Drops the text written since the last block: it never reaches the file.
  void discard_block() noexcept { pending_.clear(); }
  // Flushes what the file holds to the disk itself.
  void sync();
  // Writes the pending block and closes; a replacement then takes the old file's place.
  void close();

 private:
  [[noreturn]] void fail(int err);
  bool fill();

  Host& host_;
  int fd_;
  FileMode mode_;
  std::string host_path_;
  // Reading: the piece of the file at hand and the position in it.
  std::unique_ptr<char[]> piece_;
  std::size_t piece_size_ = 0;
  std::size_t piece_pos_ = 0;
  bool at_end_ = false;
  // Writing: the block being put together (its memory kept from one block to the next), and
  // where the next block starts.
  std::string pending_;
  long long write_start_;
  bool cut_at_start_;
};

class Files {
 public:
  // Also makes a file-size limit come back from write as an error (SIGXFSZ ignored) instead of
  // ending the process, so that it is reported as "Disk full".
  explicit Files(Host& host = posix_host());
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  Host& host() const { return host_; }

  // Opens a file by name: for reading, for output (created or emptied), for append (created if
  // missing; writing goes on at the end, or at the first Ctrl-Z among the last 128 bytes), or
  // for replacement. A file still open is closed first. Failures stop the run.
  TextFile& open_file(std::string_view name, FileMode mode);
  // A file that this run writes by other means (the answer record): opening it for output or
  // append stops the run with "Path/File access error", so that nothing is written over it.
  void keep_off(FileIdentity file) { kept_off_ = file; }
  // Closes every open file, pending text written first. Closing when none is open does nothing.
  void close_all_files();
  // Drops the open file's pending block without writing it: a block that an error stop left
  // unfinished never reaches the disk, so the file keeps whole blocks only.
  void abandon_open_file() noexcept {
    if (open_) open_->discard_block();
  }

  // The output file: created (or emptied) under name, whose host path is found once, here.
  TextFile& create_output_file(std::string_view name);
  // The host path of the output file, once it has been created.
  const std::string& output_path() const { return output_path_; }
  // The output file for the next block: the open file while it is still the one open; after
  // another file was opened, reopened for append at its host path.
  TextFile& output_file();

 private:
  TextFile& open_path(const std::string& path, FileMode mode);

  Host& host_;
  std::unique_ptr<TextFile> open_;
  std::optional<FileIdentity> kept_off_;
  std::string output_path_;
};

}  // namespace wux
