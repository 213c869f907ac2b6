// The one way a run stops on an error: ErrorStop carries the error (or Break) and the
// place that raised it up to main, which writes the report and ends the run.
// Nothing else catches it.
#pragma once

#include <cstdint>
#include <exception>
#include <source_location>
#include <string_view>

namespace wux {

// The errors a run can meet; the numbers are the system's own error numbers.
enum class Error : int {
  overflow = 6,
  out_of_memory = 7,
  subscript_out_of_range = 9,
  type_mismatch = 13,
  file_not_found = 53,
  device_io_error = 57,
  disk_full = 61,
  input_past_end = 62,
  bad_file_name = 64,
  too_many_files = 67,
  permission_denied = 70,
  disk_not_ready = 71,
  disk_media_error = 72,
  path_file_access_error = 75,
  path_not_found = 76,
};

// The text the report shows for an error ("File not found").
std::string_view error_text(Error error);

class ErrorStop : public std::exception {
 public:
  // An error stop: the report names the error and the code location.
  ErrorStop(Error error, std::source_location where);
  // Break (Ctrl-C at a prompt): "*Break*" instead of a report.
  static ErrorStop break_key(std::source_location where = std::source_location::current());

  bool is_break() const { return is_break_; }
  Error error() const { return error_; }
  // The code location as the report writes it: four hex digits, ":", four hex digits.
  std::uint16_t segment() const { return segment_; }
  std::uint16_t offset() const { return offset_; }
  const char* what() const noexcept override;

 private:
  ErrorStop(bool is_break, Error error, std::source_location where);
  bool is_break_;
  Error error_;
  std::uint16_t segment_;
  std::uint16_t offset_;
};

// The segment of the report's address: a hash of the source file's path inside the project
// ("src/run/tool_parameters.cpp"), so that a build shows the same address from any folder. The
// build hands the compiler that path (the project's folder is mapped away).
std::uint16_t source_file_segment(std::string_view project_path);

// Stops the run with an error; the location defaults to the caller's.
[[noreturn]] void stop_with_error(Error error,
                                  std::source_location where = std::source_location::current());

}  // namespace wux
