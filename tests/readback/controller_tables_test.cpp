// The controllers' tables as data: every profile found by its number and its name, every code
// index of a profile pointing into that profile's own rows, each action of one modal group
// wherever it stands, a code's words within its controller's letters, and every refusal named.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "readback/commands/readback_options.h"
#include "readback/rules/controller_profile.h"
#include "readback/rules/grbl_rules.h"
#include "support/run_harness.h"

namespace wux_test {
namespace {

using namespace wux::readback;

TEST(ControllerTables, EachProfileHasItsNumberAndItsName) {
  ASSERT_EQ(profiles().size(), kControllers);
  std::set<std::string_view> names;
  for (std::size_t n = 0; n < kControllers; ++n) {
    const ControllerProfile& p = profile_of(static_cast<Controller>(n));
    EXPECT_EQ(profiles()[n], &p);
    EXPECT_EQ(profile_named(p.name), &p) << p.name;
    EXPECT_TRUE(names.insert(p.name).second) << "two profiles named " << p.name;
  }
  EXPECT_EQ(&profile_of(Controller::linuxcnc), &linuxcnc_profile());
  EXPECT_EQ(&profile_of(Controller::grbl), &grbl_profile());
  EXPECT_EQ(profile_named("fanuc"), nullptr);
}

// Every tenths a table's index can be asked for gives a row of that same table, of that code,
// or none; and every row is found by its own code.
template <typename Code>
void expect_own_index(const CodeTable<Code>& table, std::string_view profile, char letter) {
  std::span<const Code> rows = table.rows();
  for (const Code& code : rows) EXPECT_EQ(table.row(code.tenths), &code) << profile << letter;
  for (int tenths = -1; tenths <= kHighestTenths + 1; ++tenths) {
    const Code* row = table.row(tenths);
    if (!row) continue;
    EXPECT_TRUE(row >= rows.data() && row < rows.data() + rows.size())
        << profile << ": " << letter << tenths << " read through another table's row";
    EXPECT_EQ(row->tenths, tenths) << profile;
  }
}

// The words a code reads and needs are letters its controller knows, and what it needs it reads.
template <typename Code>
void expect_words_known(const ControllerProfile& p, const Code& code, char letter) {
  std::string where = std::string(p.name) + ": " + letter + std::to_string(code.tenths);
  for (char c = 'A'; c <= 'Z'; ++c) {
    if (holds(code.reads | code.needs | code.needs_one, c)) {
      EXPECT_TRUE(knows_letter(p, c)) << where << " reads " << c;
    }
  }
  EXPECT_EQ(code.needs & ~code.reads, 0u) << where << " needs a word it does not read";
  EXPECT_EQ(code.needs_one & ~code.reads, 0u) << where << " needs a word it does not read";
}

// A refused row says why, the controller answers it by a number of its own, and the lookup of the
// codes a profile runs gives it only when a build option lifts it.
template <typename Code, typename Find>
void expect_refusals(const ControllerProfile& p, const Code& code, char letter, Find find) {
  std::string where = std::string(p.name) + ": " + letter + std::to_string(code.tenths);
  if (code.refusal.error == 0) {
    EXPECT_EQ(find(p, code.tenths), &code) << where;
    return;
  }
  EXPECT_FALSE(code.refusal.note.empty()) << where;
  bool lifted = code.refusal.unless != BuildOption::none;
  EXPECT_EQ(find(p, code.tenths), lifted ? &code : nullptr) << where;
  if (p.reader == LineReader::grbl) {
    std::span<const GrblError> errors = grbl_errors();
    EXPECT_TRUE(std::any_of(errors.begin(), errors.end(),
                            [&](const GrblError& e) { return e.number == code.refusal.error; }))
        << where << " refused by an error GRBL does not have";
  }
}

TEST(ControllerTables, EachProfilesIndexReadsOnlyItsOwnRows) {
  for (const ControllerProfile* p : profiles()) {
    expect_own_index(*p->g_codes, p->name, 'G');
    expect_own_index(*p->m_codes, p->name, 'M');
    for (const GCode& code : p->g_codes->rows()) {
      expect_words_known(*p, code, 'G');
      expect_refusals(*p, code, 'G', find_g_code);
    }
    for (const MCode& code : p->m_codes->rows()) {
      expect_words_known(*p, code, 'M');
      expect_refusals(*p, code, 'M', find_m_code);
    }
  }
}

TEST(ControllerTables, AnActionKeepsItsModalGroupInEveryTable) {
  std::map<GAction, GGroup> g_groups;
  std::map<MAction, MGroup> m_groups;
  for (const ControllerProfile* p : profiles()) {
    for (const GCode& code : p->g_codes->rows()) {
      auto [at, first] = g_groups.emplace(code.action, code.group);
      EXPECT_EQ(at->second, code.group) << p->name << ": G" << code.tenths;
    }
    for (const MCode& code : p->m_codes->rows()) {
      auto [at, first] = m_groups.emplace(code.action, code.group);
      EXPECT_EQ(at->second, code.group) << p->name << ": M" << code.tenths;
    }
  }
}

const char* command_word(ReadbackCommand command) {
  return command == ReadbackCommand::check  ? "check"
         : command == ReadbackCommand::view ? "view"
                                            : "convert";
}

// The manual page's synopsis of each command names the controllers as its usage line does, which
// the profiles make: every name, in the order the command lists them.
TEST(ControllerTables, TheManualPageNamesTheControllersAsTheUsageDoes) {
  std::string page = read_file(WUX_MAN_PAGE);
  auto man_text = [](std::string_view text) {
    std::string escaped;
    for (char c : text) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    return escaped;
  };
  for (ReadbackCommand command :
       {ReadbackCommand::check, ReadbackCommand::view, ReadbackCommand::convert}) {
    std::string usage = usage_line(command);
    std::size_t at = usage.find("--controller ");
    ASSERT_NE(at, std::string::npos) << usage;
    std::string names = usage.substr(at, usage.find_first_of(" ]", at + 13) - at);
    std::string heading = ".SS \"wux " + std::string(command_word(command)) + " ";
    std::size_t section = page.find(heading);
    ASSERT_NE(section, std::string::npos) << heading;
    std::string synopsis = page.substr(section, page.find('\n', section) - section);
    EXPECT_NE(synopsis.find(man_text(names)), std::string::npos) << synopsis << "\n" << names;
    for (const ControllerProfile* p : profiles())
      EXPECT_NE(names.find(p->name), std::string::npos) << names;
  }
}

}  // namespace
}  // namespace wux_test
