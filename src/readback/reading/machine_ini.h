// A LinuxCNC machine's ini file, as far as the reading of its programs goes: the subroutine
// path, the start-up code, the parameter file and the start-up units. Read in lines of a bounded
// length; a line that is too long, or a section or setting that cannot be read, is a fault.
#pragma once

#include <array>
#include <istream>
#include <limits>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "host/host.h"

namespace wux::readback {

// A tool of the machine's tool table: its diameter and its length (Z), in the table's units.
struct TableTool {
  double diameter = 0;
  double length = 0;
};

// An axis of the machine, X, Y or Z: its travel on the machine's own axes, and its highest speed
// (units a second) and acceleration (units a second squared); 0 where the ini gives none.
struct MachineAxis {
  double min_limit = -std::numeric_limits<double>::infinity();
  double max_limit = std::numeric_limits<double>::infinity();
  double max_velocity = 0;
  double max_acceleration = 0;
};

struct MachineIni {
  std::vector<std::string> subroutine_path;  // [RS274NGC] SUBROUTINE_PATH, each folder resolved
  std::string startup_code;                  // [RS274NGC] RS274NGC_STARTUP_CODE
  std::map<int, double> parameters;          // the numbered parameters of PARAMETER_FILE
  bool millimetres = false;                  // [TRAJ] LINEAR_UNITS mm (or metric); else inch
  bool units_given = false;                  // LINEAR_UNITS was given
  std::map<int, TableTool> tools;            // [EMCIO] TOOL_TABLE, by tool number
  bool tool_table = false;                   // a tool table was given (and read)
  std::array<MachineAxis, 3> axes;           // [AXIS_X], [AXIS_Y], [AXIS_Z]
  bool travel_given = false;                 // some axis has a MIN_LIMIT or MAX_LIMIT
};

struct IniFault {
  std::size_t line = 0;  // 0 for the file as a whole
  std::string text;
};

// Reads the ini from `in`; `folder` is where it stands, which relative names are taken from
// (the parameter file is read from there too; one that is not there is taken as empty, as
// LinuxCNC starts with none). The files it names are opened through host.
std::variant<MachineIni, IniFault> read_machine_ini(std::istream& in, const std::string& folder,
                                                    Host& host);

// Reads a line of `in` up to its line feed, of which `line` keeps at most `keep` characters
// (the rest passed over); `length` is its whole length. False at the end of the input.
bool read_bounded_line(std::istream& in, std::string& line, std::size_t keep, std::size_t& length);

// Whether an ini file is named: its name ends in ".ini", in any letter case.
bool names_ini(const std::string& name);

}  // namespace wux::readback
