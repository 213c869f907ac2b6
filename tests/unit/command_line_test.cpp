#include "command_line.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "dialogue/run_state.h"

namespace wux {
namespace {

using Action = CommandLine::Action;

struct Case {
  std::vector<std::string_view> args;
  Action action;
  std::optional<std::string> record;
  std::string complaint;
};

TEST(CommandLine, ArgumentsAreReadInTheGnuManner) {
  const Case cases[] = {
      {{}, Action::run, std::nullopt, ""},
      {{"--record", "R"}, Action::run, "R", ""},
      {{"--record=R"}, Action::run, "R", ""},
      // The last one counts.
      {{"--record=A", "--record", "B"}, Action::run, "B", ""},
      // The word after --record is its file, whatever it looks like.
      {{"--record", "--help"}, Action::run, "--help", ""},
      // An empty name is left to the creation of the file to refuse.
      {{"--record="}, Action::run, "", ""},
      {{"--"}, Action::run, std::nullopt, ""},
      // --help and --version are taken where they stand; what follows is not looked at.
      {{"--help", "--bogus"}, Action::help, std::nullopt, ""},
      {{"--record", "R", "--version", "x"}, Action::version, "R", ""},
      {{"--bogus", "--help"}, Action::wrong, std::nullopt, "unrecognized option '--bogus'"},
      {{"--help=1"}, Action::wrong, std::nullopt, "unrecognized option '--help=1'"},
      {{"--record"}, Action::wrong, std::nullopt, "option '--record' needs a file name"},
      {{"-h"}, Action::help, std::nullopt, ""},
      {{"-x"}, Action::wrong, std::nullopt, "invalid option '-x'"},
      {{"-"}, Action::wrong, std::nullopt, "unexpected argument '-'"},
      {{"PART1"}, Action::wrong, std::nullopt, "unexpected argument 'PART1'"},
      {{"--", "--help"}, Action::wrong, std::nullopt, "unexpected argument '--help'"},
      // The readers of G-code files take the words after them as their own.
      {{"check", "PART1.TXT"}, Action::check, std::nullopt, ""},
      {{"view", "--bogus"}, Action::view, std::nullopt, ""},
      {{"convert", "--controller", "grbl", "IN"}, Action::convert, std::nullopt, ""},
      // --controller names the controller a session's job is converted for as well.
      {{"--controller", "grbl", "--record", "R"}, Action::run, "R", ""},
      {{"--controller=linuxcnc"}, Action::run, std::nullopt, ""},
      {{"--controller"}, Action::wrong, std::nullopt, "option '--controller' needs grbl or linuxcnc"},
      {{"--record", "R", "check"}, Action::wrong, std::nullopt, "unexpected argument 'check'"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (std::string_view a : c.args) shown += " [" + std::string(a) + "]";
    SCOPED_TRACE(shown);
    CommandLine command = parse_command_line(c.args);
    EXPECT_EQ(command.action, c.action);
    if (c.action != Action::wrong) {
      EXPECT_EQ(command.record_name, c.record);
    }
    EXPECT_EQ(command.complaint, c.complaint);
  }
}

TEST(CommandLine, AnswersGoToTheirStreamsWithTheirStatus) {
  std::ostringstream out, err;
  CommandLine version;
  version.action = Action::version;
  EXPECT_EQ(answer_command_line(version, out, err), 0);
  EXPECT_EQ(out.str(), "wux " + std::string(version_text()) + "\n");
  EXPECT_EQ(err.str(), "");

  std::ostringstream out2, err2;
  CommandLine wrong = parse_command_line({"--bogus"});
  EXPECT_EQ(answer_command_line(wrong, out2, err2), 2);
  EXPECT_EQ(out2.str(), "");
  EXPECT_EQ(err2.str(),
            "wux: unrecognized option '--bogus'; usage: wux [--record FILE] [--controller NAME] | "
            "wux check|view|convert ... | wux --help | wux --version\n");
}

TEST(CommandLine, VersionIsTheOneTheBannersShow) {
  EXPECT_EQ(std::stof(std::string(version_text())), kVersion);
}

}  // namespace
}  // namespace wux
