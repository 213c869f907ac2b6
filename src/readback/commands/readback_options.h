// The command lines of `wux check`, `wux view` and `wux convert`: their options in one struct,
// read by one parser, and the usage lines that a wrong command line is answered with.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "readback/commands/rule_selection.h"
#include "readback/rules/controller_profile.h"

namespace wux::readback {

enum class ReadbackCommand { check, view, convert };

// How check writes its report: text as compilers do, one JSON document, or a SARIF 2.1.0 log.
enum class ReportFormat { text, json, sarif };

// What a command line of wux check, view or convert asks for.
struct ReadbackOptions {
  std::vector<std::string> files;  // the G-code files, in the order given (view: exactly one)
  const ControllerProfile* controller = &linuxcnc_profile();  // --controller: whose rules
  std::optional<double> rapid;     // --rapid: the rapid rate in file units per minute
  std::optional<double> tool;      // --tool: the tool diameter in file units
  std::string tool_text;           // and as it was typed
  bool stock = true;               // the cut is simulated in stock; --no-stock leaves it out
  std::optional<double> cell;      // --cell: the side of the stock's cells in file units
  std::string cell_text;           // and as it was typed
  double stock_top = 0;            // --stock-top: the Z of the stock's top
  ReportFormat format = ReportFormat::text;  // check --format
  std::string output;              // view -o: the picture's name, empty for the default
  std::string machine;             // --machine: a GRBL `$$` dump to plan with, empty for none
  bool help = false;               // --help: the usage and the options, and nothing else
  bool controller_given = false;   // --controller was given (convert needs it)
  std::optional<bool> millimetres; // convert --units: mm (true) or inch; none for the file's
  RuleSelection rules;             // check --select, --ignore: the rules reported
  std::optional<std::uint64_t> max_warnings;  // check --max-warnings: status 1 beyond it
};

// The usage line of a command, "usage: wux check ...".
std::string usage_line(ReadbackCommand command);

// Writes the command's usage and what each of its options does.
void write_help(std::ostream& out, ReadbackCommand command);

// Reads the words after "wux" (the command's name first). A wrong command line is answered on
// err with what is wrong and the usage line, and gives no options.
std::optional<ReadbackOptions> read_options(ReadbackCommand command, int argc, char** argv,
                                            std::ostream& err);

}  // namespace wux::readback
