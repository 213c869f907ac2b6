// wux convert: the rules of the rewriting held to one table of small files (what the output
// holds, or the refusal with its line and status), each converted file taken by `wux check` for
// its controller; then the output: -o onto the source, a refusal that writes nothing, a full
// disk.
#include <sys/resource.h>

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "readback/commands/readback_commands.h"
#include "readback/convert/convert_command.h"
#include "readback_files.h"
#include "support/command_run.h"
#include "support/run_harness.h"

namespace wux_test {
namespace {

CommandResult convert_in_process(std::vector<std::string> words) {
  words.insert(words.begin(), "convert");
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  int status = wux::readback::convert_command(static_cast<int>(words.size()), argv.data(), out, err);
  return {status, out.str(), err.str()};
}

// A WUX job's header: its name and date.
const std::string kWux = "(JOB.TXT)\r\n(01-04-2027)\r\n";

struct ConvertCase {
  const char* what;
  std::string source;
  std::vector<std::string> options;   // --controller and the rest, before the file
  int status;
  std::vector<std::string> written;   // lines the program holds (status 0)
  std::string says;                   // on standard error: the refusal or the warning
};

TEST(Convert, RulesOfTheRewriting) {
  RunDir dir;
  // A GRBL built with mist coolant, and one with soft limits on 10 mm of travel.
  dir.write("MIST.txt", "[VER:1.1h.20190830:]\n[OPT:MV,15,128]\n");
  dir.write("SMALL.txt", "$20=1\n$22=1\n$130=10\n$131=10\n$132=10\n");
  const std::string mist = (dir / "MIST.txt").string(), small = (dir / "SMALL.txt").string();
  const std::vector<std::string> grbl = {"--controller", "grbl"};
  const std::vector<std::string> lcnc = {"--controller", "linuxcnc"};
  auto with = [](std::vector<std::string> a, std::vector<std::string> b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  const std::vector<ConvertCase> cases = {
      {"the overflow mark and an exponent number, in a WUX job: read as the numbers they carry",
       kWux + "G01 X%12.500 Y 0.123E+07 F10\r\nG01 Z%-1.500\r\nM30\r\n", grbl, 0,
       {"G20 G90 G17 G94", "G1 X12.5 Y1230000 F10", "G1 Z-1.5", "M30"}, ""},
      {"a small exponent number and a plain large one, as WUX writes them",
       kWux + "G01 X 2.5E-05 Y  2.5695E+07 F10\r\nG01 X-1.25E+03\r\nM30\r\n", lcnc, 0,
       {"G1 X0 Y25695000 F10", "G1 X-1250"}, ""},
      {"the mark in a file WUX did not write: refused as LinuxCNC refuses it",
       "G20\nG01 X%12.500 F10\nM2\n", grbl, 1, {}, ":2: error: cannot read the number \"%12.500\" after X"},
      {"a WUX job's units are inches, and its missing program end is added",
       kWux + "G01 X1 Y2 F10\r\n", grbl, 0, {"G20 G90 G17 G94", "G1 X1 Y2 F10", "M2"}, ""},
      {"a full circle meant: the end within the resolution of the start ends at the start",
       kWux + "G01 X 2 Y 1.6875 Z0 F5\r\nG02 X 2.000 Y 1.688 I 0 J-.688 F5.000\r\nM30\r\n", grbl, 0,
       {"G2 X2 Y1.6875 I0 J-0.688"}, ""},
      {"a resolution miss: the end kept, the centre on the bisector, as GRBL takes it",
       kWux + "G01 X .1 Y0 Z0 F5\r\nG03 X 0 Y .1008 I-.1 J0\r\nM30\r\n", grbl, 0,
       {"G3 X0 Y0.1008 I-0.1004 J0.0004"}, ""},
      {"a real miss: refused, with how far and the resolution",
       kWux + "G01 X .1 Y0 Z0 F5\r\nG03 X 0 Y .103 I-.1 J0\r\nM30\r\n", grbl, 1, {},
       ":4: error: the arc's end point lies 0.003 off the circle through its start, more than "
       "the file's resolution of 0.001"},
      {"an open path's later layer: its first arc refused with the cause and the remedy",
       kWux + "G01 X3 Y3 Z-.1 F5\r\n(FULL DEPTH INCREMENT)\r\n(NEW DEPTH IS-.250 )\r\n"
              "G01 Z-.25 F1\r\nG02 X 2.000 Y 1.000 I 0.000 J 1.000 F5.000\r\nM30\r\n",
       grbl, 1, {}, "from where the layer before ended, so its first arc counts I and J from the "
                    "wrong point: make the path closed, or cut it in one layer"},
      {"--units mm: every length and feed times 25.4, three places",
       kWux + "G01 X1 Y.5 Z0 F10\r\nG02 X2 Y1.5 I1 J0 F5\r\nM30\r\n", with(grbl, {"--units", "mm"}),
       0, {"G21 G90 G17 G94", "G1 X25.4 Y12.7 Z0 F254", "G2 X50.8 Y38.1 I25.4 J0 F127"}, ""},
      {"--units inch from a G21 file: lengths and feeds divided by 25.4, four places",
       "G21 G0 X0 Y0 Z0\nG1 X25.4 Y1 F254\nM2\n", with(lcnc, {"--units", "inch"}), 0,
       {"G20 G90 G17 G94", "G1 X1 Y0.0394 F10"}, ""},
      {"no units word in a file WUX did not write: inches, with a warning naming it",
       "G0 X1 Y1 Z0\nM2\n", lcnc, 0, {"G20 G90 G17 G94", "G0 X1 Y1 Z0"},
       "warning: line 1: no G20 or G21 before the first move: the file is taken to be in inches"},
      {"the whole language flattened: a loop, parameters, incremental moves and an offset",
       "G20 G0 X0 Y0 Z0 F10\n#1=0\no100 while [#1 LT 2]\nG91 G1 X1\n#1=[#1+1]\no100 endwhile\n"
       "G90 G92 X0\nG1 X1\nM2\n", grbl, 0, {"G1 X1 F10", "G1 X2", "G1 X3"}, ""},
      {"a canned cycle expanded into its moves",
       "G20 G0 X0 Y0 Z1 F10\nG81 X1 Y1 Z-.5 R.1\nG80\nM2\n", grbl, 0,
       {"G0 X1 Y1", "G0 Z0.1", "G1 Z-0.5 F10", "G0 Z0.1"}, ""},
      {"a zero feed: refused, named, not mended", "G20 G0 X0 Y0 Z0\nG1 X1 F0\nM2\n", grbl, 1, {},
       ":2: error: cannot cut (G01) at a feed rate of zero (F0)"},
      {"cutter compensation for grbl", "G20 G0 X0 Y0 Z0\nG41 D1 G1 X1 F10\nM2\n", grbl, 1, {},
       ":2: error: G41: cutter compensation cannot be done by GRBL"},
      {"a tool length from the table for grbl", "G20 G0 X0 Y0 Z0\nG43 H1\nM2\n", grbl, 1, {},
       ":2: error: G43: a tool length offset from a tool table cannot be done by GRBL"},
      {"a tool change for grbl", "G20 G0 X0 Y0 Z0\nT2 M6\nM2\n", grbl, 1, {},
       ":2: error: M6: a tool change cannot be done by grbl"},
      {"a tool change for linuxcnc: kept", "G20 G0 X0 Y0 Z0\nT2 M6\nM2\n", lcnc, 0, {"T2 M6"}, ""},
      {"path blending, a code with no equivalent in grbl", "G20 G64 P.01\nG0 X0 Y0 Z0\nM2\n", grbl,
       1, {}, ":1: error: G64 (path blending): grbl has no equivalent"},
      {"path blending for linuxcnc: kept with its tolerance", "G20 G64 P.01\nG0 X0 Y0 Z0\nM2\n",
       lcnc, 0, {"G64 P0.01"}, ""},
      {"a pallet change for grbl", "G20 G0 X0 Y0 Z0\nM60\nM2\n", grbl, 1, {},
       ":2: error: M60 (a pallet change): grbl has no equivalent"},
      {"the operator's overrides switched, for grbl", "G20 G0 X0 Y0 Z0\nM48\nM2\n", grbl, 1, {},
       ":2: error: M48 (the operator's overrides switched): grbl has no equivalent"},
      {"probing, which a flat program cannot carry", "G20 G0 X0 Y0 Z0\nG38.2 Z-1 F5\nM2\n", grbl,
       1, {}, ":2: error: G38.2: probing is not carried into a flat program"},
      {"spindle-synchronised motion: the reading refuses it", "G20 G0 X0 Y0 Z0\nG33 Z-1 K.1\nM2\n",
       grbl, 1, {}, ":2: error:"},
      {"a thread with the spindle turning",
       "G20 G0 X0 Y0 Z0\nS100 M3\nG33 Z-1 K.1\nM2\n", grbl, 1, {},
       ":3: error: G33: motion in step with the spindle is not carried into a flat program"},
      {"a lathe cycle", "G20 G18 G0 X1 Y0 Z1\nS100 M3\nG76 P.05 Z-.5 I-.075 J.008 K.045 H3 R2 Q29.5 "
       "E.05 L2\nM2\n", grbl, 1, {}, ":3: error: G76: a lathe cycle is not carried into a flat program"},
      {"a spline", "G20 G0 X0 Y0 Z0\nG5.1 X2 Y0 I1 J1 F5\nM2\n", grbl, 1, {},
       ":2: error: G05.1, G05.2: a spline is not converted"},
      {"constant surface speed", "G20 G0 X0 Y0 Z0\nG96 S100 D2000\nM2\n", grbl, 1, {},
       ":2: error: G96: constant surface speed is not carried into a flat program"},
      {"an output", "G20 G0 X0 Y0 Z0\nM62 P1\nM2\n", grbl, 1, {},
       ":2: error: M62: the machine's outputs and inputs are not carried into a flat program"},
      {"a rotary axis", "G20 G0 X0 Y0 Z0\nG0 A90\nM2\n", grbl, 1, {},
       ":2: error: A: a rotary axis is not converted"},
      {"inverse-time feed", "G20 G0 X0 Y0 Z0\nG93 G1 X1 F2\nM2\n", grbl, 1, {},
       ":2: error: G93: a feed in inverse time is not converted"},
      {"no program end in a file WUX did not write", "G20 G0 X0 Y0 Z0\n", grbl, 1, {},
       ": error: no program end (M2 or M30)"},
      {"mist coolant for GRBL's default build", "G20 G0 X0 Y0 Z0\nM7\nM2\n", grbl, 1, {},
       ":2: error: M7: mist coolant is left out of GRBL's default build"},
      {"mist coolant for a GRBL built with it", "G20 G0 X0 Y0 Z0\nM7\nM2\n",
       with(grbl, {"--machine", mist}), 0, {"M7"}, ""},
      {"a machine whose travel the program leaves: the program read back as it takes it",
       "G21 G0 X0 Y0 Z0\nG1 X20 F100\nM2\n", with(grbl, {"--machine", small}), 1, {},
       ": error: the program written would be refused on the machine: line 4:"},
      {"a GRBL machine named for linuxcnc: a wrong command line",
       "G20 G0 X0 Y0 Z0\nM2\n", with(lcnc, {"--machine", mist}), 2, {},
       "--machine names a GRBL `$$` dump, read only with --controller grbl"},
      {"the spindle, coolant and a dwell carried over, in the order they act",
       "G20 G0 X0 Y0 Z0\nS1200 M3 M8\nG4 P.5\nM9 M5\nM2\n", grbl, 0,
       {"S1200 M3 M8", "G4 P0.5", "M5 M9"}, ""},
  };
  int n = 0;
  for (const ConvertCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::string name = (dir / ("case" + std::to_string(++n) + ".ngc")).string();
    dir.write("case" + std::to_string(n) + ".ngc", c.source);
    std::vector<std::string> words = c.options;
    words.push_back(name);
    CommandResult r = convert_in_process(words);
    ASSERT_EQ(r.exit_status, c.status) << r.out << r.err;
    EXPECT_TRUE(contains(r.err, c.says)) << r.err;
    if (c.status != 0) {
      EXPECT_EQ(r.out, "");
      continue;
    }
    std::vector<std::string> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (const std::string& line : c.written)
      EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line << "\n" << r.out;
    // What it writes the controller takes with no error.
    dir.write("converted.ngc", r.out);
    std::vector<std::string> check_words = {"check", "--no-stock", "--controller", c.options[1]};
    for (std::size_t i = 2; i + 1 < c.options.size(); ++i)
      if (c.options[i] == "--machine") check_words.insert(check_words.end(), {"--machine", c.options[i + 1]});
    check_words.push_back((dir / "converted.ngc").string());
    CommandResult check = run_in_process(check_words);
    EXPECT_EQ(check.exit_status, 0) << check.out << r.out;
  }
}

TEST(Convert, OutputWholeOrNotAtAll) {
  RunDir dir;
  const std::string job = kWux + "G01 X1 Y2 Z0 F10\r\nM30\r\n";
  dir.write("JOB.TXT", job);
  dir.write("BAD.ngc", "G20 G0 X0 Y0 Z0\nG1 X1 F0\nM2\n");
  struct Case {
    const char* what;
    std::vector<std::string> words;
    int status;
    std::string says;
    std::vector<std::string> names;  // the folder's files after the run
  };
  const std::vector<Case> cases = {
      {"-o writes the file, nothing on standard output",
       {"convert", "--controller", "grbl", "JOB.TXT", "-o", "OUT.ngc"}, 0, "",
       {"BAD.ngc", "JOB.TXT", "OUT.ngc"}},
      {"-o onto the source is refused, the source kept",
       {"convert", "--controller", "grbl", "JOB.TXT", "-o", "./JOB.TXT"}, 2,
       "is the source file itself", {"BAD.ngc", "JOB.TXT"}},
      {"a refused line writes no file", {"convert", "--controller", "grbl", "BAD.ngc", "-o", "OUT.ngc"},
       1, "BAD.ngc:2: error:", {"BAD.ngc", "JOB.TXT"}},
      {"no --controller", {"convert", "JOB.TXT"}, 2, "--controller names the controller",
       {"BAD.ngc", "JOB.TXT"}},
      {"an unreadable source", {"convert", "--controller", "grbl", "NONE.ngc"}, 2,
       "NONE.ngc: cannot read", {"BAD.ngc", "JOB.TXT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(dir / "OUT.ngc");
    CommandResult r = run_bounded(dir, c.words);
    EXPECT_EQ(r.exit_status, c.status) << r.err;
    EXPECT_TRUE(contains(r.err, c.says)) << r.err;
    EXPECT_EQ(names_in(dir), c.names);
    EXPECT_EQ(dir.read("JOB.TXT"), job);
    if (c.status == 0) {
      EXPECT_TRUE(contains(dir.read("OUT.ngc"), "G1 X1 Y2 Z0 F10\n"));
    }
  }
}

TEST(Convert, AFullDiskLeavesNoHalfFileAndEndsWithTwo) {
  RunDir dir;
  std::string job = kWux;
  for (int i = 0; i < 4000; ++i) job += "G01 X" + std::to_string(i % 10) + " Y1 Z0 F10\r\n";
  dir.write("JOB.TXT", job);
  dir.write("OUT.ngc", "old\n");
  // -o on a disk that takes 4 KiB: the old file stays, no new one beside it.
  CommandResult r = run_bounded(dir, {"convert", "--controller", "grbl", "JOB.TXT", "-o", "OUT.ngc"},
                                60, [] {
                                  rlimit size{4096, 4096};
                                  ::setrlimit(RLIMIT_FSIZE, &size);
                                });
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_TRUE(contains(r.err, "cannot write OUT.ngc: Disk full")) << r.err;
  EXPECT_EQ(dir.read("OUT.ngc"), "old\n");
  EXPECT_EQ(names_in(dir), (std::vector<std::string>{"JOB.TXT", "OUT.ngc"}));
  // Standard output that is a full device.
  CommandResult full = run_bounded(dir, {"convert", "--controller", "grbl", "JOB.TXT"}, 60, [] {
    int fd = ::open("/dev/full", O_WRONLY);
    if (fd >= 0) ::dup2(fd, 1);
  });
  EXPECT_EQ(full.exit_status, 2);
  EXPECT_TRUE(contains(full.err, "Disk full")) << full.err;
}

}  // namespace
}  // namespace wux_test

namespace wux_test {
namespace {

TEST(Convert, CheckForGrblNamesItOnAWuxJobOnly) {
  RunDir dir;
  const std::string body = "G20\r\nG01 X 2 Y 1.6875 Z0 F5\r\nG02 X 2.000 Y 1.688 I 0 J-.188 F5\r\nM30\r\n";
  dir.write("JOB.TXT", kWux + body);
  dir.write("OTHER.ngc", "(a file of another program)\r\n" + body);
  dir.write("NOUNITS.TXT", kWux + "G01 X1 Y1 F5\r\nM30\r\n");
  const std::string remedy = "`wux convert --controller grbl` writes this WUX job";
  struct Case {
    const char* file;
    const char* finding;
    bool named;
  };
  for (const Case& c : {Case{"JOB.TXT", "error 33", true}, Case{"OTHER.ngc", "error 33", false},
                        Case{"NOUNITS.TXT", "no units word", true}}) {
    SCOPED_TRACE(c.file);
    CommandResult r =
        run_in_process({"check", "--no-stock", "--controller", "grbl", (dir / c.file).string()});
    std::vector<std::string> lines = findings(r.out);
    ASSERT_FALSE(lines.empty()) << r.out;
    EXPECT_TRUE(contains(lines[0], c.finding)) << lines[0];
    EXPECT_EQ(contains(lines[0], remedy), c.named) << lines[0];
  }
}

}  // namespace
}  // namespace wux_test
