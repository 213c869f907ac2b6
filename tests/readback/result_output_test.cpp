// What wux check and wux view write: the picture only ever replaces a regular file, whole or
// not at all, and a report that cannot be written makes the status 2. Real processes: a FIFO,
// a device and a directory as the picture, /dev/full as standard output, a file-size limit.
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>

#include "readback/readback_files.h"

namespace wux_test {
namespace {

// A small job: a zigzag of a few hundred cuts, so that its picture is some tens of kilobytes.
std::string zigzag_file() {
  std::string file = "G00 X0 Y0 Z.1\nM3\nG01 Z-.1 F10\n";
  for (int i = 1; i <= 400; ++i)
    file += "G01 X" + std::string(i % 2 ? "1" : "0") + " Y" + std::to_string(i * 0.01) + "\n";
  return file + "G00 Z.1\nM5\nM30\n";
}

const std::string kOldPicture = "<svg>the picture of an earlier run</svg>\n";

TEST(ResultOutput, PictureThatIsNoRegularFileIsRefusedAtOnce) {
  RunDir dir;
  dir.write("Z.NC", zigzag_file());
  ASSERT_EQ(::mkfifo((dir / "PIPE.SVG").c_str(), 0644), 0);
  fs::create_directory(dir / "SUB.SVG");
  fs::create_symlink(dir / "NOWHERE" / "X.SVG", dir / "LOST.SVG");
  struct Case {
    std::string picture;
    std::string says;
  };
  const Case cases[] = {
      {"PIPE.SVG", "wux view: cannot write PIPE.SVG: a FIFO, not a regular file"},
      {"/dev/null", "wux view: cannot write /dev/null: a device, not a regular file"},
      {"SUB.SVG", "wux view: cannot write SUB.SVG: a directory, not a regular file"},
      {"LOST.SVG", "wux view: cannot write LOST.SVG: a symbolic link to nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.picture);
    auto start = std::chrono::steady_clock::now();
    // A blocking open of the FIFO would wait for a reader for ever: the alarm ends that.
    CommandResult r = run_bounded(dir, {"view", "Z.NC", "-o", c.picture}, 10);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(r.exit_status, 2) << r.err;
    EXPECT_EQ(r.err, c.says + "\n");
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"LOST.SVG", "PIPE.SVG", "SUB.SVG", "Z.NC"}));
  EXPECT_TRUE(fs::is_empty(dir / "SUB.SVG"));
}

TEST(ResultOutput, PictureReplacesTheOldOneWholeOrLeavesItByteForByte) {
  RunDir dir;
  dir.write("Z.NC", zigzag_file());
  dir.write("Z.SVG", kOldPicture);
  ::chmod((dir / "Z.SVG").c_str(), 0640);
  // Past a limit of 4 kB the new picture cannot be written: the old one stays, nothing else is
  // left behind, and the reason is named.
  CommandResult r = run_bounded(dir, {"view", "Z.NC"}, 30, [] {
    rlimit size{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &size);
  });
  EXPECT_EQ(r.exit_status, 2) << r.out << r.err;
  EXPECT_EQ(r.err, "wux view: cannot write Z.SVG: Disk full\n");
  EXPECT_EQ(dir.read("Z.SVG"), kOldPicture);
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"Z.NC", "Z.SVG"}));

  // Without the limit the picture replaces it, keeping its permissions; a symbolic link to it
  // stays a link and its file gets the picture.
  r = run_bounded(dir, {"view", "Z.NC"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  std::string picture = dir.read("Z.SVG");
  EXPECT_TRUE(picture.starts_with("<?xml") && picture.ends_with("</svg>\n"));
  EXPECT_EQ(fs::status(dir / "Z.SVG").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  dir.write("Z.SVG", kOldPicture);
  fs::create_symlink("Z.SVG", dir / "LINK.SVG");
  r = run_bounded(dir, {"view", "Z.NC", "-o", "LINK.SVG"});
  EXPECT_EQ(r.exit_status, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(dir / "LINK.SVG"));
  EXPECT_EQ(dir.read("Z.SVG"), picture);
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"LINK.SVG", "Z.NC", "Z.SVG"}));
}

TEST(ResultOutput, ReportThatCannotBeWrittenGivesStatusTwo) {
  RunDir dir;
  dir.write("Z.NC", zigzag_file());
  auto to_dev_full = [] {
    int full = ::open("/dev/full", O_WRONLY);
    if (full < 0 || ::dup2(full, 1) < 0) ::_exit(125);
    ::close(full);
  };
  struct Case {
    std::vector<std::string> words;
    std::string says;
  };
  const Case cases[] = {
      {{"check", "Z.NC"}, "wux check: cannot write the report: Disk full\n"},
      {{"check", "Z.NC", "Z.NC"}, "wux check: cannot write the report: Disk full\n"},
      {{"view", "Z.NC"}, "wux view: cannot write the report: Disk full\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0]);
    CommandResult r = run_bounded(dir, c.words, 30, to_dev_full);
    EXPECT_EQ(r.exit_status, 2);
    EXPECT_EQ(r.err, c.says);
  }
  // The same commands with a standard output that takes the report.
  EXPECT_EQ(run_bounded(dir, {"check", "Z.NC"}).exit_status, 0);
  EXPECT_EQ(run_bounded(dir, {"view", "Z.NC"}).exit_status, 0);
}

}  // namespace
}  // namespace wux_test
