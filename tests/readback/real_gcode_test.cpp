// wux check on the files other CAM programs and senders wrote, read from ../shared/real-gcode
// where it is found (none is copied here): every error that the reader and the checks find in
// the report, no (line, code) pair twice, the JSON and the SARIF valid, under both profiles;
// each file's time is printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "readback/checks/gcode_checks.h"
#include "readback/reading/gcode_reader.h"
#include "readback/reading/grbl_reader.h"
#include "readback/summary/toolpath_summary.h"
#include "readback_files.h"

namespace {

using namespace wux_test;
namespace fs = std::filesystem;

// A file ends well within this: each takes well under a second on a Release build, and the
// bound only catches a reading that has gone wrong (a sanitizer build is many times slower).
constexpr double kGenerousSeconds = 30;

// Every error the reader and the checks find in a file, as "LINE CODE" lines, each once: what
// the report must show, found here without it.
template <typename Reader>
std::string errors_found(const fs::path& file, const wux::readback::ControllerProfile& profile) {
  using namespace wux::readback;
  std::ifstream in(file, std::ios::binary);
  Reader reader(in);
  GcodeChecks checks(profile);
  SummaryBuilder summary;
  std::vector<Diagnostic> found;
  std::set<std::pair<std::uint64_t, std::string>> errors;
  auto note = [&] {
    for (const Diagnostic& d : found)
      if (d.severity() == Severity::error) errors.insert({d.line, d.code()});
    found.clear();
  };
  while (reader.next()) {
    checks.observe(reader.line(), reader.state(), found);
    summary.observe(reader.line(), reader.state());
    note();
  }
  checks.finish(summary.summary().lines, found);
  if (summary.summary().lines == 0) found.push_back({0, Rule::empty_file, "", {}, {}});
  note();
  std::string text;
  for (const auto& [line, code] : errors) text += std::to_string(line) + " " + code + "\n";
  return text;
}

// Reads every file under the controller's profile in text, JSON and SARIF, times the text,
// and holds the three reports to report_check.py.
void check_real_files(const char* controller) {
  const fs::path folder = fs::path(WUX_SHARED_DIR) / "real-gcode";
  if (!fs::is_directory(folder)) GTEST_SKIP() << folder << " is not here";
  if (std::system("python3 -c 'import json' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3 is not installed";
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name != "README.md" && name != "SOURCES.tsv")
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  ASSERT_FALSE(files.empty());
  RunDir dir;
  struct Timed {
    double seconds;
    std::string what;
  };
  std::vector<Timed> times;
  {
    for (const fs::path& file : files) {
      std::string stem = std::string(controller) + "-" + file.filename().string();
      SCOPED_TRACE(stem);
      auto start = std::chrono::steady_clock::now();
      CommandResult text = run_bounded(dir, {"check", "--controller", controller, file.string()});
      double seconds =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      times.push_back({seconds, stem});
      EXPECT_LT(seconds, kGenerousSeconds);
      EXPECT_TRUE(text.exit_status == 0 || text.exit_status == 1) << text.err;
      CommandResult json = run_bounded(
          dir, {"check", "--controller", controller, "--format=json", file.string()});
      CommandResult sarif = run_bounded(
          dir, {"check", "--controller", controller, "--format=sarif", file.string()});
      EXPECT_EQ(json.exit_status, text.exit_status);
      EXPECT_EQ(sarif.exit_status, text.exit_status);
      dir.write(stem + ".text", text.out);
      dir.write(stem + ".json", json.out);
      dir.write(stem + ".sarif", sarif.out);
      dir.write(stem + ".errors",
                std::string(controller) == "grbl"
                    ? errors_found<wux::readback::GrblReader>(file, wux::readback::grbl_profile())
                    : errors_found<wux::readback::GcodeReader>(file,
                                                               wux::readback::linuxcnc_profile()));
    }
  }
  std::sort(times.begin(), times.end(),
            [](const Timed& a, const Timed& b) { return a.seconds > b.seconds; });
  std::cout << "wux check, seconds a file (the slowest of " << times.size() << "):\n";
  for (std::size_t i = 0; i < std::min<std::size_t>(times.size(), 5); ++i) {
    std::cout << "  " << std::fixed << std::setprecision(3) << times[i].seconds << "  "
              << times[i].what << "\n";
  }
  std::string command = "python3 '" + std::string(WUX_REPORT_CHECK) + "' '" +
                        dir.path().string() + "' > '" + (dir / "CHECKED").string() + "' 2>&1";
  int checked = std::system(command.c_str());
  std::cout << dir.read("CHECKED");
  EXPECT_EQ(checked, 0);
}

TEST(RealGcode, LinuxcncEveryErrorShownNoLineTwiceValidJsonAndSarif) { check_real_files("linuxcnc"); }

TEST(RealGcode, GrblEveryErrorShownNoLineTwiceValidJsonAndSarif) { check_real_files("grbl"); }

}  // namespace
