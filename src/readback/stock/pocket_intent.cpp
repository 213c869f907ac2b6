/*
 * Recovers the pockets a program's comments describe, and measures points against their outlines.
 * IntentReader takes lines in order: a title starts a header, each following comment must be the
 * next expected field, and the last field adds a pocket that stays open until an end, a new
 * number, a new title or finish() closes it. Move counts passed in along the way mark which moves
 * belong to it.
 */
#include "readback/stock/pocket_intent.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

#include "wux_formats/comment_words.h"

namespace wux::readback {

namespace {

// The numbers after a header line's words, which must fill the rest of the comment.
bool header_numbers(const std::string& text, const CommentWords& field, double* values) {
  // The words must open the comment exactly. On failure some values may already be written, so the
  // caller must not use them.
  if (!std::string_view(text).starts_with(field.text)) return false;
  const char* at = text.c_str() + field.text.size();
  for (int i = 0; i < field.numbers; ++i) {
    char* end = nullptr;
    values[i] = std::strtod(at, &end);
    // strtod skips leading spaces and also reads "inf" and "nan", which are refused here, as is a
    // number too large for a double.
    if (end == at || !std::isfinite(values[i])) return false;
    at = end;
  }
  while (*at == ' ') ++at;
  return *at == '\0';
}

// Puts a header line's values in their place in the pocket.
void take_values(PocketIntent& p, CommentWord word, const double* values) {
  switch (word) {
    case CommentWord::centre_of_diameter:
      p.centre_x = values[0];
      p.centre_y = values[1];
      break;
    case CommentWord::start_diameter: p.start_diameter = values[0]; break;
    case CommentWord::end_diameter: p.end_diameter = values[0]; break;
    case CommentWord::lower_left_corner:
    case CommentWord::upper_right_corner: {
      int corner = word == CommentWord::lower_left_corner ? 0 : 1;
      p.corner_x[corner] = values[0];
      p.corner_y[corner] = values[1];
      break;
    }
    case CommentWord::end_depth: p.end_z = values[0]; break;
    case CommentWord::radial_increment:
    case CommentWord::y_increment: p.increment = values[0]; break;
    case CommentWord::mill_diameter: p.mill_diameter = values[0]; break;
    // Other words carry no value the pocket keeps.
    default: break;
  }
}

}  // namespace

// Negative inside, zero on the outline, positive outside. In a box 40 by 20 with radius 5, the
// centre gives -5 - 5 = -10, and the sharp corner gives hypot(5, 5) - 5, about 2.07.
double outline_distance(const PocketIntent& pocket, double corner_radius, double x, double y) {
  if (pocket.shape == PocketShape::circle) {
    return std::hypot(x - pocket.centre_x, y - pocket.centre_y) - pocket.end_diameter / 2;
  }
  double low_x, low_y, high_x, high_y;
  outline_box(pocket, low_x, low_y, high_x, high_y);
  double half_x = (high_x - low_x) / 2;
  double half_y = (high_y - low_y) / 2;
  // A radius over half the shorter side would turn the straight part negative; in that box 30
  // becomes 10.
  double round = std::clamp(corner_radius, 0.0, std::min(half_x, half_y));
  double qx = std::fabs(x - (low_x + half_x)) - (half_x - round);
  double qy = std::fabs(y - (low_y + half_y)) - (half_y - round);
  return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0)) + std::min(std::max(qx, qy), 0.0) -
         round;
}

void outline_box(const PocketIntent& pocket, double& low_x, double& low_y, double& high_x,
                 double& high_y) {
  if (pocket.shape == PocketShape::circle) {
    double r = std::fabs(pocket.end_diameter) / 2;
    low_x = pocket.centre_x - r;
    high_x = pocket.centre_x + r;
    low_y = pocket.centre_y - r;
    high_y = pocket.centre_y + r;
    return;
  }
  // The two corners may come in either order, so each axis is sorted by itself.
  low_x = std::min(pocket.corner_x[0], pocket.corner_x[1]);
  high_x = std::max(pocket.corner_x[0], pocket.corner_x[1]);
  low_y = std::min(pocket.corner_y[0], pocket.corner_y[1]);
  high_y = std::max(pocket.corner_y[0], pocket.corner_y[1]);
}

void IntentReader::observe(std::uint64_t line, std::span<const std::string> comments,
                           bool has_command, std::size_t moves_before) {
  // Comments go before the command check, so a header whose last field shares its line with a
  // command is still taken, while an unfinished one is dropped.
  for (const std::string& text : comments) comment(line, text, moves_before);
  // A header is only comment lines; a command in the middle of one leaves it unread.
  if (has_command) header_.reset();
}

void IntentReader::close(std::size_t moves) {
  // open_ is set only after a pocket is added, so back() exists here. With none open, the call
  // changes nothing.
  if (open_) pockets_.back().end_move = moves;
  open_ = false;
}

void IntentReader::comment(std::uint64_t line, const std::string& text, std::size_t moves) {
  if (auto n = feature_number(text, CommentWord::feature_end)) {
    // Only a pocket still without a number takes the one from its end line; a number from its
    // header stays.
    if (open_ && pockets_.back().feature == 0) pockets_.back().feature = *n;
    close(moves);
    header_.reset();
    return;
  }
  if (auto n = feature_number(text, CommentWord::feature_number)) {
    close(moves);
    header_.reset();
    numbered_ = *n;
    numbered_line_ = line;
    return;
  }
  bool rectangle = rectangular_pocket_title(text);
  if (rectangle || circular_pocket_title(text)) {
    close(moves);
    header_.emplace();
    header_field_ = 0;
    header_->shape = rectangle ? PocketShape::rectangle : PocketShape::circle;
    header_->header_line = line;
    // A rectangular pocket's header opens with its number on the line before.
    if (rectangle && numbered_line_ > 0 && numbered_line_ + 1 == line) {
      header_->header_line = numbered_line_;
      header_->feature = numbered_;
    }
    return;
  }
  if (!header_) return;
  std::span<const CommentWord> fields = kCircularPocketLines;
  if (header_->shape == PocketShape::rectangle) fields = kRectangularPocketLines;
  CommentWord word = fields[header_field_];
  double values[2] = {0, 0};
  // One comment out of order or badly formed drops the whole header, and no pocket comes of it.
  if (!header_numbers(text, comment_row(word), values)) {
    header_.reset();
    return;
  }
  PocketIntent& p = *header_;
  take_values(p, word, values);
  ++header_field_;
  if (header_field_ == fields.size()) {
    p.first_move = moves;
    // The range starts empty; close() moves its end to the move count at that point.
    p.end_move = moves;
    // p refers into header_, so the copy must be made before the reset.
    pockets_.push_back(p);
    header_.reset();
    open_ = true;
  }
}

// Closes a pocket left open at the program's end and gives the list away, so call it once, after
// the last line.
std::vector<PocketIntent> IntentReader::finish(std::size_t moves) {
  close(moves);
  return std::move(pockets_);
}

}  // namespace wux::readback
