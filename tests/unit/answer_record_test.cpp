// The answer record on the in-memory host: only a new file is taken, and a name that is there
// already is left byte for byte as it was; every line goes out with one write through the host,
// a line that cannot go out whole is cut back off; and the record is never the G-code file.
#include <gtest/gtest.h>

#include <sstream>

#include "command_line.h"
#include "console/input/answer_record.h"
#include "support/error_of.h"
#include "support/feature_session.h"

namespace wux_test {
namespace {

using wux::AnswerRecord;
using Op = MemoryHost::Op;

TEST(AnswerRecordInMemory, ANameThatIsThereAlreadyIsRefusedAndKept) {
  struct Case {
    const char* what;
    std::string name;
  };
  const Case cases[] = {
      {"the parameter file", "/work/WUXPARAM.PAR"},
      {"a path data file", "/work/path1.txt"},
      {"an empty file", "/work/EMPTY"},
      {"a FIFO or a device", "/work/fifo"},
      {"a directory", "/work/SUB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryHost host;
    host.put("/work/WUXPARAM.PAR", "1.5,2\r\n");
    host.put("/work/path1.txt", "3\r\n1,1,0,0,0\r\n");
    host.put("/work/EMPTY", "");
    host.put_other("/work/fifo");
    host.make_directory("/work/SUB");
    std::ostringstream err;
    EXPECT_EQ(wux::create_record(host, c.name, err), nullptr);
    EXPECT_EQ(err.str(), "wux: " + c.name + " exists; remove it or name another\n");
    EXPECT_EQ(host.contents("/work/WUXPARAM.PAR"), "1.5,2\r\n");
    EXPECT_EQ(host.contents("/work/path1.txt"), "3\r\n1,1,0,0,0\r\n");
    EXPECT_EQ(host.calls(Op::write) + host.calls(Op::truncate), 0);
    EXPECT_EQ(host.open_descriptors(), 0);
  }
}

TEST(AnswerRecordInMemory, ARecordTheHostCannotCreateNamesTheReason) {
  MemoryHost host;
  std::ostringstream err;
  EXPECT_EQ(wux::create_record(host, "/work/NOSUCH/answers", err), nullptr);
  EXPECT_EQ(err.str(), "wux: cannot create record file '/work/NOSUCH/answers': "
                       "No such file or directory\n");
  host.fail(Op::open, EACCES, "answers");
  err.str("");
  EXPECT_EQ(wux::create_record(host, "/work/answers", err), nullptr);
  EXPECT_EQ(err.str(), "wux: cannot create record file '/work/answers': Permission denied\n");
}

TEST(AnswerRecordInMemory, EachLineOneWriteAndOnlyWholeLinesKept) {
  struct Case {
    const char* what;
    long long size_limit;  // no file grows beyond this
    int failing_write;     // the write that fails with ENOSPC, 0 for none
    std::string kept;      // the record afterwards
    bool stopped;          // the run stopped with "Disk full"
  };
  const Case cases[] = {
      {"every line taken", 1 << 20, 0, "PART1\n10\r\r\n7\n", false},
      {"the second line cut part-way by a size limit", 8, 0, "PART1\n", true},
      {"the third line refused", 1 << 20, 3, "PART1\n10\r\r\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryHost host;
    host.set_file_size_limit(c.size_limit);
    if (c.failing_write) host.fail(Op::write, ENOSPC, "answers", c.failing_write - 1);
    AnswerRecord::Refusal refusal;
    std::string why;
    std::unique_ptr<AnswerRecord> record = AnswerRecord::create(host, "/work/answers", refusal,
                                                                why);
    ASSERT_NE(record, nullptr) << why;
    std::optional<wux::Error> stop = error_of([&] {
      for (const char* line : {"PART1", "10\r", "7"}) record->add(line);
    });
    EXPECT_EQ(stop, c.stopped ? std::optional(wux::Error::disk_full) : std::nullopt);
    EXPECT_EQ(host.contents("/work/answers"), c.kept);
    if (!stop) {
      EXPECT_EQ(host.write_sizes(), (std::vector<long long>{6, 5, 2}));
    }
    record.reset();
    EXPECT_EQ(host.open_descriptors(), 0);
  }
}

TEST(AnswerRecordInMemory, TheRecordIsNeverTheGcodeFile) {
  MemoryHost host;
  host.put(kParameterPath, kExampleParameters);
  AnswerRecord::Refusal refusal;
  std::string why;
  std::unique_ptr<AnswerRecord> record = AnswerRecord::create(host, "/work/PART1.TXT", refusal,
                                                              why);
  ASSERT_NE(record, nullptr) << why;
  std::istringstream in("PART1\n0\n");
  std::string screen;
  wux::StreamConsole console(in, wux::Screen([&](std::string_view s) { screen += s; }, false));
  console.keep_answers_in(*record);
  EXPECT_EQ(wux::run_session(console, host, record->identity()), 1);
  EXPECT_TRUE(contains(screen, "\nPath/File access error in module WUXV2    at address "))
      << screen;
  EXPECT_EQ(host.contents("/work/PART1.TXT"), "PART1\n");
}

}  // namespace
}  // namespace wux_test
