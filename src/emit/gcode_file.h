// The G-code output file: created once with its two header lines, then written only in blocks
// of whole lines, each block reaching the file whole with one write. The file stays open from
// one block to the next. Every line written adds 1 to lines_written.
#pragma once

#include <initializer_list>
#include <string_view>

#include "dialogue/run_state.h"
#include "wux_formats/comment_words.h"

namespace wux {

// Creates (or empties) the output file named by output_name and writes its two header lines.
void create_gcode_file(RunState& state);
// Flushes the output file to the disk itself (at the normal end, before the count is shown).
void sync_gcode_file(RunState& state);

// One block: whole lines put together, then written to the output file with one write.
//   GcodeBlock block(state);
//   block.text("G01 Z ").picture("#.###", z).text(" F1").end_line();
//   block.close();
class GcodeBlock {
 public:
  explicit GcodeBlock(RunState& state);
  ~GcodeBlock();
  GcodeBlock(const GcodeBlock&) = delete;
  GcodeBlock& operator=(const GcodeBlock&) = delete;

  GcodeBlock& text(std::string_view text);
  GcodeBlock& number(float value);                            // plain_number
  GcodeBlock& picture(std::string_view picture, float value);  // picture_number
  GcodeBlock& next_zone();                                    // blanks to the next print zone
  GcodeBlock& end_line();                                     // the line end; counts the line
  GcodeBlock& line(std::string_view text) { return this->text(text).end_line(); }
  // The words of WUX's comment vocabulary, and a comment opened with them.
  GcodeBlock& words(CommentWord word) { return text(comment_words(word)); }
  GcodeBlock& comment(CommentWord word) { return text("(").words(word); }

  // Writes the block to the file. A block left without close (an error stop while it was being
  // built) is dropped whole.
  void close();

 private:
  RunState& state_;
  TextFile* file_;
  bool closed_ = false;
};

// A block of literal lines.
void write_block(RunState& state, std::initializer_list<std::string_view> lines);

}  // namespace wux
