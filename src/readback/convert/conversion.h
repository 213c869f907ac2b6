// A G-code file turned into the flat program another controller cuts as it means: read as `wux
// check --controller linuxcnc` reads it, its arcs mended within the file's number resolution, and
// whatever the target cannot do refused with the line that asks for it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "readback/rules/controller_profile.h"
#include "readback/rules/grbl_rules.h"

namespace wux::readback {

struct ConvertRequest {
  const ControllerProfile* target = &grbl_profile();
  std::optional<bool> millimetres;  // --units: mm (true) or inch; none for the source's own
  std::optional<double> tool;       // --tool: a tool diameter in the written units
  std::string source_name;          // the source file, named in the first comment
  // grbl: the machine (--machine), and whether the program is read back as that machine takes it
  // before it is given; without one GRBL's default build, which has no mist coolant (M7).
  GrblMachine machine;
  bool read_back = false;
};

struct Conversion {
  std::string program;                // the flat program; empty when refused
  std::vector<std::string> warnings;  // assumptions made, each in a sentence
  bool refused = false;
  std::uint64_t line = 0;             // the refused line, 0 for the whole file
  std::string refusal;                // why, in the words an operator reads
};

Conversion convert_program(std::string_view source, const ConvertRequest& request);

// The finest step of the source's numbers: one unit of the last place of its most precise axis or
// offset word, no coarser than a thousandth; a thousandth of an inch for a file WUX wrote.
double source_resolution(std::string_view text, bool wux_file);

}  // namespace wux::readback
