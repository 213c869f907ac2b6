// A LinuxCNC machine's ini file, as far as the reading of its programs goes: the subroutine
// path, the start-up code, the parameter file and the start-up units. Read in lines of a bounded
// length; a line that is too long, or a section or setting that cannot be read, is a fault.
#pragma once

#include <istream>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace wux::readback {

struct MachineIni {
  std::vector<std::string> subroutine_path;  // [RS274NGC] SUBROUTINE_PATH, each folder resolved
  std::string startup_code;                  // [RS274NGC] RS274NGC_STARTUP_CODE
  std::map<int, double> parameters;          // the numbered parameters of PARAMETER_FILE
  bool millimetres = false;                  // [TRAJ] LINEAR_UNITS mm (or metric); else inch
  bool units_given = false;                  // LINEAR_UNITS was given
};

struct IniFault {
  std::size_t line = 0;  // 0 for the file as a whole
  std::string text;
};

// Reads the ini from `in`; `folder` is where it stands, which relative names are taken from
// (the parameter file is read from there too; one that is not there is taken as empty, as
// LinuxCNC starts with none).
std::variant<MachineIni, IniFault> read_machine_ini(std::istream& in, const std::string& folder);

// Reads a line of `in` up to its line feed, of which `line` keeps at most `keep` characters
// (the rest passed over); `length` is its whole length. False at the end of the input.
bool read_bounded_line(std::istream& in, std::string& line, std::size_t keep, std::size_t& length);

// Whether an ini file is named: its name ends in ".ini", in any letter case.
bool names_ini(const std::string& name);

}  // namespace wux::readback
