// WUX's parameter file as both sides find and read it: its entry in any letter case, found
// through the host (its faults made in memory), and the tool diameter the reading side takes
// from its line.
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "support/memory_host.h"
#include "wux_formats/parameter_file.h"

namespace wux {

namespace {

using wux_test::MemoryHost;

TEST(ParameterFile, EntryIsTheNameAsWrittenElseTheFirstInOtherLetters) {
  struct {
    std::vector<std::string> names;
    std::optional<std::string> entry;
  } const cases[] = {
      {{"PART1.TXT", "WUXPARAM.PAR", "wuxparam.par"}, "WUXPARAM.PAR"},
      // The host's order is not the sorted one.
      {{"wuxparam.par", "WuxParam.Par", "PART1.TXT"}, "WuxParam.Par"},
      {{"wuxparam.par"}, "wuxparam.par"},
      {{"WUXPARAM.PA", "WUXPARAM.PAR.new", "XWUXPARAM.PAR"}, std::nullopt},
      {{}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(parameter_file_entry(c.names), c.entry) << ::testing::PrintToString(c.names);
  }
  // The same lookup serves every part of every name WUX opens.
  EXPECT_EQ(entry_in_any_case({"part1.txt", "Part1.TXT", "PART1.TX"}, "PART1.TXT"), "Part1.TXT");
}

TEST(ParameterFile, FoundThroughTheHostAndItsFaults) {
  struct {
    const char* stored;    // the file's name in /work, none when empty
    MemoryHost::Op fails;  // the operation made to fail with EACCES, where fault is set
    bool fault;
    std::optional<std::string> found;
  } const cases[] = {
      {"WUXPARAM.PAR", MemoryHost::Op::list, false, "WUXPARAM.PAR"},
      {"wuxparam.par", MemoryHost::Op::list, false, "wuxparam.par"},
      {"", MemoryHost::Op::list, false, std::nullopt},
      // A directory that cannot be listed still gives the name as written, and only that.
      {"WUXPARAM.PAR", MemoryHost::Op::list, true, "WUXPARAM.PAR"},
      {"wuxparam.par", MemoryHost::Op::list, true, std::nullopt},
      // A name the host cannot look at is looked for among the entries.
      {"WUXPARAM.PAR", MemoryHost::Op::info, true, "WUXPARAM.PAR"},
  };
  for (const auto& c : cases) {
    MemoryHost host;
    if (*c.stored) host.put(std::string("/work/") + c.stored, " .25 ");
    host.put("/work/PART1.TXT", "");
    if (c.fault) host.fail(c.fails, EACCES);
    EXPECT_EQ(find_parameter_file(host, "/work"), c.found) << c.stored;
  }
}

TEST(ParameterFile, ToolIsTheFirstNumberFiniteAndAboveZero) {
  struct {
    std::string text;
    std::optional<double> diameter;
    const char* written;
  } const cases[] = {
      {" .25           10            .1            20            .05           0 ", 0.25, ".25"},
      {",,\t\r\n0.5x", 0.5, "0.5"},
      {" 1e-3 2", 0.001, "1e-3"},
      {" 0 ", std::nullopt, ""},
      {"-1", std::nullopt, ""},
      {"1e999", std::nullopt, ""},
      {"nan", std::nullopt, ""},
      {"TOOL .25", std::nullopt, ""},
      {"", std::nullopt, ""},
      // The text ends at a NUL, as the bytes read past the file's end are.
      {std::string("\0 .25", 5), std::nullopt, ""},
  };
  for (const auto& c : cases) {
    std::optional<ParameterTool> tool = parameter_tool(c.text);
    ASSERT_EQ(tool.has_value(), c.diameter.has_value()) << c.text;
    if (!tool) continue;
    EXPECT_EQ(tool->diameter, *c.diameter) << c.text;
    EXPECT_EQ(tool->text, c.written) << c.text;
  }
}

}  // namespace

}  // namespace wux
