// wux convert on any bytes: a program it writes is one its controller takes, the whole of it read
// again by that controller's reader and checks with no error, its numbers in plain decimals (no
// exponent, no overflow mark, no NaN or infinity); a refusal names a line of the file or none.
// Input: the first byte picks the controller (bit 0: grbl or linuxcnc), the units (bits 1 and 2:
// the file's, inch, mm) and whether the bytes get a WUX header first (bit 3); the rest is the file.
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "readback/checks/gcode_checks.h"
#include "readback/convert/conversion.h"
#include "readback/reading/gcode_reader.h"
#include "readback/reading/grbl_reader.h"

namespace {

using namespace wux_fuzz;
using namespace wux::readback;

// The first error the controller's reader and checks find in the program, or an empty text.
template <typename Reader>
std::string first_error(Reader& reader, const ControllerProfile& profile) {
  GcodeChecks checks(profile);
  std::vector<Diagnostic> found;
  std::uint64_t lines = 0;
  while (reader.next()) {
    checks.observe(reader.line(), reader.state(), found);
    lines = reader.line().number;
  }
  checks.finish(lines, found);
  for (const Diagnostic& d : found)
    if (d.severity() == Severity::error) return std::to_string(d.line) + ": " + d.text;
  return "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t pick = data[0];
  std::string source = (pick & 8) ? "(JOB.TXT)\r\n(01-04-2027)\r\n" : "";
  source.append(reinterpret_cast<const char*>(data + 1), size - 1);
  ConvertRequest request;
  request.target = (pick & 1) ? &grbl_profile() : &linuxcnc_profile();
  if ((pick >> 1 & 3) == 1) request.millimetres = false;
  if ((pick >> 1 & 3) == 2) request.millimetres = true;
  request.source_name = "FUZZ.TXT";
  Conversion conversion = convert_program(source, request);
  if (conversion.refused) {
    auto lines = static_cast<std::uint64_t>(std::count(source.begin(), source.end(), '\n')) + 1;
    check(conversion.line <= lines, "a refusal names a line beyond the file",
          std::to_string(conversion.line));
    check(conversion.program.empty(), "a refusal with a program");
    return 0;
  }
  const std::string& program = conversion.program;
  // Outside its comments the program holds only words of plain decimals.
  bool comment = false;
  for (char c : program) {
    if (c == '(') comment = true;
    if (!comment)
      check(c != '%' && c != 'E' && c != 'e' && c != 'N' && c != 'n', "a number not in plain decimals",
            program.substr(0, 2000));
    if (c == ')' || c == '\n') comment = false;
  }
  std::istringstream in(program);
  std::string error;
  if (request.target == &grbl_profile()) {
    GrblReader reader(in);
    error = first_error(reader, grbl_profile());
  } else {
    GcodeReader reader(in, linuxcnc_profile());
    error = first_error(reader, linuxcnc_profile());
  }
  check(error.empty(), "the controller refuses the program written for it",
        error + "\n" + program.substr(0, 4000));
  return 0;
}
