/*
 * Builds the exception that ends a run, with the text and the address its report shows. The
 * address needs no table: the raising file's path is hashed to the segment, and the line number is
 * the offset.
 */
#include "error_table/error_stop.h"

namespace wux {

std::string_view error_text(Error error) {
  for (const ErrorEntry& entry : kErrorTable) {
    if (entry.error == error) return entry.text;
  }
  return "Device I/O error";
}

// The segment names the source file, the offset the line in it.
std::uint16_t source_file_segment(std::string_view project_path) {
  std::uint32_t h = 2166136261u;
  // The cast keeps bytes above 127 from being sign-extended into the upper bits of the hash; the
  // product wraps at 32 bits.
  for (char c : project_path) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  return static_cast<std::uint16_t>(h ^ (h >> 16));
}

ErrorStop::ErrorStop(bool is_break, Error error, std::source_location where)
    : is_break_(is_break),
      error_(error),
      segment_(source_file_segment(where.file_name())),
      offset_(static_cast<std::uint16_t>(where.line())) {}

ErrorStop::ErrorStop(Error error, std::source_location where) : ErrorStop(false, error, where) {}

ErrorStop ErrorStop::break_key(std::source_location where) {
  // The error here only fills the field, so is_break must be tested before error is used.
  return ErrorStop(true, Error::device_io_error, where);
}

const char* ErrorStop::what() const noexcept {
  // data() ends in a null only because the table's texts are string literals.
  return is_break_ ? "*Break*" : error_text(error_).data();
}

void stop_with_error(Error error, std::source_location where) { throw ErrorStop(error, where); }

}  // namespace wux
