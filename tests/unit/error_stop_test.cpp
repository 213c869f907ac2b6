#include "error_table/error_stop.h"

#include <gtest/gtest.h>

#include <fstream>
#include <source_location>
#include <string>
#include <string_view>

namespace wux {

TEST(ErrorStop, CarriesTheErrorAndAPlaceInTheCode) {
  const unsigned line = __LINE__ + 2;
  try {
    stop_with_error(Error::file_not_found);
    FAIL();
  } catch (const ErrorStop& stop) {
    EXPECT_FALSE(stop.is_break());
    EXPECT_EQ(error_text(stop.error()), "File not found");
    EXPECT_EQ(stop.offset(), line);
  }
}

TEST(ErrorStop, TextsOfTheTable) {
  EXPECT_EQ(error_text(Error::input_past_end), "Input past end of file");
  EXPECT_EQ(error_text(Error::path_file_access_error), "Path/File access error");
  EXPECT_EQ(error_text(Error::disk_media_error), "Disk-media error");
}

// The address depends on the file's path inside the project and the line, nothing else: the
// build hands the compiler that path, and the same path always gives the same segment.
TEST(ErrorStop, AddressComesFromThePathInsideTheProject) {
  const std::string_view here = "tests/unit/error_stop_test.cpp";
  EXPECT_EQ(std::string_view(std::source_location::current().file_name()), here);
  try {
    stop_with_error(Error::disk_full);
  } catch (const ErrorStop& stop) {
    EXPECT_EQ(stop.segment(), source_file_segment(here));
  }
  EXPECT_EQ(source_file_segment(here), 0x6B59);
  EXPECT_NE(source_file_segment("src/dialogue/program.cpp"), source_file_segment(here));
}

// The manual page's DIAGNOSTICS section lists every text of the error table with its cause, as
// the table words them: the table is the one source of both.
TEST(ErrorStop, TheManualPageListsEveryErrorWithItsCause) {
  std::ifstream page(WUX_EXPECTED_DIR "/../../man/wux.1");
  ASSERT_TRUE(page) << "no manual page";
  std::string section, line;
  bool inside = false;
  while (std::getline(page, line)) {
    if (line.starts_with(".SH")) inside = line == ".SH DIAGNOSTICS";
    if (!inside) continue;
    // Requests give their words, the text lines themselves; "\-" is a minus sign.
    if (line.starts_with(".")) {
      std::size_t blank = line.find(' ');
      line = blank == std::string::npos ? "" : line.substr(blank + 1);
    }
    for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.erase(at, 1);
    section += line + ' ';
  }
  ASSERT_FALSE(section.empty()) << "no DIAGNOSTICS section";
  for (const ErrorEntry& entry : kErrorTable) {
    SCOPED_TRACE(entry.text);
    EXPECT_NE(section.find(std::string(entry.text) + ' ' + std::string(entry.cause)),
              std::string::npos)
        << section;
  }
}

}  // namespace wux
