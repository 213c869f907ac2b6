#include "console/base/error_stop.h"

#include <gtest/gtest.h>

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

}  // namespace wux
