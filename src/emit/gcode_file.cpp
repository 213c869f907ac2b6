/*
 * Puts lines together item by item in the open output file and hands them on a block at a time.
 * The item methods print with the join separator and return the block, so calls chain along one
 * line until end_line finishes and counts it. Nothing is handed on until close calls write_block;
 * a block destroyed before that has its file abandoned instead.
 */
#include "emit/gcode_file.h"

#include "console/base/break_signal.h"
#include "console/files/date_text.h"

namespace wux {

namespace {

// A header line: the text in brackets. Written in three pieces, which a file never breaks,
// rather than joined into one string first.
void header_comment(RunState& state, TextFile& file, std::string_view text) {
  print_text(file, "(", Separator::join);
  print_text(file, text, Separator::join);
  print_text(file, ")", Separator::end_line);
  count_line_written(state);
}

}  // namespace

void create_gcode_file(RunState& state) {
  TextFile& file = state.files.create_output_file(state.output_name);
  header_comment(state, file, state.output_name);
  header_comment(state, file, date_text(state.files.host()));
  // One write covers both header lines, which header_comment has already counted.
  file.write_block();
}

void sync_gcode_file(RunState& state) { state.files.output_file().sync(); }

GcodeBlock::GcodeBlock(RunState& state) : state_(state), file_(&state.files.output_file()) {}

GcodeBlock::~GcodeBlock() {
  if (!closed_) state_.files.abandon_open_file();
}

GcodeBlock& GcodeBlock::text(std::string_view text) {
  print_text(*file_, text, Separator::join);
  return *this;
}

GcodeBlock& GcodeBlock::number(float value) {
  print_number(*file_, value, Separator::join);
  return *this;
}

GcodeBlock& GcodeBlock::picture(std::string_view picture, float value) {
  print_picture(*file_, picture, value, Separator::join);
  return *this;
}

GcodeBlock& GcodeBlock::next_zone() {
  print_text(*file_, "", Separator::next_zone);
  return *this;
}

GcodeBlock& GcodeBlock::end_line() {
  print_text(*file_, "", Separator::end_line);
  count_line_written(state_);
  return *this;
}

void GcodeBlock::close() {
  // Set before the write, so an exception from write_block or check_break does not make the
  // destructor abandon the file as well.
  closed_ = true;
  file_->write_block();
  check_break();
}

void write_block(RunState& state, std::initializer_list<std::string_view> lines) {
  GcodeBlock block(state);
  for (std::string_view line : lines) block.line(line);
  block.close();
}

}  // namespace wux
