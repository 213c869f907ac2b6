// The exit statuses of every way WUX ends, in one place: the interactive run and its command
// line, wux check and wux view. It includes nothing, so that the writing side and the reading
// side can both use it without reaching into each other.
#pragma once

namespace wux {

// The interactive run.
inline constexpr int kStatusNormalEnd = 0;    // main-menu choice 0: the file finished
inline constexpr int kStatusErrorReport = 1;  // the run stopped with an error report
inline constexpr int kStatusBreak = 130;      // the run stopped with Break (Ctrl-C)
// A command line that cannot be followed, or a record file that cannot be created.
inline constexpr int kStatusCommandLine = 2;
// --help or --version whose text could not be written out.
inline constexpr int kStatusAnswerNotWritten = 1;

// wux check and wux view.
inline constexpr int kStatusTaken = 0;       // every file read as a controller takes it
inline constexpr int kStatusRefused = 1;     // a controller refuses a line of a file
inline constexpr int kStatusUnreadable = 2;  // a file could not be read, or a result not written

}  // namespace wux
