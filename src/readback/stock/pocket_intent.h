// What a pocket that WUX wrote was meant to cut, read from its header comments: a circular
// pocket clears the disc of its end diameter about its centre, a rectangular pocket the
// rectangle of its corners with the corners rounded by the tool's radius, each to its end depth.
// The pocket's own moves are those between its header and its "(END OF FEATURE #" comment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace wux::readback {

enum class PocketShape { circle, rectangle };

struct PocketIntent {
  PocketShape shape = PocketShape::circle;
  std::uint64_t header_line = 0;  // the pocket's first header line
  long feature = 0;               // its feature number, 0 while no comment has named it
  // Circular pocket.
  double centre_x = 0;            // the centre of the hole
  double centre_y = 0;
  double start_diameter = 0;      // 0 for a full pocket, else the first tool-centre circle
  double end_diameter = 0;        // the finished diameter
  // Rectangular pocket: the corners as typed (not necessarily lower left and upper right).
  double corner_x[2] = {0, 0};
  double corner_y[2] = {0, 0};
  double end_z = 0;               // the depth the floor should reach, as a Z below the surface
  double increment = 0;           // the radial increment or, for a rectangle, the Y increment
  double mill_diameter = 0;       // the tool the header names
  std::size_t first_move = 0;     // index of the pocket's first move among the moves fed
  std::size_t end_move = 0;       // one past its last move
};

// How far the point lies outside the pocket's outline, negative inside, with a rectangle's
// corners rounded by corner_radius (the tool's radius for what must be cleared, 0 for what may
// be cut).
double outline_distance(const PocketIntent& pocket, double corner_radius, double x, double y);

// The rectangle the outline lies in.
void outline_box(const PocketIntent& pocket, double& low_x, double& low_y, double& high_x,
                 double& high_y);

// Finds the pockets in the comments of a file, line by line.
class IntentReader {
 public:
  // One line of the file: its comments, whether it holds a command, and how many moves were
  // fed before it.
  void observe(std::uint64_t line, std::span<const std::string> comments, bool has_command,
               std::size_t moves_before);

  // The pockets found, the last one closed at the given number of moves if its end comment
  // never came.
  std::vector<PocketIntent> finish(std::size_t moves);

  // The pockets whose headers were read so far, and whether the last one's moves are still
  // being fed.
  const std::vector<PocketIntent>& pockets() const { return pockets_; }
  bool open() const { return open_; }

 private:
  void comment(std::uint64_t line, const std::string& text, std::size_t moves);
  void close(std::size_t moves);

  std::vector<PocketIntent> pockets_;
  std::optional<PocketIntent> header_;  // a header being read
  std::size_t header_field_ = 0;        // the next header line expected
  bool open_ = false;                   // the last pocket's moves are still being fed
  long numbered_ = 0;                   // the number of the last "THIS IS FEATURE #" line
  std::uint64_t numbered_line_ = 0;     // and its line
};

}  // namespace wux::readback
