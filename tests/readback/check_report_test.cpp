// What wux check reports beyond its rules: the rule table itself (and the manual page that lists
// it), the JSON document of --format=json read by a real JSON parser, the number and string forms
// it uses, and the command-line options the two commands share.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

#include "readback/rules/rule_table.h"
#include "readback/readback_files.h"
#include "readback/readback_text.h"

namespace wux_test {
namespace {

using wux::readback::rule_table;
using wux::readback::RuleRow;
using wux::readback::Severity;

TEST(CheckReport, EveryRuleHasAStableKebabCodeAndAMeaning) {
  std::set<std::string> codes;
  // Lower-case words of letters and digits, joined by single hyphens.
  auto kebab = [](std::string_view code) {
    if (code.empty() || code.front() == '-' || code.back() == '-') return false;
    if (code.find("--") != std::string_view::npos) return false;
    for (char c : code)
      if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
  };
  for (const RuleRow& row : rule_table()) {
    SCOPED_TRACE(row.code);
    EXPECT_TRUE(kebab(row.code));
    EXPECT_TRUE(codes.insert(row.code).second) << "two rules share a code";
    EXPECT_FALSE(std::string(row.meaning).empty());
  }
  // The stock simulation's findings have their rows, each a warning.
  for (const char* code : {"material-left-standing", "cut-beyond-outline", "rapid-through-material",
                           "pass-removes-nothing"}) {
    ASSERT_TRUE(codes.contains(code)) << code;
  }
  for (const RuleRow& row : rule_table()) {
    if (std::string(row.code).find("material") != std::string::npos) {
      EXPECT_EQ(row.severity, Severity::warning) << row.code;
    }
  }
}

// The manual page's table of rules is the rule table: every row, in order, with its severity and
// its meaning, and nothing else.
TEST(CheckReport, TheManualPageListsTheRuleTable) {
  std::string page = read_file(WUX_MAN_PAGE);
  std::size_t begin = page.find(".SS \"Rules\"");
  ASSERT_NE(begin, std::string::npos) << "no Rules section";
  std::size_t end = std::min(page.find("\n.SS", begin), page.find("\n.SH", begin));
  std::string section = page.substr(begin, end - begin);
  // Each rule: ".TP", ".BR code \" (severity)\"", then its meaning with the man escapes taken out.
  std::vector<std::string> listed, expected;
  std::istringstream in(section);
  std::string line;
  for (std::string previous; std::getline(in, line); previous = line) {
    if (previous.starts_with(".BR ")) listed.push_back(previous.substr(4) + " / " + line);
  }
  auto man_text = [](std::string text) {
    std::string escaped;
    for (char c : text) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    return escaped;
  };
  for (const RuleRow& row : rule_table()) {
    expected.push_back(man_text(row.code) + " \" (" +
                       (row.severity == Severity::error ? "error" : "warning") + ")\" / " +
                       man_text(row.meaning));
  }
  EXPECT_EQ(listed, expected);
}

// A file of a few findings, a file name that is not text, a message with a byte that is not
// UTF-8 and a file that cannot be read: python3's JSON parser takes the document, and the
// fields it finds are the ones asked for.
TEST(CheckReport, JsonIsOneDocumentThatAJsonParserReads) {
  if (std::system("python3 -c 'import json' >/dev/null 2>&1") != 0) {
    if (std::getenv("WUX_CI")) FAIL() << "python3 is missing";
    GTEST_SKIP() << "python3 is not installed";
  }
  RunDir dir;
  dir.write("JOB.TXT", "(JOB \"ONE\")\n(MILL DIAMETER .25 )\nG00 X0 Y0\nM3\nG01 Z-.1 F5\n"
                       "G00 X1\nG01 X2 Y\xff\nG01 X3\nM5\nM30\n");
  dir.write(std::string("B\x01\xfe.NC"), "G01 X1 F5\n");
  CommandResult r = run_command(
      dir, {"check", "--format=json", "JOB.TXT", std::string("B\x01\xfe.NC"), "NONE.NC"});
  EXPECT_EQ(r.exit_status, 2) << r.out;
  dir.write("OUT.json", r.out);
  ASSERT_EQ(std::system(("python3 -m json.tool '" + (dir / "OUT.json").string() +
                         "' >/dev/null").c_str()),
            0)
      << r.out;
  dir.write("facts.py", R"(import json, sys
d = json.load(open(sys.argv[1]))
for f in d["files"]:
    print("file", repr(f["file"]), f["status"])
    for g in f["findings"]:
        print(" ", g["line"], g["severity"], g["code"], repr(g["message"]),
              {k: v for k, v in g.items() if k not in ("line", "severity", "code", "message")})
    s = f["summary"]
    if s:
        print(" ", s["lines"], s["units"], s["x"], s["deepest"], s["tool_diameter"], s["tool_source"],
              s["time"], s["header"])
)");
  std::string command = "cd '" + dir.path().string() + "' && python3 facts.py OUT.json > FACTS";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_EQ(dir.read("FACTS"),
            "file 'JOB.TXT' 1\n"
            "  6 warning rapid-below-surface 'rapid move (G00) in X or Y below the surface (Z -0.1)'"
            " {'column': 1, 'z': -0.1}\n"
            "  6 warning rapid-through-material 'rapid move (G00) through material: the tool meets"
            " it at X 0.12 Y 0.02 with its bottom at Z -0.1' {'column': 1, 'x': 0.123125,"
            " 'y': 0.023125, 'z': -0.1, 'count': 1}\n"
            "  7 error unreadable-number 'cannot read the number \"\xef\xbf\xbd\" after Y'"
            " {'column': 1}\n"
            "  10 inch {'low': 0, 'high': 3} -0.1 0.25 MILL DIAMETER in the file 25 s"
            " ['JOB \"ONE\"', 'MILL DIAMETER .25']\n"
            "file 'B\\x01\xef\xbf\xbd.NC' 1\n"
            "  1 error no-program-end 'no program end (M2, M30 or a closing %)' {'column': 1}\n"
            "  1 inch {'low': 1, 'high': 1} None 0.125 default 0 s []\n"
            "file 'NONE.NC' 2\n");
}

TEST(CheckReport, JsonTextEscapesAndNumbers) {
  using wux::readback::json_number;
  using wux::readback::json_string;
  const std::pair<std::string, std::string> strings[] = {
      {"plain", "\"plain\""},
      {"a \"b\" \\c", "\"a \\\"b\\\" \\\\c\""},
      {std::string("tab\tnl\ncr\rnul\0.", 15), "\"tab\\u0009nl\\u000acr\\u000dnul\\u0000.\""},
      {"\x7f", "\"\\u007f\""},
      {"\xc3\xa9t\xc3\xa9", "\"\xc3\xa9t\xc3\xa9\""},           // UTF-8 kept
      {"\xe2\x82\xac \xf0\x9f\x98\x80", "\"\xe2\x82\xac \xf0\x9f\x98\x80\""},
      {"\xff", "\"\\ufffd\""},                                   // not UTF-8
      {"\xc3", "\"\\ufffd\""},                                   // cut short
      {"\xc0\xaf", "\"\\ufffd\\ufffd\""},                        // overlong
      {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},             // a surrogate
      {"\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // beyond U+10FFFF
  };
  for (const auto& [text, json] : strings) EXPECT_EQ(json_string(text), json) << json;
  const std::pair<double, std::string> numbers[] = {
      {0, "0"}, {-0.0, "0"}, {0.1, "0.1"}, {-2.5, "-2.5"}, {188, "188"}, {1e300, "1e+300"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& [value, json] : numbers) EXPECT_EQ(json_number(value), json) << json;
}

TEST(CheckReport, OptionsSharedByCheckAndView) {
  RunDir dir;
  dir.write("GOOD.NC", "G01 X1 Y1 F5\nM30\n");
  std::string good = (dir / "GOOD.NC").string();
  const std::vector<CommandCase> cases = {
      // A rate or a diameter is a plain decimal number, as a controller reads one.
      {{"check", "--rapid", "0x10", good}, 2, "--rapid needs a rate above 0"},
      {{"check", "--rapid", "inf", good}, 2, "--rapid needs a rate above 0"},
      {{"check", "--rapid", "nan", good}, 2, "--rapid needs a rate above 0"},
      {{"check", "--rapid", "1e3", good}, 2, "--rapid needs a rate above 0"},
      {{"check", "--rapid", " 5", good}, 2, "--rapid needs a rate above 0"},
      {{"check", "--rapid", "1" + std::string(400, '0'), good}, 2, "--rapid needs a rate above 0"},
      {{"view", good, "--tool", "0x.8p1"}, 2, "--tool needs a number above 0"},
      {{"check", "--tool", "0", good}, 2, "--tool needs a number above 0"},
      {{"check", "--rapid", "120.", good}, 0, "rapids at 120 in/min"},
      {{"check", "--tool", ".5", good}, 0, "  tool         0.5 in (--tool)"},
      {{"check", "--format", "xml", good}, 2, "--format is text, json or sarif"},
      {{"check", "--format=text", good}, 0, "GOOD.NC: 0 errors, 0 warnings"},
      {{"view", "--format=json", good}, 2, "unknown option --format=json"},
      {{"check", "-o", "X.SVG", good}, 2, "unknown option -o"},
      // --no-stock is taken by both.
      {{"check", "--no-stock", good}, 0, "GOOD.NC: 0 errors"},
      {{"view", "--no-stock", "-o", (dir / "G.SVG").string(), good}, 0, "G.SVG"},
      {{"check", "--help"}, 0, "--format=json|sarif\n                 one JSON document"},
      {{"view", "--help"}, 0, "usage: wux view FILE"},
      // Every option with a value takes it joined by "=" or as the next word; -h is --help.
      {{"check", "-h"}, 0, "-h, --help     show this help and exit"},
      {{"view", "-h"}, 0, "usage: wux view FILE"},
      {{"check", "--tool=.5", good}, 0, "  tool         0.5 in (--tool)"},
      {{"check", "--rapid=120", good}, 0, "rapids at 120 in/min"},
      {{"check", "--controller", "grbl", good}, 0, "millimetres"},
      {{"check", "--tool=", good}, 2, "--tool needs a number above 0"},
      {{"check", "--tool"}, 2, "--tool needs a number above 0"},
      {{"check", "--no-stock=yes", good}, 2, "--no-stock takes no value"},
      {{"check", "--help=1"}, 2, "--help takes no value"},
      {{"check", "--tools=1", good}, 2, "unknown option --tools=1"},
      {{"view", "-o" + (dir / "J.SVG").string(), good}, 0, "J.SVG"},
      {{"view", "--output=" + (dir / "K.SVG").string(), good}, 0, "K.SVG"},
      // Standard input is "-", read once; its picture needs a name.
      {{"check", "-", "-"}, 2, "standard input (-) can be read only once"},
      {{"view", "-"}, 2, "a picture of standard input (-) needs its name, -o OUT.svg"},
      // After "--" every word is a file, one that begins with "-" too.
      {{"check", "--", "-h"}, 2, "-h: cannot read"},
  };
  expect_commands(cases);
}

// "-" reads the file from standard input, in check and in view.
TEST(CheckReport, DashReadsStandardInput) {
  RunDir dir;
  CommandResult check = run_command(dir, {"check", "--no-stock", "-"}, "G01 X1 Y1 F5\nM30\n");
  EXPECT_EQ(check.exit_status, 0) << check.err;
  EXPECT_TRUE(contains(check.out, "-: 0 errors, 0 warnings")) << check.out;
  CommandResult refused = run_command(dir, {"check", "--no-stock", "-"}, "G01 X1 Y1\nM30\n");
  EXPECT_EQ(refused.exit_status, 1) << refused.out;
  EXPECT_TRUE(contains(refused.out, "-:1:")) << refused.out;
  CommandResult view = run_command(dir, {"view", "-", "-o", "IN.SVG"}, "G01 X1 Y1 F5\nM30\n");
  EXPECT_EQ(view.exit_status, 0) << view.err;
  EXPECT_TRUE(fs::exists(dir / "IN.SVG"));
}

}  // namespace
}  // namespace wux_test

namespace wux_test {
namespace {

// The time is rounded once, to the unit its text shows, and the rounding carries: to the second
// under an hour, to the minute from an hour on.
TEST(CheckReport, TimeTextRoundsOnceAndCarries) {
  const std::pair<double, std::string> cases[] = {
      {0, "0 s"},
      {0.4, "0 s"},
      {-0.3, "0 s"},  // a rounding error below zero is no time, never a negative one
      {44.6, "45 s"},
      {59.5, "1 min 00 s"},
      {192, "3 min 12 s"},
      {3599.4, "59 min 59 s"},
      {3599.5, "1 h 00 min"},
      {3600 + 29.9, "1 h 00 min"},
      {3600 + 30, "1 h 01 min"},
      {3720, "1 h 02 min"},
      {119.5 * 60, "2 h 00 min"},  // never "1 h 60 min"
      {119.4 * 60, "1 h 59 min"},
      {25 * 3600 + 59.6 * 60, "26 h 00 min"},
      {10000.0 * 3600, "10000 h 00 min"},
      {10000.0 * 3600 + 60, "more than 10000 h"},
      {1e300, "more than 10000 h"},
      {std::numeric_limits<double>::infinity(), "more than 10000 h"},
      {-5, "?"},
      {std::numeric_limits<double>::quiet_NaN(), "?"},
  };
  for (const auto& [seconds, text] : cases) {
    EXPECT_EQ(wux::readback::duration_text(seconds), text) << seconds;
  }
}

}  // namespace
}  // namespace wux_test

namespace wux_test {
namespace {

// Every feature named is counted, however many; the list of their numbers stays short.
TEST(CheckReport, EveryFeatureNamedIsCounted) {
  RunDir dir;
  std::string file;
  for (int n = 1; n <= 100000; ++n) {
    file += "(THIS IS FEATURE # " + std::to_string(n) + " )\n";
    file += "(END OF FEATURE # " + std::to_string(n) + " )\n";
  }
  dir.write("MANY.NC", file + "(THIS IS FEATURE # 7 )\nM30\n");
  CommandResult r = run_in_process({"check", (dir / "MANY.NC").string()});
  EXPECT_TRUE(contains(r.out, ": 200002 lines, 100000 features named in comments (1, 2, 3, 4, 5, "
                              "6, 7, 8, 9, 10, ...), inch (assumed: no G20/G21)\n"))
      << r.out;
}

// A NUL byte ends the reading where it stands: the rest of its line, however long, is not read.
// The file here is a sparse one of a terabyte whose hole is one endless line.
TEST(CheckReport, ANulByteStopsTheReadingAtOnce) {
  RunDir dir;
  fs::path path = dir / "HOLE.NC";
  dir.write("HOLE.NC", std::string("G01 X1 F5\nG01 X", 15) + std::string(1, '\0'));
  std::error_code ec;
  fs::resize_file(path, std::uintmax_t{1} << 40, ec);
  if (ec) GTEST_SKIP() << "no sparse file of a terabyte here: " << ec.message();
  auto start = std::chrono::steady_clock::now();
  CommandResult r = run_in_process({"check", path.string()});
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  fs::remove(path);
  EXPECT_LT(seconds, 5);
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(findings(r.out),
            (std::vector<std::string>{
                path.string() + ":2: error: binary data (a NUL byte): this is not a G-code text "
                                "file; reading stops here [binary-data]",
                path.string() + ":2: error: no program end (M2, M30 or a closing %) [no-program-end]"}))
      << r.out;
}

}  // namespace
}  // namespace wux_test
