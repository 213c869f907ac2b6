#include "console/errors/error_report.h"

#include <cstdio>

#include "common/exit_status.h"
#include "console/base/break_signal.h"

namespace wux {

namespace {

std::string hex4(unsigned value) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%04X", value & 0xFFFFu);
  return buf;
}

// Closing the files after a stop must not raise a second stop: what could be written is
// written, and the first error is the one reported.
void close_quietly(Files& files) {
  try {
    files.close_all_files();
  } catch (const ErrorStop&) {
  }
}

// The end of every stopped run: every file closed, then the key wait when the console is a
// real terminal.
void close_and_wait(Console& console, Files& files) {
  Screen& screen = console.screen();
  close_quietly(files);
  if (console.interactive()) {
    screen.write_line_end();
    screen.write_chars("Hit any key to return to system");
    screen.flush();
    console.await_key();
    screen.write_line_end();
  }
  screen.flush();
}

}  // namespace

int report_stop(Console& console, Files& files, const ErrorStop& stop) {
  // A Ctrl-C from now on cannot stop the report; at the key wait it counts as the key.
  stop_checking_break();
  Screen& screen = console.screen();
  if (stop.is_break()) {
    // The line editor has put the cursor at the end of the typed text.
    screen.write_chars("*Break*");
    screen.flush();
    close_and_wait(console, files);
    return kStatusBreak;
  }
  screen.write_line_end();
  screen.write_chars(error_text(stop.error()));
  screen.write_chars(" in module WUXV2    at address ");
  screen.write_chars(hex4(stop.segment()) + ":" + hex4(stop.offset()));
  screen.write_line_end();
  screen.flush();
  close_and_wait(console, files);
  return kStatusErrorReport;
}

}  // namespace wux
