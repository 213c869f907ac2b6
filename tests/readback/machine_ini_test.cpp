// wux check --machine FILE.ini under linuxcnc: the machine's ini read as LinuxCNC reads it (the
// subroutine path, the start-up code, the parameter file, the units, the tool table, the travel
// and the speeds of the axes), and the faults of an ini that is not one.
#include <gtest/gtest.h>

#include <filesystem>

#include "readback/readback_files.h"
#include "readback/rules/controller_profile.h"

namespace wux_test {
namespace {

// A machine in inch with a subroutine folder of its own, a tool table of two tools, a parameter
// file and the start-up code G20 G90.
void write_machine(const RunDir& dir, const std::string& more = "") {
  std::filesystem::create_directories(dir / "subs");
  dir.write("subs/side.ngc",
            "(a subroutine of its own file)\no<side> sub\nG01 X#1 F10\no<side> endsub\nM2\n");
  dir.write("tool.tbl", "T1 P1 D0.25 Z1.5 ;quarter inch\nT2 P2 D0.5 Z2\n");
  dir.write("machine.var", "31 2.5\n5161 -2\n5220 1\n5241 1\n");
  dir.write("machine.ini",
            "[RS274NGC]\nPARAMETER_FILE = machine.var\nSUBROUTINE_PATH = nowhere:subs\n"
            "RS274NGC_STARTUP_CODE = G20 G90\n[EMCIO]\nTOOL_TABLE = tool.tbl\n"
            "[TRAJ]\nLINEAR_UNITS = inch\n" + more);
}

TEST(MachineIni, ASubroutinePathAToolTableAndTheStartUpCode) {
  RunDir dir;
  write_machine(dir);
  // o<side> is nowhere in the file: it is found as subs/side.ngc and run, to X 2.5 (#31 of the
  // parameter file); T1 of the table gives the tool, 0.25 in.
  dir.write("T.NC", "T1 M6\nG00 X0 Y0 Z0\nM3 S1000\no<side> call [#31]\nM30\n");
  CommandResult r = run_in_process(
      {"check", "--machine", (dir / "machine.ini").string(), (dir / "T.NC").string()});
  EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
  EXPECT_TRUE(findings(r.out).empty()) << r.out;
  EXPECT_TRUE(contains(r.out, "  at feed      2.5 in\n")) << r.out;
  EXPECT_TRUE(contains(r.out, "  tool         0.25 in (T1 of the machine's tool table)\n")) << r.out;
  EXPECT_TRUE(contains(r.out, "inch (the machine's ini)")) << r.out;
  // Without the ini the subroutine is unknown.
  r = run_in_process({"check", (dir / "T.NC").string()});
  EXPECT_EQ(r.exit_status, 1) << r.out;
  EXPECT_TRUE(contains(r.out, "O<side> call: no subroutine of that label is defined")) << r.out;
  // A line of the subroutine file that is refused is reported at the call, saying where it is.
  dir.write("subs/cut.ngc", "o<cut> sub\nG01 X#1\no<cut> endsub\n");
  dir.write("T.NC", "G00 X0 Y0 Z0\nF0\no<cut> call [1]\nM30\n");
  r = run_in_process(
      {"check", "--machine", (dir / "machine.ini").string(), (dir / "T.NC").string()});
  EXPECT_EQ(findings(r.out),
            std::vector<std::string>{(dir / "T.NC").string() + ":3: error: in " +
                                     (dir / "subs").string() + "/cut.ngc:2: cannot cut (G01) "
                                     "at a feed rate of zero (F0) [zero-feed]"})
      << r.out;
  // The stock is cut with T1 of the table, 0.25 across: 1 in long, 0.1 deep, 0.0299 cubic in.
  dir.write("T.NC", "T1 M6\nG00 X0 Y0 Z0\nM3\nG01 Z-0.1 F10\nG01 X1\nM30\n");
  r = run_in_process(
      {"check", "--machine", (dir / "machine.ini").string(), (dir / "T.NC").string()});
  EXPECT_TRUE(contains(r.out, "  removed      0.0299 cubic in")) << r.out;
}

TEST(MachineIni, TheTravelAndTheToolTableInATable) {
  RunDir dir;
  write_machine(dir, "[AXIS_X]\nMIN_LIMIT = -1\nMAX_LIMIT = 10\n[AXIS_Z]\nMIN_LIMIT = -2\n"
                     "MAX_LIMIT = 0\n");
  const FileCase cases[] = {
      {"within the travel", "G00 X-1 Y0 Z0\nG01 X10 F10\nM30\n", {}, 0},
      {"past MAX_LIMIT in X: the controller stops there", "G00 X0 Y0 Z0\nG01 X10.5 F10\nG01 X20\nM30\n",
       {":2: error: the move goes past the machine's travel in X: X 10.5 is above its MAX_LIMIT "
        "10; the controller stops here [beyond-travel]",
        ":2: error: no program end (M2, M30 or a closing %) [no-program-end]"},
       1},
      {"below MIN_LIMIT in Z, in millimetres", "G21\nG00 X0 Y0 Z0\nG01 Z-60 F100\nM30\n",
       {":3: error: the move goes past the machine's travel in Z: Z -60 is below its MIN_LIMIT "
        "-50.8; the controller stops here [beyond-travel]",
        ":3: error: no program end (M2, M30 or a closing %) [no-program-end]"},
       1},
      {"a canned cycle's depth is a move too", "G00 X0 Y0 Z0\nG81 X1 Y1 R0 Z-3 F5\nG80\nM30\n",
       {":2: error: the move goes past the machine's travel in Z: Z -3 is below its MIN_LIMIT -2; "
        "the controller stops here [beyond-travel]",
        ":2: error: no program end (M2, M30 or a closing %) [no-program-end]"},
       1},
      // T1 is 1.5 long: at Z -0.5 its spindle stands at Z 1, above the travel's top, 0.
      {"the tool's length from the table lifts the spindle", "T1 M6 M3\nG43 H1\nG01 X0 Y0 Z-1.5 F10\n"
       "G01 Z-0.5\nM30\n",
       {":4: error: the move goes past the machine's travel in Z: Z 1 (the tool's length 1.5 "
        "included) is above its MAX_LIMIT 0; the controller stops here [beyond-travel]",
        ":4: error: no program end (M2, M30 or a closing %) [no-program-end]"},
       1},
      // The parameter file puts G55's zero at X 1 (#5241): X 9.5 there is 10.5 on the machine.
      {"a coordinate system of the parameter file", "G55 G00 X9.5 Y0 Z0\nM30\n",
       {":1: error: the move goes past the machine's travel in X: X 10.5 is above its MAX_LIMIT "
        "10; the controller stops here [beyond-travel]",
        ":1: error: no program end (M2, M30 or a closing %) [no-program-end]"},
       1},
      // G28 goes to #5161-#5163 of the parameter file: X -2, past MIN_LIMIT -1.
      {"G28's point from the parameter file", "G00 X0 Y0 Z0\nG28\nM30\n",
       {":2: error: the move goes past the machine's travel in X: X -2 is below its MIN_LIMIT "
        "-1; the controller stops here [beyond-travel]",
        ":2: error: no program end (M2, M30 or a closing %) [no-program-end]"},
       1},
      {"a tool the table does not hold", "T3 M6\nM61 Q4\nT2 M6\nM30\n",
       {":1: error: tool T3 is not in the machine's tool table [tool-not-in-table]",
        ":2: error: tool Q4 is not in the machine's tool table [tool-not-in-table]"},
       1},
  };
  expect_findings(dir, cases, {"check", "--no-stock", "--machine", (dir / "machine.ini").string()});
}

TEST(MachineIni, TheAxesSpeedsTimeTheFile) {
  RunDir dir;
  write_machine(dir, "[AXIS_X]\nMAX_VELOCITY = 1\nMAX_ACCELERATION = 10\n[AXIS_Y]\n"
                     "MAX_VELOCITY = 1\n[AXIS_Z]\nMAX_VELOCITY = 0.5\n");
  // A rapid of 10 in at 1 in/s, up to speed and down at 10 in/s^2: 10.1 s; back at F30 (0.5 in/s):
  // 20.05 s; up 1 in in Z at 0.5 in/s: 2 s. 32.15 s in all.
  dir.write("T.NC", "G00 X0 Y0 Z0\nG00 X10\nG01 X0 F30\nG00 Z1\nM30\n");
  CommandResult r = run_in_process({"check", "--format=json", "--no-stock", "--machine",
                                    (dir / "machine.ini").string(), (dir / "T.NC").string()});
  EXPECT_EQ(r.exit_status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "\"seconds\": 32.15,")) << r.out;
}

TEST(MachineIni, AFileThatIsNotAnIni) {
  RunDir dir;
  dir.write("T.NC", "G00 X0\nM30\n");
  dir.write("DUMP.TXT", "$110=500\n");
  dir.write("BAD.INI", "[AXIS_X]\nMAX_LIMIT = ten\n");
  dir.write("NOTABLE.INI", "[EMCIO]\nTOOL_TABLE = missing.tbl\n");
  std::string file = (dir / "T.NC").string();
  expect_commands({
      {{"check", "--machine", (dir / "DUMP.TXT").string(), file}, 2,
       ":1: a setting before any [section]: not a LinuxCNC ini file"},
      {{"check", "--machine", (dir / "BAD.INI").string(), file}, 2,
       "BAD.INI:2: MAX_LIMIT must be a plain number"},
      {{"check", "--machine", (dir / "NOTABLE.INI").string(), file}, 2,
       "missing.tbl cannot be read"},
  });
}

// Every choice of the linuxcnc profile, each one row of it, is listed by its name in the README
// (with its reason), in the manual page and in the agreement's choices, and nothing else is.
TEST(ProfileChoices, EachChoiceIsListedWhereItIsRead) {
  std::string readme = read_file(std::string(WUX_SOURCE_DIR) + "/README.md");
  std::string page = read_file(WUX_MAN_PAGE);
  std::string choices = read_file(std::string(WUX_SOURCE_DIR) + "/tests/agreement/choices.py");
  auto man_text = [](std::string_view text) {
    std::string escaped;
    for (char c : text) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    return escaped;
  };
  std::size_t listed = 0;
  for (const wux::readback::ProfileChoice& choice : wux::readback::linuxcnc_profile().choices) {
    std::string name(choice.name);
    EXPECT_TRUE(contains(readme, "- **" + name + ":**")) << name;
    EXPECT_TRUE(contains(page, ".B " + man_text(name))) << name;
    EXPECT_TRUE(contains(choices, "\"" + name + "\":")) << name;
    ++listed;
  }
  // choices.py holds the same names, one a key of CHOICES.
  std::size_t keys = 0;
  for (std::size_t at = choices.find("\n    \""); at != std::string::npos;
       at = choices.find("\n    \"", at + 1))
    ++keys;
  EXPECT_EQ(keys, listed);
}

}  // namespace
}  // namespace wux_test
