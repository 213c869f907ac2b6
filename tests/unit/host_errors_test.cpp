// Host errors met by a whole session on the in-memory host: each error number of the host shows
// its own report once, with status 1; a rewrite of WUXPARAM.PAR that fails at any step leaves
// the old file byte for byte; an allocation that fails is reported as "Out of memory".
#include <gtest/gtest.h>

#include "support/memory_session.h"
#include "support/run_harness.h"

namespace wux_test {
namespace {

using Op = MemoryHost::Op;

const std::string kParameters = "/work/WUXPARAM.PAR";
const std::string kNewParameters = "/work/WUXPARAM.PAR.new";

std::string report(const std::string& error) {
  return "\n" + error + " in module WUXV2    at address ";
}

struct Fault {
  Op op;
  int err;
  std::string path_end;
  std::string error;  // the report's text
};

TEST(HostErrors, EachErrorNumberShowsItsReportOnce) {
  const Fault cases[] = {
      {Op::read, EIO, "WUXPARAM.PAR", "Device I/O error"},      // the disk fails under a read
      {Op::write, EIO, "PART1.TXT", "Device I/O error"},        // ... under a write
      {Op::sync, EIO, "PART1.TXT", "Device I/O error"},         // ... flushing at the end
      {Op::open, EROFS, "PART1.TXT", "Permission denied"},      // a read-only file system
      {Op::open, ENOSPC, "PART1.TXT", "Too many files"},        // no room for a new entry
      {Op::write, ENOSPC, "PART1.TXT", "Disk full"},            // no room for the text
      {Op::open, EMFILE, "WUXPARAM.PAR", "Too many files"},     // no descriptor left
      {Op::open, EACCES, "PART1.TXT", "Path/File access error"},  // no permission
      {Op::open, ENOENT, "WUXPARAM.PAR", "File not found"},
      {Op::cwd, ENOENT, "", "Path not found"},         // the current directory was removed
      {Op::open, ENOMEDIUM, "PART1.TXT", "Disk not ready"},
  };
  for (const Fault& c : cases) {
    SCOPED_TRACE(c.path_end + " " + std::to_string(c.err));
    MemoryHost host;
    host.put(kParameters, kExampleParameters);
    host.fail(c.op, c.err, c.path_end);
    SessionResult r = run_in_memory(host, answers({"PART1", "8", "1.5,2", "0"}));
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_EQ(occurrences(r.screen, " in module WUXV2 "), 1u) << r.screen;
    EXPECT_TRUE(contains(r.screen, report(c.error))) << r.screen;
    EXPECT_FALSE(contains(r.screen, "LINES WRITTEN")) << r.screen;
    EXPECT_EQ(host.open_descriptors(), 0);
  }
}

TEST(HostErrors, FailedParameterRewriteKeepsTheOldFile) {
  const std::string old_file = ".25,10,.05,5,.125,0,0,0\r\n";
  const Fault cases[] = {
      {Op::open, ENOSPC, ".new", "Too many files"},
      {Op::open, EACCES, ".new", "Path/File access error"},  // the directory is not writable
      {Op::write, ENOSPC, ".new", "Disk full"},
      {Op::write, EIO, ".new", "Device I/O error"},
      {Op::sync, EIO, ".new", "Device I/O error"},
      {Op::close, EIO, ".new", "Device I/O error"},
      {Op::rename, EROFS, "WUXPARAM.PAR", "Permission denied"},
  };
  for (const Fault& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.op)) + " " + std::to_string(c.err));
    MemoryHost host;
    host.put(kParameters, old_file);
    host.fail(c.op, c.err, c.path_end);
    SessionResult r = run_in_memory(host, answers({"PART1", "9", "3", "0.1", "0"}));
    EXPECT_EQ(r.exit_status, 1);
    EXPECT_TRUE(contains(r.screen, report(c.error))) << r.screen;
    EXPECT_EQ(host.contents(kParameters), old_file);
    EXPECT_FALSE(host.exists(kNewParameters));
    EXPECT_EQ(host.open_descriptors(), 0);
  }
  // Without a fault the new line takes the old one's place, and nothing else is left.
  MemoryHost host;
  host.put(kParameters, old_file);
  ASSERT_EQ(run_in_memory(host, answers({"PART1", "9", "3", "0.1", "0"})).exit_status, 0);
  EXPECT_EQ(host.contents(kParameters),
            parameter_line({" .25 ", " 10 ", " .1 ", " 5 ", " .125 ", " 0 ", " 0 ", " 0 "}));
  EXPECT_EQ(host.paths(), (std::vector<std::string>{"/work/PART1.TXT", kParameters}));
}

TEST(HostErrors, NoRegularFileIsRefusedAtTheOpen) {
  MemoryHost host;
  host.put(kParameters, kExampleParameters);
  host.put_other("/work/PATH1.TXT");
  SessionResult r = run_in_memory(host, answers({"PART1", "6", "2", "PATH1", "0"}));
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(contains(r.screen, report("Path/File access error"))) << r.screen;
  EXPECT_EQ(host.calls(Op::read, "PATH1.TXT"), 0);
  EXPECT_EQ(host.open_descriptors(), 0);
}

TEST(HostErrors, FailedAllocationIsReportedAsOutOfMemory) {
  MemoryHost host;
  host.put(kParameters, kExampleParameters);
  host.run_out_of_memory(Op::write, "PART1.TXT", 1);
  SessionResult r = run_in_memory(host, answers({"PART1", "8", "1.5,2", "0"}));
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_TRUE(contains(r.screen, report("Out of memory"))) << r.screen;
  EXPECT_EQ(host.open_descriptors(), 0);
}

}  // namespace
}  // namespace wux_test
