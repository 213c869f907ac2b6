// An in-memory host for files, names and the date: a map of absolute paths to contents and a set
// of directories, a fixed date, and faults on demand (the n-th call of an operation on a path
// fails with a given error number), plus a file-size limit that cuts writes as the kernel does.
#pragma once

#include <cerrno>
#include <map>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "host/host.h"

namespace wux_test {

class MemoryHost : public wux::Host {
 public:
  enum class Op {
    open, read, write, truncate, info, sync, close, list, rename, remove, cwd, permissions, access
  };

  // The current directory is /work, which exists with its parents.
  MemoryHost() {
    directories_ = {"/", "/work"};
  }

  // --- Setting up and looking in ------------------------------------------------------------
  void put(const std::string& path, const std::string& contents) {
    files_[path] = std::make_shared<Node>(Node{contents, wux::NodeKind::regular, ++last_inode_});
  }
  // Something that is no regular file (a FIFO, a device) under path.
  void put_other(const std::string& path, wux::NodeKind kind = wux::NodeKind::other) {
    files_[path] = std::make_shared<Node>(Node{"", kind, ++last_inode_});
  }
  void make_directory(const std::string& path) { directories_.insert(path); }
  bool exists(const std::string& path) const { return files_.count(path) != 0; }
  std::string contents(const std::string& path) const {
    auto it = files_.find(path);
    return it == files_.end() ? std::string() : it->second->contents;
  }
  unsigned permissions(const std::string& path) const {
    auto it = files_.find(path);
    return it == files_.end() ? 0 : it->second->permissions;
  }
  // Every file's path, sorted.
  std::vector<std::string> paths() const {
    std::vector<std::string> all;
    for (const auto& [path, node] : files_) all.push_back(path);
    return all;
  }
  // The size of every write call that succeeded, in order.
  const std::vector<long long>& write_sizes() const { return write_sizes_; }
  int open_descriptors() const { return static_cast<int>(descriptors_.size()); }
  // How often an operation was called on a path ending in path_end (any path when empty).
  int calls(Op op, const std::string& path_end = "") const {
    int count = 0;
    for (const auto& [called, path] : calls_) count += called == op && path.ends_with(path_end);
    return count;
  }

  void set_today(wux::CalendarDay day) { today_ = day; }

  // The skip+1-th call of op on a path ending in path_end (any path when empty) fails with err;
  // a fault is used once.
  void fail(Op op, int err, std::string path_end = "", int skip = 0) {
    faults_.push_back({op, err, std::move(path_end), skip});
  }
  // The skip+1-th call of op on such a path finds no memory: it throws std::bad_alloc.
  void run_out_of_memory(Op op, std::string path_end = "", int skip = 0) {
    fail(op, kOutOfMemory, std::move(path_end), skip);
  }
  // No file may grow beyond limit bytes: a write that would is cut at the limit, and the next
  // one fails with EFBIG.
  void set_file_size_limit(long long limit) { size_limit_ = limit; }

  // --- The host --------------------------------------------------------------------------------
  int open(const std::string& path, wux::OpenFor how) override {
    if (int err = fault(Op::open, path)) return -err;
    if (how == wux::OpenFor::creation && (directories_.count(path) || files_.count(path)))
      return -EEXIST;
    if (directories_.count(path)) {
      if (how != wux::OpenFor::reading) return -EISDIR;
      return add_descriptor(std::make_shared<Node>(Node{"", wux::NodeKind::directory}), path);
    }
    if (!directories_.count(parent(path))) return -ENOENT;
    auto it = files_.find(path);
    if (it == files_.end()) {
      if (how == wux::OpenFor::reading) return -ENOENT;
      put(path, "");
      it = files_.find(path);
    } else if (how == wux::OpenFor::output || how == wux::OpenFor::replacement) {
      if (it->second->kind == wux::NodeKind::regular) it->second->contents.clear();
    }
    return add_descriptor(it->second, path);
  }

  long long read(int fd, char* buf, std::size_t size) override {
    Descriptor* d = find(fd);
    if (!d) return -EBADF;
    if (int err = fault(Op::read, d->path)) return -err;
    long long n = read_from(*d->node, buf, size, d->pos);
    d->pos += n;
    return n;
  }

  long long read_at(int fd, char* buf, std::size_t size, long long offset) override {
    Descriptor* d = find(fd);
    if (!d) return -EBADF;
    if (int err = fault(Op::read, d->path)) return -err;
    return read_from(*d->node, buf, size, offset);
  }

  long long write(int fd, const char* buf, std::size_t size) override {
    Descriptor* d = find(fd);
    if (!d) return -EBADF;
    if (int err = fault(Op::write, d->path)) return -err;
    long long room = size_limit_ - d->pos;
    if (room <= 0) return -EFBIG;
    long long n = std::min<long long>(room, static_cast<long long>(size));
    std::string& c = d->node->contents;
    if (static_cast<long long>(c.size()) < d->pos + n) c.resize(static_cast<std::size_t>(d->pos + n));
    c.replace(static_cast<std::size_t>(d->pos), static_cast<std::size_t>(n), buf,
              static_cast<std::size_t>(n));
    d->pos += n;
    write_sizes_.push_back(n);
    return n;
  }

  int seek(int fd, long long offset) override {
    Descriptor* d = find(fd);
    if (!d) return -EBADF;
    d->pos = offset;
    return 0;
  }

  int truncate(int fd, long long size) override {
    Descriptor* d = find(fd);
    if (!d) return -EBADF;
    if (int err = fault(Op::truncate, d->path)) return -err;
    d->node->contents.resize(static_cast<std::size_t>(size));
    return 0;
  }

  int info(int fd, wux::FileInfo& info) override {
    Descriptor* d = find(fd);
    if (!d) return -EBADF;
    if (int err = fault(Op::info, d->path)) return -err;
    info = {d->node->kind, static_cast<long long>(d->node->contents.size()), {1, d->node->inode},
            d->node->permissions};
    return 0;
  }

  int sync(int fd) override {
    Descriptor* d = find(fd);
    if (!d) return -EBADF;
    if (int err = fault(Op::sync, d->path)) return -err;
    return 0;
  }

  int set_permissions(int fd, unsigned permissions) override {
    Descriptor* d = find(fd);
    if (!d) return -EBADF;
    if (int err = fault(Op::permissions, d->path)) return -err;
    d->node->permissions = permissions;
    return 0;
  }

  int close(int fd) override {
    auto it = descriptors_.find(fd);
    if (it == descriptors_.end()) return -EBADF;
    std::string path = it->second.path;
    descriptors_.erase(it);  // released even when the close reports a failure
    if (int err = fault(Op::close, path)) return -err;
    return 0;
  }

  int info(const std::string& path, wux::FileInfo& info) override {
    if (int err = fault(Op::info, path)) return -err;
    if (directories_.count(path)) {
      info = {wux::NodeKind::directory, 0};
      return 0;
    }
    auto it = files_.find(path);
    if (it == files_.end()) return directories_.count(parent(path)) ? -ENOENT : -ENOTDIR;
    info = {it->second->kind, static_cast<long long>(it->second->contents.size()),
            {1, it->second->inode}, it->second->permissions};
    return 0;
  }

  // The in-memory host has no links: a name is what it names.
  int link_info(const std::string& path, wux::FileInfo& info) override {
    return this->info(path, info);
  }

  // Every file and directory may be written, but where a fault (Op::access) says otherwise.
  int may_write(const std::string& path) override {
    if (int err = fault(Op::access, path)) return -err;
    return directories_.count(path) || files_.count(path) ? 0 : -ENOENT;
  }

  int list_directory(const std::string& path, std::vector<std::string>& names) override {
    if (int err = fault(Op::list, path)) return -err;
    if (!directories_.count(path)) return files_.count(path) ? -ENOTDIR : -ENOENT;
    names.clear();
    for (const auto& [p, node] : files_)
      if (parent(p) == path) names.push_back(p.substr(p.rfind('/') + 1));
    for (const std::string& p : directories_)
      if (p != "/" && parent(p) == path) names.push_back(p.substr(p.rfind('/') + 1));
    return 0;
  }

  int rename(const std::string& from, const std::string& to) override {
    if (int err = fault(Op::rename, to)) return -err;
    auto it = files_.find(from);
    if (it == files_.end()) return -ENOENT;
    if (directories_.count(to)) return -EISDIR;
    files_[to] = it->second;
    files_.erase(from);
    return 0;
  }

  int remove(const std::string& path) override {
    if (int err = fault(Op::remove, path)) return -err;
    return files_.erase(path) ? 0 : -ENOENT;
  }

  // The in-memory host has no links: an existing file is its own real path.
  int real_path(const std::string& path, std::string& resolved) override {
    if (!files_.count(path)) return -ENOENT;
    resolved = path;
    return 0;
  }

  int current_directory(std::string& path) override {
    if (int err = fault(Op::cwd, "/work")) return -err;
    path = "/work";
    return 0;
  }

  wux::CalendarDay today() override { return today_; }

 private:
  static constexpr int kOutOfMemory = -1;

  struct Node {
    std::string contents;
    wux::NodeKind kind;
    unsigned long long inode = 0;  // which file it is, for as long as it lives under any name
    unsigned permissions = 0644;
  };
  struct Descriptor {
    std::shared_ptr<Node> node;
    std::string path;
    long long pos = 0;
  };
  struct Fault {
    Op op;
    int err;
    std::string path_end;
    int skip;
  };

  static std::string parent(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
  }

  static long long read_from(const Node& node, char* buf, std::size_t size, long long offset) {
    long long left = static_cast<long long>(node.contents.size()) - offset;
    long long n = std::max<long long>(0, std::min<long long>(left, static_cast<long long>(size)));
    node.contents.copy(buf, static_cast<std::size_t>(n), static_cast<std::size_t>(offset));
    return n;
  }

  int add_descriptor(std::shared_ptr<Node> node, const std::string& path) {
    int fd = next_fd_++;
    descriptors_[fd] = Descriptor{std::move(node), path, 0};
    return fd;
  }

  Descriptor* find(int fd) {
    auto it = descriptors_.find(fd);
    return it == descriptors_.end() ? nullptr : &it->second;
  }

  // The error number of a fault that this call meets, or 0.
  int fault(Op op, const std::string& path) {
    calls_.emplace_back(op, path);
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
      if (it->op != op || !path.ends_with(it->path_end)) continue;
      if (it->skip > 0) {
        --it->skip;
        continue;
      }
      int err = it->err;
      faults_.erase(it);
      if (err == kOutOfMemory) throw std::bad_alloc();
      return err;
    }
    return 0;
  }

  std::map<std::string, std::shared_ptr<Node>> files_;
  std::set<std::string> directories_;
  std::map<int, Descriptor> descriptors_;
  std::vector<std::pair<Op, std::string>> calls_;
  std::vector<Fault> faults_;
  std::vector<long long> write_sizes_;
  int next_fd_ = 3;
  unsigned long long last_inode_ = 0;
  long long size_limit_ = 1LL << 40;
  wux::CalendarDay today_{1999, 12, 31};
};

}  // namespace wux_test
