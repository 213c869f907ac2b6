// File names, their mapping onto the disk, the three open modes, disk full and the date text.
#include "console/files/file_name.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>

#include "console/files/date_text.h"
#include "error_table/error_stop.h"
#include "console/files/files.h"
#include "support/error_of.h"
#include "support/run_harness.h"

namespace wux {
namespace {

namespace fs = std::filesystem;

using wux_test::error_of;
using wux_test::read_file;
using wux_test::wait_exit_status;
using wux_test::write_file;

// A fresh directory tree: root/work is the current directory during the test, root/work/sub an
// existing directory. The former current directory comes back afterwards.
class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(work_ / "sub");
    fs::current_path(work_);
  }
  void TearDown() override { fs::current_path(saved_cwd_); }

  // Every entry under the root, as paths relative to it.
  std::set<std::string> tree() const {
    std::set<std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(root_))
      entries.insert(fs::relative(e.path(), root_).string());
    return entries;
  }

  std::string write_block(std::string_view name, FileMode mode, std::string_view text) {
    Files files;
    TextFile& file = files.open_file(name, mode);
    file.write_chars(text);
    std::string host = file.host_path();
    files.close_all_files();
    return host;
  }

  wux_test::RunDir root_dir_;
  const fs::path root_ = root_dir_.path();
  const fs::path work_ = root_ / "work";
  const fs::path saved_cwd_ = fs::current_path();
};

TEST(FileNameCheck, CompletesAndSplits) {
  struct Case {
    std::string name;
    char drive;
    bool from_root;
    std::vector<std::string> parts;
  };
  const Case cases[] = {
      {"part1.txt", 0, false, {"PART1.TXT"}},
      {"LONGNAME.TXT", 0, false, {"LONGNAME.TXT"}},
      {"ABCDEFGHIJKL", 0, false, {"ABCDEFGH.IJK"}},  // a point before the ninth character
      {"ABCDEFGHI", 0, false, {"ABCDEFGH.I"}},
      {"ABC.DEFGH", 0, false, {"ABC.DEF"}},          // extension cut at three
      {"PART1.", 0, false, {"PART1"}},
      {"a:\\x\\y.txt", 'A', true, {"X", "Y.TXT"}},
      {"C:/sub//deeper/./../f", 'C', true, {"SUB", "DEEPER", ".", "..", "F"}},
      {"z:f", 'Z', false, {"F"}},
      {"LONGDIRECTORY\\F", 0, false, {"LONGDIRECTORY", "F"}},  // only the last part is 8.3
      {"SUB.D\\F", 0, false, {"SUB.D", "F"}},
      {"A B.TXT", 0, false, {"A B.TXT"}},
  };
  for (const Case& c : cases) {
    FileName n = check_file_name(c.name);
    EXPECT_EQ(n.drive, c.drive) << c.name;
    EXPECT_EQ(n.from_root, c.from_root) << c.name;
    EXPECT_EQ(n.parts, c.parts) << c.name;
  }
}

TEST(FileNameCheck, BadFileNames) {
  std::vector<std::string> bad = {
      "LONGNAME1.TXT", "PART1.TXT.TXT", "PART1.NC.TXT", "PART*.TXT", ".TXT", "..TXT", "...\\A",
      "SUB\\.X\\A.TXT", "SUB.A.B\\F", "\\.HIDDEN", "1:PART1", "AB:C", "C:D:E", "PART1:"};
  for (char c : std::string_view("*?\"+,:;<=>[]|")) bad.push_back(std::string("AB") + c + "C.TXT");
  for (char c : {'\x01', '\t', '\x1a', '\x1f'}) bad.push_back(std::string("AB") + c + "C.TXT");
  for (const std::string& name : bad) {
    EXPECT_EQ(error_of([&] { check_file_name(name); }), Error::bad_file_name) << name;
  }
}

// Output names as the program builds them (the typed name and ".TXT"): the file that appears on
// disk, or the error and no file at all.
TEST_F(FilesTest, OutputNamesOnDisk) {
  struct Case {
    std::string name;
    std::string created;  // relative to the root; empty when nothing may appear
    std::optional<Error> error;
  };
  const Case cases[] = {
      {"PART1.TXT", "work/PART1.TXT", {}},
      {"job.TXT", "work/JOB.TXT", {}},
      {"LONGNAME.TXT", "work/LONGNAME.TXT", {}},
      {"A:PART1.TXT", "work/PART1.TXT", {}},
      {"c:PART1.TXT", "work/PART1.TXT", {}},
      {"..\\X.TXT", "X.TXT", {}},
      {"SUB/X.TXT", "work/sub/X.TXT", {}},
      {"SUB\\X.TXT", "work/sub/X.TXT", {}},
      {"sub\\..\\.\\y.txt", "work/Y.TXT", {}},
      {"\\..\\..\\..\\" + root_.string() + "\\WORK\\Z.TXT", "work/Z.TXT", {}},
      {"LONGNAME1.TXT", "", Error::bad_file_name},
      {"PART1.TXT.TXT", "", Error::bad_file_name},
      {"PART1.NC.TXT", "", Error::bad_file_name},
      {"PART*.TXT", "", Error::bad_file_name},
      {".TXT", "", Error::bad_file_name},
      {"SUB\\..X\\A.TXT", "", Error::bad_file_name},
      {"P|Q.TXT", "", Error::bad_file_name},
      {"C:\\NOSUCH\\PART1.TXT", "", Error::path_not_found},
      {"NOSUCH\\PART1.TXT", "", Error::path_not_found},
      {"SUB", "", Error::path_file_access_error},
  };
  for (const Case& c : cases) {
    std::set<std::string> before = tree();
    std::optional<Error> error = error_of([&] { write_block(c.name, FileMode::output, "x\r\n"); });
    EXPECT_EQ(error, c.error) << c.name;
    std::set<std::string> added;
    for (const std::string& e : tree())
      if (!before.count(e)) added.insert(e);
    if (c.created.empty()) {
      EXPECT_TRUE(added.empty()) << c.name << " created " << *added.begin();
    } else {
      EXPECT_EQ(added, std::set<std::string>{c.created}) << c.name;
      EXPECT_EQ(read_file(root_ / c.created), "x\r\n") << c.name;
      fs::remove(root_ / c.created);
    }
  }
}

TEST_F(FilesTest, CompletePathLimit) {
  // "C:" and the absolute path: the current directory, "/", then the name's own characters.
  std::size_t own = 129 - 2 - work_.string().size() - 1;
  ASSERT_GT(own, 20u);
  // Directories of eight characters, and a last part of 4 to 12 characters to make up the rest.
  std::size_t depth = (own - 4) / 9;
  std::string dirs;
  for (std::size_t i = 0; i < depth; ++i) dirs += "DDDDDDDD\\";
  std::size_t rest = own - dirs.size();
  std::string last = rest == 4 ? "FFFF" : std::string(rest - 4, 'F') + ".TXT";
  std::string at_limit = dirs + last;
  ASSERT_EQ(2 + work_.string().size() + 1 + at_limit.size(), 129u);
  // Within the limit the missing directories are what stops it.
  EXPECT_EQ(error_of([&] { write_block(at_limit, FileMode::output, ""); }), Error::path_not_found);
  EXPECT_EQ(error_of([&] { write_block("X" + at_limit, FileMode::output, ""); }),
            Error::bad_file_name);
  // ".." shortens the path before it is counted.
  EXPECT_EQ(error_of([&] { write_block("SUB\\..\\" + at_limit, FileMode::output, ""); }),
            Error::path_not_found);
  // Made to exist, the name at the limit is used.
  fs::path deep = work_;
  for (std::size_t i = 0; i < depth; ++i) deep /= "DDDDDDDD";
  fs::create_directories(deep);
  write_block(at_limit, FileMode::output, "ok");
  EXPECT_EQ(read_file(deep / last), "ok");
}

TEST_F(FilesTest, ExistingEntriesMatchedWithoutCase) {
  write_file(work_ / "path1.txt", "lower");
  fs::create_directory(work_ / "Data");
  write_file(work_ / "Data" / "In.Txt", "mixed");
  for (std::string name : {"PATH1.txt", "path1.txt", ".\\Path1.TXT"}) {
    Files files;
    TextFile& file = files.open_file(name, FileMode::reading);
    EXPECT_EQ(file.host_path(), (work_ / "path1.txt").string()) << name;
    EXPECT_EQ(file.get(), 'l');
    files.close_all_files();
  }
  EXPECT_EQ(write_block("data/IN.TXT", FileMode::append, "+"), (work_ / "Data" / "In.Txt").string());
  EXPECT_EQ(read_file(work_ / "Data" / "In.Txt"), "mixed+");

  // An output file typed in either case reuses the lower-case file and empties it.
  write_block("PATH1.TXT", FileMode::output, "new");
  EXPECT_EQ(read_file(work_ / "path1.txt"), "new");
  EXPECT_FALSE(fs::exists(work_ / "PATH1.TXT"));

  // Among several case-insensitive matches the exact one wins, else the first in sorted order.
  write_file(work_ / "two.txt", "lower");
  write_file(work_ / "Two.txt", "capital");
  Files files;
  EXPECT_EQ(files.open_file("TWO.TXT", FileMode::reading).get(), 'c');
  write_file(work_ / "TWO.TXT", "exact");
  EXPECT_EQ(files.open_file("two.txt", FileMode::reading).get(), 'e');
  files.close_all_files();
}

TEST_F(FilesTest, OpenErrors) {
  write_file(work_ / "plain", "");
  EXPECT_EQ(error_of([&] { Files().open_file("MISSING.PAR", FileMode::reading); }),
            Error::file_not_found);
  EXPECT_EQ(error_of([&] { Files().open_file("NOSUCH\\A.TXT", FileMode::reading); }),
            Error::path_not_found);
  EXPECT_EQ(error_of([&] { Files().open_file("PLAIN\\A.TXT", FileMode::append); }),
            Error::path_not_found);
  for (FileMode mode : {FileMode::reading, FileMode::output, FileMode::append}) {
    EXPECT_EQ(error_of([&] { Files().open_file("SUB", mode); }), Error::path_file_access_error);
  }
  // A device (here one that is always full) is no regular file: refused at the open, before
  // anything is written.
  if (fs::exists("/dev/full")) {
    EXPECT_EQ(error_of([&] { write_block("\\DEV\\FULL", FileMode::output, "x\r\n"); }),
              Error::path_file_access_error);
  }
  if (::geteuid() != 0) {
    write_file(work_ / "RO.TXT", "keep");
    fs::permissions(work_ / "RO.TXT", fs::perms::owner_read);
    EXPECT_EQ(error_of([&] { Files().open_file("RO.TXT", FileMode::output); }),
              Error::path_file_access_error);
    fs::permissions(work_ / "RO.TXT", fs::perms::owner_write);
    // Appending needs read access as well.
    EXPECT_EQ(error_of([&] { Files().open_file("RO.TXT", FileMode::append); }),
              Error::path_file_access_error);
  }
}

TEST_F(FilesTest, ReadingEndsAtCtrlZOrTheEnd) {
  write_file(work_ / "A.TXT", "12\x1a" "34");
  write_file(work_ / "B.TXT", "5");
  Files files;
  TextFile& a = files.open_file("A.TXT", FileMode::reading);
  EXPECT_EQ(a.get(), '1');
  EXPECT_EQ(a.peek(), '2');
  EXPECT_EQ(a.get(), '2');
  EXPECT_EQ(a.get(), -1);
  EXPECT_EQ(a.peek(), -1);
  TextFile& b = files.open_file("B.TXT", FileMode::reading);
  EXPECT_EQ(b.get(), '5');
  EXPECT_EQ(b.get(), -1);
  files.close_all_files();
}

TEST_F(FilesTest, OutputEmptiesAnExistingFile) {
  write_file(work_ / "OLD.TXT", "old contents\r\n");
  write_block("OLD.TXT", FileMode::output, "");
  EXPECT_EQ(read_file(work_ / "OLD.TXT"), "");
  write_block("OLD.TXT", FileMode::output, "(OLD.TXT)\r\n");
  write_block("OLD.TXT", FileMode::append, "M5\r\n");
  EXPECT_EQ(read_file(work_ / "OLD.TXT"), "(OLD.TXT)\r\nM5\r\n");
}

TEST_F(FilesTest, AppendGoesOnFromACtrlZInTheLast128Bytes) {
  const std::string body(300, 'A');
  struct Case {
    std::string contents;
    std::string expected;
  };
  const Case cases[] = {
      {"", "NEW\r\n"},
      {body, body + "NEW\r\n"},
      {body + "\x1a", body + "NEW\r\n"},
      {body + "\x1a" "tail", body + "NEW\r\n"},
      {"xy\x1a" "z\x1a", "xyNEW\r\n"},  // the first Ctrl-Z of the last 128 bytes
      {body.substr(0, 10) + "\x1a" + body.substr(0, 127), body.substr(0, 10) + "NEW\r\n"},
      {body.substr(0, 10) + "\x1a" + body.substr(0, 128),
       body.substr(0, 10) + "\x1a" + body.substr(0, 128) + "NEW\r\n"},  // too far back
  };
  for (const Case& c : cases) {
    write_file(work_ / "APP.TXT", c.contents);
    write_block("APP.TXT", FileMode::append, "NEW\r\n");
    EXPECT_EQ(read_file(work_ / "APP.TXT"), c.expected) << c.contents.size();
  }
  // Nothing written leaves the file as it was, Ctrl-Z and all.
  write_file(work_ / "APP.TXT", "ab\x1a");
  write_block("APP.TXT", FileMode::append, "");
  EXPECT_EQ(read_file(work_ / "APP.TXT"), "ab\x1a");
  // A missing file is created.
  write_block("FRESH.TXT", FileMode::append, "one");
  EXPECT_EQ(read_file(work_ / "FRESH.TXT"), "one");
}

TEST_F(FilesTest, DiskFullKeepsEveryEarlierBlockWhole) {
  const std::string first(600, 'a');
  const std::string second(600, 'b');
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    int code = 0;
    try {
      write_block("OUT.TXT", FileMode::output, first);
      rlimit limit{1000, 1000};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(100);
      write_block("OUT.TXT", FileMode::append, second);
    } catch (const ErrorStop& stop) {
      code = static_cast<int>(stop.error());
    }
    ::_exit(code);
  }
  EXPECT_EQ(wait_exit_status(pid), static_cast<int>(Error::disk_full));
  EXPECT_EQ(read_file(work_ / "OUT.TXT"), first);
}

TEST(DateText, MonthDayYear) {
  EXPECT_EQ(date_text(1999, 12, 31), "12-31-1999");
  EXPECT_EQ(date_text(2000, 1, 1), "01-01-2000");
  EXPECT_EQ(date_text(1991, 3, 7), "03-07-1991");

  std::time_t before = std::time(nullptr);
  std::string today = date_text(posix_host());
  std::tm local{};
  ASSERT_NE(::localtime_r(&before, &local), nullptr);
  std::string expected = date_text(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  if (today != expected) {  // midnight passed in between
    std::time_t after = std::time(nullptr);
    ASSERT_NE(::localtime_r(&after, &local), nullptr);
    expected = date_text(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  }
  EXPECT_EQ(today, expected);
}

}  // namespace
}  // namespace wux
