/*
 * Recovers the pockets a program was meant to cut from the comments in it, and measures how far a
 * point lies from a pocket's outline. The reader takes lines in file order: a title comment starts
 * a header, each later comment must supply the next expected field, and the last field turns the
 * header into a pocket. That pocket then stays open, gathering a range of moves, until an end
 * comment, a new feature or title, or the end of the input closes it. The caller's move counts
 * become the bounds of that range, so they must come from one running count.
 */
#include "readback/stock/pocket_intent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

namespace wux::readback {

namespace {

// The header lines of each pocket after its first, in the order WUX writes them, with the count
// of numbers each holds.
struct HeaderField {
  const char* prefix;
  int numbers;
};
// The order is part of the format: the reader steps through the table by index, so a field out of
// its place ends the header.
constexpr std::array<HeaderField, 8> kCircleFields{{{"CENTER OF DIAMETER X,Y", 2},
                                                    {"START DIAMETER", 1},
                                                    {"END DIAMETER", 1},
                                                    {"START DEPTH", 1},
                                                    {"END DEPTH", 1},
                                                    {"RADIAL INCREMENT", 1},
                                                    {"DEPTH INCREMENT", 1},
                                                    {"MILL DIAMETER", 1}}};
constexpr std::array<HeaderField, 7> kRectangleFields{{{"LOWER LEFT CORNER IS  X,Y", 2},
                                                       {"UPPER RIGHT CORNER IS X,Y", 2},
                                                       {"START DEPTH", 1},
                                                       {"END DEPTH", 1},
                                                       {"Y INCREMENT", 1},
                                                       {"DEPTH INCREMENT", 1},
                                                       {"MILL DIAMETER", 1}}};

bool starts_with(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

// The numbers after the prefix, which must fill the rest of the comment.
bool header_numbers(const std::string& text, const HeaderField& field, double* values) {
  if (!starts_with(text, field.prefix)) return false;
  const char* at = text.c_str() + std::char_traits<char>::length(field.prefix);
  for (int i = 0; i < field.numbers; ++i) {
    char* end = nullptr;
    // strtod skips leading blanks, so "1.5 2" gives two numbers, while "1.5,2" fails at the comma.
    // The finite check also turns away "inf", "nan" and values too large for a double.
    values[i] = std::strtod(at, &end);
    if (end == at || !std::isfinite(values[i])) return false;
    at = end;
  }
  while (*at == ' ') ++at;
  return *at == '\0';
}

// The number of a "THIS IS FEATURE #" or "END OF FEATURE #" comment.
std::optional<long> feature_number(const std::string& text, const char* prefix) {
  if (!starts_with(text, prefix)) return std::nullopt;
  const char* at = text.c_str() + std::char_traits<char>::length(prefix);
  while (*at == ' ') ++at;
  // strtol would return 0 for text without digits and would accept a sign; this test leaves both
  // without a number.
  if (*at < '0' || *at > '9') return std::nullopt;
  return std::strtol(at, nullptr, 10);
}

// "THIS FEATURE IS A  INSIDE  DIAMETER", read with or without its trailing blank.
bool circle_title(const std::string& text) {
  std::size_t end = text.find_last_not_of(' ');
  const std::string tail = " DIAMETER";
  return starts_with(text, "THIS FEATURE IS A ") && end != std::string::npos &&
         end + 1 >= tail.size() && text.compare(end + 1 - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// The distance is signed: negative inside, zero on the outline, positive outside. For a rectangle
// 0..10 by 0..6 with corner radius 1, the point (10, 3) gives qx = 1 and qy = -2, so 1 + 0 - 1 =
// 0; the centre (5, 3) gives qx = -4 and qy = -2, so 0 - 2 - 1 = -3.
double outline_distance(const PocketIntent& pocket, double corner_radius, double x, double y) {
  if (pocket.shape == PocketShape::circle) {
    return std::hypot(x - pocket.centre_x, y - pocket.centre_y) - pocket.end_diameter / 2;
  }
  double low_x, low_y, high_x, high_y;
  outline_box(pocket, low_x, low_y, high_x, high_y);
  double half_x = (high_x - low_x) / 2;
  double half_y = (high_y - low_y) / 2;
  // Held to the shorter half side, so that the inner rectangle the corners are rounded about never
  // gets a negative size.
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
  // The corners are sorted, so a header that gives them in the other order still yields low <=
  // high.
  low_x = std::min(pocket.corner_x[0], pocket.corner_x[1]);
  high_x = std::max(pocket.corner_x[0], pocket.corner_x[1]);
  low_y = std::min(pocket.corner_y[0], pocket.corner_y[1]);
  high_y = std::max(pocket.corner_y[0], pocket.corner_y[1]);
}

void IntentReader::observe(std::uint64_t line, std::span<const std::string> comments,
                           bool has_command, std::size_t moves_before) {
  // Comments come before the command test, so a header whose last field shares its line with a
  // command is already stored and survives the reset.
  for (const std::string& text : comments) comment(line, text, moves_before);
  // A header is only comment lines; a command in the middle of one leaves it unread.
  if (has_command) header_.reset();
}

void IntentReader::close(std::size_t moves) {
  if (open_) pockets_.back().end_move = moves;
  open_ = false;
}

void IntentReader::comment(std::uint64_t line, const std::string& text, std::size_t moves) {
  if (auto n = feature_number(text, "END OF FEATURE #")) {
    // Must run before close(), which clears open_. It gives the pocket its number when the header
    // brought none; 0 counts as none.
    if (open_ && pockets_.back().feature == 0) pockets_.back().feature = *n;
    close(moves);
    header_.reset();
    return;
  }
  if (auto n = feature_number(text, "THIS IS FEATURE #")) {
    close(moves);
    header_.reset();
    numbered_ = *n;
    numbered_line_ = line;
    return;
  }
  bool rectangle = text == "THIS FEATURE IS A RECTANGULAR POCKET";
  if (rectangle || circle_title(text)) {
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
  // Outside a header, ordinary comments are ignored and leave an open pocket open.
  if (!header_) return;
  bool circle = header_->shape == PocketShape::circle;
  // The index stays within the table because the header is dropped as soon as its last field is
  // read.
  const HeaderField& field = circle ? kCircleFields[header_field_] : kRectangleFields[header_field_];
  double values[2] = {0, 0};
  if (!header_numbers(text, field, values)) {
    header_.reset();
    return;
  }
  PocketIntent& p = *header_;
  // START DEPTH and DEPTH INCREMENT match no branch below: they must be present and readable, but
  // their values are not kept.
  std::string prefix = field.prefix;
  if (prefix == "CENTER OF DIAMETER X,Y") {
    p.centre_x = values[0];
    p.centre_y = values[1];
  } else if (prefix == "START DIAMETER") {
    p.start_diameter = values[0];
  } else if (prefix == "END DIAMETER") {
    p.end_diameter = values[0];
  } else if (prefix == "LOWER LEFT CORNER IS  X,Y" || prefix == "UPPER RIGHT CORNER IS X,Y") {
    int corner = prefix[0] == 'L' ? 0 : 1;
    p.corner_x[corner] = values[0];
    p.corner_y[corner] = values[1];
  } else if (prefix == "END DEPTH") {
    p.end_z = values[0];
  } else if (prefix == "RADIAL INCREMENT" || prefix == "Y INCREMENT") {
    p.increment = values[0];
  } else if (prefix == "MILL DIAMETER") {
    p.mill_diameter = values[0];
  }
  ++header_field_;
  if (header_field_ == (circle ? kCircleFields.size() : kRectangleFields.size())) {
    // Both bounds start equal, an empty range, until close() sets the end.
    p.first_move = moves;
    p.end_move = moves;
    pockets_.push_back(p);
    header_.reset();
    open_ = true;
  }
}

std::vector<PocketIntent> IntentReader::finish(std::size_t moves) {
  close(moves);
  // The list is moved out, so this is called once, after the last line.
  return std::move(pockets_);
}

}  // namespace wux::readback
