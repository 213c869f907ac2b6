#include "emit/gcode_file.h"

#include "console/files/date_text.h"
#include "console/text/number_text.h"
#include "console/base/single.h"

namespace wux {

namespace {
void count_line(RunState& state) {
  count_line_written(state);
}
}  // namespace

void create_gcode_file(RunState& state) {
  TextFile& file = state.files.open_file(state.output_name, FileMode::output);
  print_text(file, "(" + state.output_name + ")", Separator::end_line);
  count_line(state);
  print_text(file, "(" + date_text() + ")", Separator::end_line);
  count_line(state);
  state.files.close_all_files();
}

GcodeBlock::GcodeBlock(RunState& state)
    : state_(state), file_(&state.files.open_file(state.output_name, FileMode::append)) {}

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
  count_line(state_);
  return *this;
}

void GcodeBlock::close() {
  closed_ = true;
  state_.files.close_all_files();
}

void write_block(RunState& state, std::initializer_list<std::string_view> lines) {
  GcodeBlock block(state);
  for (std::string_view line : lines) block.line(line);
  block.close();
}

}  // namespace wux
