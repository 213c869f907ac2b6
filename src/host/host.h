// The host under files, names and the date: the few operations WUX asks of the file system and
// the calendar, each giving back a result or the host's error number. The POSIX host is the one
// the program runs on; the tests give an in-memory one that can also fail on demand.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace wux {

// How a file is opened. None of them waits: a FIFO or a device opens at once (or fails), so
// that it can be refused as no regular file.
enum class OpenFor {
  reading,      // read only
  output,       // write only; created if missing, emptied if it exists
  append,       // read and write; created if missing, kept as it is
  replacement,  // write only; created if missing, emptied if it exists (the new file of a rewrite)
  creation,     // write only; always a new file: a name that is there already fails (EEXIST)
};

// What a name or an open file is on the host: a symbolic link only where it is not followed.
enum class NodeKind { regular, directory, fifo, device, socket, link, other };

// A file of the host, whatever the name it is reached by.
struct FileIdentity {
  unsigned long long device = 0;  // the file system that holds it
  unsigned long long inode = 0;   // the file within that file system (0: not known)

  bool operator==(const FileIdentity&) const = default;
};

struct FileInfo {
  NodeKind kind = NodeKind::regular;  // a regular file, a directory, or anything else
  long long size = 0;                 // its length in bytes
  FileIdentity identity = {};         // which file it is
  unsigned permissions = 0;           // its permission bits (0644)
};

// A day of the calendar.
struct CalendarDay {
  int year = 1980;  // four digits
  int month = 1;    // 1 to 12
  int day = 1;      // 1 to 31
};

// Every operation returns 0 (or its count or descriptor) on success and minus the error number
// (-ENOENT) on failure. An interrupted call is retried inside the host and never seen.
class Host {
 public:
  virtual ~Host() = default;

  virtual int open(const std::string& path, OpenFor how) = 0;
  // One read or write of up to size bytes; a write may take fewer bytes than asked.
  virtual long long read(int fd, char* buf, std::size_t size) = 0;
  virtual long long read_at(int fd, char* buf, std::size_t size, long long offset) = 0;
  virtual long long write(int fd, const char* buf, std::size_t size) = 0;
  // Moves the position of the next read or write.
  virtual int seek(int fd, long long offset) = 0;
  // Cuts the file (or lengthens it with zero bytes) to size.
  virtual int truncate(int fd, long long size) = 0;
  virtual int info(int fd, FileInfo& info) = 0;
  // Flushes what was written to the disk itself.
  virtual int sync(int fd) = 0;
  // Gives the open file these permission bits (0644).
  virtual int set_permissions(int fd, unsigned permissions) = 0;
  virtual int close(int fd) = 0;

  // What a path names (following links).
  virtual int info(const std::string& path, FileInfo& info) = 0;
  // What a path names itself: a symbolic link is not followed.
  virtual int link_info(const std::string& path, FileInfo& info) = 0;
  // Whether this process may write the file a path names: 0, or minus the reason (-EACCES).
  virtual int may_write(const std::string& path) = 0;
  // The names of a directory's entries, "." and ".." left out, in the host's own order.
  virtual int list_directory(const std::string& path, std::vector<std::string>& names) = 0;
  // Puts from in the place of to, in one step.
  virtual int rename(const std::string& from, const std::string& to) = 0;
  virtual int remove(const std::string& path) = 0;
  // The path with every symbolic link in it followed; fails when the file does not exist.
  virtual int real_path(const std::string& path, std::string& resolved) = 0;
  // The absolute path of the current directory.
  virtual int current_directory(std::string& path) = 0;

  // Today in the local calendar.
  virtual CalendarDay today() = 0;
};

// The host this process runs on.
Host& posix_host();

}  // namespace wux
