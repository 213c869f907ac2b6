// What the reading of one line gives: the moves it makes, as the controller would make them,
// its comments, its findings and what it does to the program's run (a pause, a wait, the end).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "readback/reading/modal_state.h"
#include "readback/rules/rule_table.h"

namespace wux::readback {

// One move of the tool, as the controller would make it.
struct Move {
  // Provided, so that making a Move in place (as optional::emplace does) sets each field once
  // rather than clearing the whole first.
  Move() noexcept {}
  Motion motion = Motion::line;
  Position from{};            // where the move starts
  Position to{};              // where it ends
  Plane plane = Plane::xy;    // arcs: the plane of the circle
  double centre_x = 0;        // arcs: the centre of the circle, on the two axes of its plane
  double centre_y = 0;
  double centre_z = 0;
  int turns = 1;              // arcs: P, the turns it makes; the last one ends at its end point
  double feed = 0;            // the F word in effect, 0 while none is set
  FeedMode feed_mode = FeedMode::per_minute;  // how feed is read
  double spindle_speed = 0;   // the S word in effect (turns per minute)
  bool spindle_on = false;    // whether the spindle turns during the move
};

// The texts of a line's comments. Their strings are kept from line to line and only refilled,
// so that a line's comments take no new storage once the lines before have given it.
class LineComments {
 public:
  LineComments() = default;
  LineComments(const LineComments&) = default;
  LineComments& operator=(const LineComments&) = default;
  LineComments(LineComments&& other) noexcept
      : texts_(std::move(other.texts_)), size_(std::exchange(other.size_, 0)) {}
  LineComments& operator=(LineComments&& other) noexcept {
    texts_ = std::move(other.texts_);
    size_ = std::exchange(other.size_, 0);
    return *this;
  }

  void clear() { size_ = 0; }
  void push_back(std::string_view text) {
    if (size_ == texts_.size()) texts_.emplace_back();
    texts_[size_++].assign(text);
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const std::string& operator[](std::size_t n) const { return texts_[n]; }
  const std::string* begin() const { return texts_.data(); }
  const std::string* end() const { return texts_.data() + size_; }
  operator std::span<const std::string>() const { return {begin(), size_}; }

 private:
  std::vector<std::string> texts_;
  std::size_t size_ = 0;
};

// What one line of the file holds once it has been read.
struct ReadLine {
  std::uint64_t number = 0;           // line number, counted from 1
  std::vector<Diagnostic> findings;   // refusals and warnings of the reading itself
  bool refused = false;               // the line holds an error: nothing of it takes effect
  std::optional<Move> move;           // the move the line makes, if any
  std::optional<Move> second_move;    // G28, G30: the rapid on from move's end to the stored point
  LineComments comments;              // the text inside each pair of parentheses
  bool has_command = false;           // the line holds at least one word
  bool ends_program = false;          // M2, M30, M99 or the closing % on this line
  bool after_end = false;             // the line stands after the program end: it is not run
  double dwell_seconds = 0;           // G04 P: the pause the line makes
  bool waits = false;                 // the controller lets the moves before end first (a
                                      // dwell, the spindle or coolant changed, a stop or end)
  bool waits_after_move = false;      // grbl: and after the line's own move (a stop or end)
  // grbl: the move as GRBL works it out, in mm and single precision: where it starts and ends,
  // and an arc's centre from its start on the two axes of its plane.
  bool single_set = false;
  std::array<float, 3> single_from{};
  std::array<float, 3> single_to{};
  std::array<float, 2> single_offset{};

  // Empties the line for the next one read, numbered `n`, as a new ReadLine is, except that its
  // findings and comments keep their storage for it. (A field added above is reset here too.)
  void restart(std::uint64_t n) {
    number = n;
    findings.clear();
    refused = false;
    move.reset();
    second_move.reset();
    comments.clear();
    has_command = false;
    ends_program = false;
    after_end = false;
    dwell_seconds = 0;
    waits = false;
    waits_after_move = false;
    single_set = false;
  }
};

// Calls each(move) for the moves of a line, in the order they are made.
template <typename Each>
void for_each_move(const ReadLine& line, Each&& each) {
  if (line.move) each(*line.move);
  if (line.second_move) each(*line.second_move);
}

}  // namespace wux::readback
