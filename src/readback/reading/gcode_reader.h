// Reading a G-code file back as a machine controller's interpreter reads it: the file streamed
// line by line, each line split into its words and comments, the modal state (motion, units,
// distance mode, feed, spindle) carried from line to line, and each line's move with its number.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "readback/rules/rule_table.h"

namespace wux::readback {

// The longest line a controller takes; longer lines are refused and not read further.
inline constexpr std::size_t kLongestLine = 255;

enum class Motion { rapid, line, clockwise, counter_clockwise };

// A point of the tool centre; an axis the file has not yet named is not known (NaN).
struct Position {
  double x;
  double y;
  double z;
};

// One move of the tool, as the controller would make it.
struct Move {
  Motion motion = Motion::line;
  Position from{};            // where the move starts
  Position to{};              // where it ends
  double centre_x = 0;        // arcs: the centre of the circle in the X-Y plane
  double centre_y = 0;
  double feed = 0;            // the F word in effect (units per minute), 0 while none is set
  bool spindle_on = false;    // whether the spindle turns during the move
};

// What one line of the file holds once it has been read.
struct ReadLine {
  std::uint64_t number = 0;           // line number, counted from 1
  std::vector<Diagnostic> findings;   // refusals and warnings of the reading itself
  bool refused = false;               // the line holds an error: nothing of it takes effect
  std::optional<Move> move;           // the move the line makes, if any
  std::vector<std::string> comments;  // the text inside each pair of parentheses
  bool has_command = false;           // the line holds at least one word
  bool ends_program = false;          // M2 or M30 on this line
  bool after_end = false;             // the line stands after the program end: it is not run
  double dwell_seconds = 0;           // G04 P: the pause the line makes
  bool waits = false;                 // the controller lets the moves before end first (a
                                      // dwell, the spindle or coolant changed, a stop or end)
};

// The modal state the controller keeps from line to line.
struct ModalState {
  std::optional<Motion> motion;  // the motion code in effect; none before the first
  bool millimetres = false;      // G21 in effect; inch (G20) otherwise
  bool incremental = false;      // G91 in effect; absolute (G90) otherwise
  double feed = 0;               // the last F word, 0 while none is set
  bool spindle_on = false;       // M3 or M4 in effect, not yet stopped by M5 or the end
  Position position{};           // where the tool stands
  bool ended = false;            // M2 or M30 has been read
};

class GcodeReader {
 public:
  explicit GcodeReader(std::istream& in);

  // Reads the next line into line(); false at the end of the file, or after a line of binary
  // data, after which nothing more is read.
  bool next();

  const ReadLine& line() const { return line_; }
  const ModalState& state() const { return state_; }

 private:
  struct Word;       // one word of a line: its letter and number
  struct LineWords;  // a line's words sorted by letter and modal group

  bool next_raw_line();
  // Reads the current line: first the whole line is checked (its bytes, its words, the words
  // against each other and against the modal state), then, if nothing was refused, it acts.
  void interpret();
  bool line_readable();
  bool read_words(std::string_view text, std::vector<Word>& words);
  bool sort_words(const std::vector<Word>& words, LineWords& sorted);
  bool next_modes(const LineWords& sorted, ModalState& next);
  bool next_move(const LineWords& sorted, ModalState& next);
  // The line refused, nothing of it taking effect; false, to return at once.
  bool refuse(Rule rule, std::string text, std::vector<FindingFigure> figures = {});
  void warn(Rule rule, std::string text);

  std::istream& in_;
  std::vector<char> buffer_;
  std::size_t buffer_at_ = 0;
  std::size_t buffer_end_ = 0;
  bool input_done_ = false;
  bool stopped_ = false;

  std::string text_;            // the current line, cut at kLongestLine characters
  std::size_t text_length_ = 0; // its whole length
  bool nul_seen_ = false;       // the current line holds a NUL byte
  char last_ = 0;               // the last character read of the current line
  std::uint64_t number_ = 0;

  ReadLine line_;
  ModalState state_;
};

}  // namespace wux::readback
