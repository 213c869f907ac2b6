// check, view and convert on the in-memory host: every file they open, read, write and rename
// goes through it, so that each fault of the disk gives the status and message it gives on a
// real one, and a picture or program that cannot be written whole leaves the old file as it was,
// with nothing of the attempt left beside it and no file left open.
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "readback/commands/readback_commands.h"
#include "readback/convert/convert_command.h"
#include "readback/rules/controller_profile.h"
#include "support/memory_host.h"

namespace wux_test {
namespace {

using Op = MemoryHost::Op;

// The success test takes this job through view and convert with status 0, so it must stay a
// program that both accept.
const std::string kJob = "G20 G90\nG00 X0 Y0 Z.1\nM3 S1000\nG01 Z-.1 F10\nG01 X1\nG00 Z.1\nM30\n";
// Its first characters differ from the XML declaration that a new picture opens with, so the two
// can be told apart; the first words of the old program differ likewise from those of a converted
// one.
const std::string kOldPicture = "<svg>the picture of an earlier run</svg>\n";
const std::string kOldProgram = "(the program of an earlier run)\n";

struct HostRun {
  int status;
  std::string out, err;
};

// Runs a command as typed after "wux" on host, in this process.
HostRun run_on(MemoryHost& host, std::vector<std::string> words) {
  // The pointers lead into the strings of words, this function's own copy, so words must not be
  // changed between this loop and the return of the command.
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  // Ends the array with a null that argc leaves out, as main's argv ends: check and one path give
  // argc 2 and three pointers.
  argv.push_back(nullptr);
  std::ostringstream out, err;
  int argc = static_cast<int>(words.size());
  // Any first word other than check and view selects convert, and words must not be empty.
  auto command = words[0] == "check"  ? wux::readback::check_command
                 : words[0] == "view" ? wux::readback::view_command
                                      : wux::readback::convert_command;
  int status = command(argc, argv.data(), out, err, host);
  return {status, out.str(), err.str()};
}

// The host every case starts from: the job, an old picture and an old program beside it.
void put_job(MemoryHost& host) {
  // T.SVG is where view writes when no -o is given, and O.NC is what convert is given by -o, so
  // each command has an old file to replace.
  host.put("/work/T.NC", kJob);
  host.put("/work/T.SVG", kOldPicture);
  host.put("/work/O.NC", kOldProgram);
}

// Whether a file of an attempt to write is left anywhere.
bool attempt_left(const MemoryHost& host) {
  // The slash ties the match to the start of a file name, in whichever folder. If the names given
  // to new files change, this text must follow, or nothing left behind would be found.
  for (const std::string& path : host.paths())
    if (path.find("/.wux-") != std::string::npos) return true;
  return false;
}

// A row of a fault table. The fault is a function because a case may have to make files as well as
// arm an error.
struct FaultCase {
  const char* what;
  std::function<void(MemoryHost&)> fault;
  std::vector<std::string> words;  // as typed after "wux"
  int status;
  std::string err;                 // the whole of standard error
};

// Asks the same aftermath of each row, whatever the command: the exact status and error text,
// nothing on standard output, and three unchanged files. A fault may add files, but must leave
// T.NC, T.SVG and O.NC as put_job wrote them.
void expect_faults(const std::vector<FaultCase>& cases) {
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryHost host;
    put_job(host);
    // Armed after put_job, so that an error or a size limit meets the command and not the setting
    // up.
    c.fault(host);
    HostRun r = run_on(host, c.words);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    // Nothing was written: the old files stand as they were.
    EXPECT_EQ(host.contents("/work/T.NC"), kJob);
    EXPECT_EQ(host.contents("/work/T.SVG"), kOldPicture);
    EXPECT_EQ(host.contents("/work/O.NC"), kOldProgram);
    EXPECT_FALSE(attempt_left(host));
    EXPECT_EQ(host.open_descriptors(), 0);
  }
}

auto none = [](MemoryHost&) {};

TEST(FileFaults, ASourceThatCannotBeReadIsSaidSoWithStatusTwo) {
  auto directory = [](MemoryHost& h) { h.make_directory("/work/D.NC"); };
  auto fifo = [](MemoryHost& h) { h.put_other("/work/P.NC", wux::NodeKind::fifo); };
  auto unreadable = [](MemoryHost& h) { h.fail(Op::open, EACCES, "/work/T.NC"); };
  auto read_fails = [](MemoryHost& h) { h.fail(Op::read, EIO, "/work/T.NC"); };
  // Longer than one piece read: the lines of the first are read before the read that fails.
  auto second_read_fails = [](MemoryHost& h) {
    h.put("/work/L.NC", std::string(100000, '\n') + kJob);
    // The 1 lets the first read through and fails the next. Status 2 with an empty standard output
    // then shows that no report is made from part of a file.
    h.fail(Op::read, EIO, "/work/L.NC", 1);
  };
  const std::string missing = "/work/NONE.NC: cannot read: No such file or directory\n";
  const std::string cut_short = "/work/T.NC: cannot read: input/output error\n";
  expect_faults({
      {"check, a missing file", none, {"check", "/work/NONE.NC"}, 2, missing},
      {"view, a missing file", none, {"view", "/work/NONE.NC"}, 2, missing},
      {"convert, a missing file", none, {"convert", "--controller", "grbl", "/work/NONE.NC"}, 2,
       missing},
      {"check, a directory", directory, {"check", "/work/D.NC"}, 2,
       "/work/D.NC: cannot read: a directory\n"},
      {"convert, a directory", directory, {"convert", "--controller", "grbl", "/work/D.NC"}, 2,
       "/work/D.NC: cannot read: a directory\n"},
      {"check, a FIFO", fifo, {"check", "/work/P.NC"}, 2,
       "/work/P.NC: cannot read: not a regular file\n"},
      {"check, a file not to be read", unreadable, {"check", "/work/T.NC"}, 2,
       "/work/T.NC: cannot read: Permission denied\n"},
      {"view, a file not to be read", unreadable, {"view", "/work/T.NC", "-o", "/work/X.SVG"}, 2,
       "/work/T.NC: cannot read: Permission denied\n"},
      {"check, a read that fails", read_fails, {"check", "/work/T.NC"}, 2, cut_short},
      {"check as GRBL, a read that fails", read_fails,
       {"check", "--controller", "grbl", "/work/T.NC"}, 2, cut_short},
      {"check as GRBL, a read that fails after the first piece", second_read_fails,
       {"check", "--controller", "grbl", "/work/L.NC"}, 2,
       "/work/L.NC: cannot read: input/output error\n"},
      {"view, a read that fails", read_fails, {"view", "/work/T.NC"}, 2, cut_short},
      {"convert, a read that fails", read_fails, {"convert", "--controller", "grbl", "/work/T.NC"},
       2, cut_short},
  });
}

TEST(FileFaults, AMachineFileThatCannotBeReadIsSaidSoBeforeAnyFileIsRead) {
  auto directory = [](MemoryHost& h) { h.make_directory("/work/D"); };
  // The ini itself can be read; the table it names is looked for in the ini's folder, hence
  // /work/none.tbl in the message.
  auto no_table = [](MemoryHost& h) {
    h.put("/work/M.ini", "[EMCIO]\nTOOL_TABLE = none.tbl\n");
  };
  auto dump_fails = [](MemoryHost& h) {
    h.put("/work/M.dump", "$0=10\n");
    h.fail(Op::open, EACCES, "/work/M.dump");
  };
  auto ini_read_fails = [](MemoryHost& h) {
    h.put("/work/M.ini", "[TRAJ]\nLINEAR_UNITS = inch\n");
    h.fail(Op::read, EIO, "/work/M.ini");
  };
  auto dump_read_fails = [](MemoryHost& h) {
    h.put("/work/M.dump", "$0=10\n");
    h.fail(Op::read, EIO, "/work/M.dump");
  };
  expect_faults({
      {"check, an ini that fails to be read", ini_read_fails,
       {"check", "--machine", "/work/M.ini", "/work/T.NC"}, 2,
       "wux check: --machine /work/M.ini: cannot read: input/output error\n"},
      {"check as GRBL, a dump that fails to be read", dump_read_fails,
       {"check", "--controller", "grbl", "--machine", "/work/M.dump", "/work/T.NC"}, 2,
       "wux check: --machine /work/M.dump:1: cannot read: input/output error\n"},
      {"check, a missing ini", none, {"check", "--machine", "/work/M.ini", "/work/T.NC"}, 2,
       "wux check: --machine /work/M.ini: cannot read: No such file or directory\n"},
      {"view, a directory as the ini", directory, {"view", "--machine", "/work/D", "/work/T.NC"},
       2, "wux view: --machine /work/D: cannot read: a directory\n"},
      {"check, an ini whose tool table is missing", no_table,
       {"check", "--machine", "/work/M.ini", "/work/T.NC"}, 2,
       "wux check: --machine /work/M.ini:0: TOOL_TABLE /work/none.tbl cannot be read\n"},
      {"check as GRBL, a dump not to be read", dump_fails,
       {"check", "--controller", "grbl", "--machine", "/work/M.dump", "/work/T.NC"}, 2,
       "wux check: --machine /work/M.dump: cannot read: Permission denied\n"},
      {"convert, a dump not to be read", dump_fails,
       {"convert", "--controller", "grbl", "--machine", "/work/M.dump", "/work/T.NC"}, 2,
       "wux convert: --machine /work/M.dump: cannot read: Permission denied\n"},
  });
}

TEST(FileFaults, AResultThatCannotBeWrittenWholeLeavesTheOldFileAsItWas) {
  // The inner lambda captures by value because it is called after these parameters are gone. A
  // path is matched by its end, so .tmp stands for the new file without the test knowing its full
  // name.
  auto fail = [](Op op, int err, std::string path_end) {
    return [=](MemoryHost& h) { h.fail(op, err, path_end); };
  };
  // The picture of this job is longer than 200 bytes and so cannot be written whole.
  auto size_limit = [](MemoryHost& h) { h.set_file_size_limit(200); };
  auto directory = [](MemoryHost& h) { h.make_directory("/work/D"); };
  auto fifo = [](MemoryHost& h) { h.put_other("/work/P.SVG", wux::NodeKind::fifo); };
  auto device = [](MemoryHost& h) { h.put_other("/work/N.SVG", wux::NodeKind::device); };
  const std::vector<std::string> view = {"view", "/work/T.NC"};
  const std::vector<std::string> convert = {"convert", "--controller", "grbl", "/work/T.NC",
                                            "-o", "/work/O.NC"};
  const std::string picture = "wux view: cannot write /work/T.SVG: ";
  const std::string program = "wux convert: cannot write /work/O.NC: ";
  // The first rows are refused for what the target is. The rest follow the order of a write:
  // access to the old file, opening a new one, write, sync, close, rename. Access is asked because
  // a rename needs rights on the folder and would replace even a file that may not be written.
  expect_faults({
      {"view, -o onto the source", none, {"view", "/work/T.NC", "-o", "/work/T.NC"}, 2,
       "wux view: the picture /work/T.NC would replace the file it shows\n"},
      {"convert, -o onto the source", none,
       {"convert", "--controller", "grbl", "/work/T.NC", "-o", "/work/T.NC"}, 2,
       "wux convert: -o /work/T.NC is the source file itself; name another file to write\n"},
      {"view, a directory", directory, {"view", "/work/T.NC", "-o", "/work/D"}, 2,
       "wux view: cannot write /work/D: a directory, not a regular file\n"},
      {"view, a FIFO", fifo, {"view", "/work/T.NC", "-o", "/work/P.SVG"}, 2,
       "wux view: cannot write /work/P.SVG: a FIFO, not a regular file\n"},
      {"convert, a device", device,
       {"convert", "--controller", "grbl", "/work/T.NC", "-o", "/work/N.SVG"}, 2,
       "wux convert: cannot write /work/N.SVG: a device, not a regular file\n"},
      {"view, a picture not to be written", fail(Op::access, EACCES, "/work/T.SVG"), view, 2,
       picture + "Permission denied\n"},
      {"view, no new file beside it", fail(Op::open, EACCES, ".tmp"), view, 2,
       picture + "Permission denied\n"},
      {"view, a write that fails", fail(Op::write, EIO, ".tmp"), view, 2,
       picture + "Input/output error\n"},
      {"view, a full disk", fail(Op::write, ENOSPC, ".tmp"), view, 2, picture + "Disk full\n"},
      {"view, past the file-size limit", size_limit, view, 2, picture + "Disk full\n"},
      {"view, a sync that fails", fail(Op::sync, EIO, ".tmp"), view, 2,
       picture + "Input/output error\n"},
      {"view, a close that fails", fail(Op::close, EIO, ".tmp"), view, 2,
       picture + "Input/output error\n"},
      {"view, a rename that fails", fail(Op::rename, EXDEV, "/work/T.SVG"), view, 2,
       picture + "Invalid cross-device link\n"},
      {"convert, a full disk", fail(Op::write, EDQUOT, ".tmp"), convert, 2,
       program + "Disk full\n"},
      {"convert, a rename that fails", fail(Op::rename, EIO, "/work/O.NC"), convert, 2,
       program + "Input/output error\n"},
  });
}

TEST(FileFaults, WhatIsWrittenReplacesTheOldFileKeepingItsPermissions) {
  MemoryHost host;
  put_job(host);
  int fd = host.open("/work/T.SVG", wux::OpenFor::append);
  ASSERT_GE(fd, 0);
  host.set_permissions(fd, 0640);
  // Left open, it would count in the open descriptors asked for at the end.
  host.close(fd);
  // The tool of WUXPARAM.PAR here, its name in any letter case.
  host.put("/work/wuxparam.par", ".25,.05\n");
  HostRun r = run_on(host, {"view", "/work/T.NC"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "/work/T.SVG\n/work/T.NC: tool diameter 0.25 (WUXPARAM.PAR)\n");
  EXPECT_TRUE(host.contents("/work/T.SVG").starts_with("<?xml")) << host.contents("/work/T.SVG");
  // The rename brings the new file's own mode with it, so 0640 here means that the mode was
  // carried over from the old file.
  EXPECT_EQ(host.permissions("/work/T.SVG"), 0640u);
  // A sync under the temporary name comes before the rename; without it a crash could leave the
  // old name on an incomplete file. The counts are taken before the conversions below write files
  // of their own.
  EXPECT_EQ(host.calls(Op::sync, ".tmp"), 1);
  // The rename reaches the disk with the folder.
  EXPECT_EQ(host.calls(Op::sync, "/work"), 1);

  r = run_on(host, {"convert", "--controller", "grbl", "/work/T.NC", "-o", "/work/O.NC"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(host.contents("/work/O.NC").starts_with("(converted by wux convert for grbl"))
      << host.contents("/work/O.NC");
  // The job a session wrote, converted beside it; named as typed here, in /work.
  EXPECT_EQ(wux::readback::convert_job("/work/T.NC", wux::readback::grbl_profile(), host),
            "        FOR GRBL: wux convert --controller grbl T.NC -o T.nc");
  // T.nc and T.NC are two files here, since the host tells these paths apart by letter case. Only
  // the first line may differ from O.NC, as it names the source as T.NC; O.NC is cut from its
  // first line end on and the rest compared exactly.
  EXPECT_EQ(host.contents("/work/T.nc"),
            "(converted by wux convert for grbl from T.NC)" +
                host.contents("/work/O.NC").substr(host.contents("/work/O.NC").find('\n')));
  EXPECT_FALSE(attempt_left(host));
  EXPECT_EQ(host.open_descriptors(), 0);
}

TEST(FileFaults, TheMachineIniAndItsFilesAreReadThroughTheHost) {
  MemoryHost host;
  host.make_directory("/work/subs");
  host.put("/work/subs/side.ngc", "o<side> sub\nG01 X#1 F10\no<side> endsub\nM2\n");
  host.put("/work/tool.tbl", "T1 P1 D0.25 Z1.5\n");
  host.put("/work/machine.var", "31 2.5\n");
  host.put("/work/M.ini",
           "[RS274NGC]\nPARAMETER_FILE = machine.var\nSUBROUTINE_PATH = subs\n"
           "[EMCIO]\nTOOL_TABLE = tool.tbl\n[TRAJ]\nLINEAR_UNITS = inch\n");
  // Traced: machine.var sets #31 to 2.5, the call passes it as #1, and side.ngc feeds from X0 to
  // X2.5, the 2.5 in expected below. That figure needs the ini, the variables and the subroutine
  // all read.
  host.put("/work/T.NC", "G20\nT1 M6\nG00 X0 Y0 Z0\nM3 S1000\no<side> call [#31]\nM30\n");
  HostRun r = run_on(host, {"check", "--machine", "/work/M.ini", "/work/T.NC"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("  at feed      2.5 in\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("  tool         0.25 in (T1 of the machine's tool table)\n"),
            std::string::npos)
      << r.out;
  // A subroutine file that cannot be read is passed over, as one that is not there.
  host.fail(Op::open, EACCES, "/work/subs/side.ngc");
  // Status 1 with a finding, not the 2 of an unreadable source: the call is left without its
  // subroutine, which is an error of the job.
  r = run_on(host, {"check", "--machine", "/work/M.ini", "/work/T.NC"});
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("O<side> call: no subroutine of that label is defined"), std::string::npos)
      << r.out;
  EXPECT_EQ(host.open_descriptors(), 0);
}

}  // namespace
}  // namespace wux_test
