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

// One error as the operator meets it.
struct ErrorEntry {
  Error error;
  std::string_view text;   // what the report shows ("File not found")
  std::string_view cause;  // what makes a run meet it, as the manual page says it
};

// Every error a run can meet, by number: the report's texts and their causes, the one source
// of both. A report stops the run with exit status 1; at a prompt, Overflow and Type mismatch
// are shown before "Redo from start" and the line is asked again.
inline constexpr ErrorEntry kErrorTable[] = {
    {Error::overflow, "Overflow",
     "A number typed, read from a file or worked out lies beyond the range of a stored value "
     "(about 3.4E+38), or a path's count of points lies beyond -32768 to 32767."},
    {Error::out_of_memory, "Out of memory",
     "The memory a path or a file needs cannot be had."},
    {Error::subscript_out_of_range, "Subscript out of range",
     "A path's count of points lies below 0 or above 2729: its table would not fit."},
    {Error::type_mismatch, "Type mismatch",
     "A number typed at a prompt breaks the type mark after it: % asks for a whole number from "
     "-32768 to 32767, & for a whole number written without point or exponent."},
    {Error::file_not_found, "File not found",
     "The file to be read, WUXPARAM.PAR or a path data file, does not exist."},
    {Error::device_io_error, "Device I/O error",
     "A read, write or close of a file failed for any other reason."},
    {Error::disk_full, "Disk full",
     "A file could not be written whole: no room on the disk, or over a quota or a file size "
     "limit."},
    {Error::input_past_end, "Input past end of file",
     "Redirected input ended at a prompt, or a file ended before the numbers it must hold."},
    {Error::bad_file_name, "Bad file name",
     "The name typed breaks the file name rules: more than eight characters in its last part, "
     "a point or a character that no name may hold, a complete path longer than 129 "
     "characters; or the system refuses the name as too long."},
    {Error::too_many_files, "Too many files",
     "A file could not be created for want of room, or too many files are open."},
    {Error::permission_denied, "Permission denied",
     "The file system is read-only."},
    {Error::disk_not_ready, "Disk not ready",
     "The drive holds no medium."},
    {Error::disk_media_error, "Disk-media error",
     "The drive holds the wrong medium."},
    {Error::path_file_access_error, "Path/File access error",
     "The file exists but may not be used as asked: a directory, a FIFO or a device, no "
     "permission, or the answer record named as the output file."},
    {Error::path_not_found, "Path not found",
     "A directory of the path does not exist or is no directory."},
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
// ("src/dialogue/tool_parameters.cpp"), so that a build shows the same address from any folder. The
// build hands the compiler that path (the project's folder is mapped away).
std::uint16_t source_file_segment(std::string_view project_path);

// Stops the run with an error; the location defaults to the caller's.
[[noreturn]] void stop_with_error(Error error,
                                  std::source_location where = std::source_location::current());

}  // namespace wux
