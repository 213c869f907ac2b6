// The flat program that `wux convert` writes: a first block of units and modes, one line per move
// in absolute coordinates, F where it changes, the program end; every number in plain decimals
// (4 places in inches, 3 in mm) and read back as written, each arc held to the target's rule.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "readback/reading/move_geometry.h"
#include "readback/rules/controller_profile.h"

namespace wux::readback {

class FlatProgram {
 public:
  FlatProgram(const ControllerProfile& target, bool millimetres);

  bool millimetres() const { return millimetres_; }
  // Places after the point of every length written: 4 in inches, 3 in millimetres.
  int places() const { return millimetres_ ? 3 : 4; }
  // The resolution of the lengths written: one unit of their last place.
  double resolution() const { return millimetres_ ? 0.001 : 0.0001; }

  // The first block: units, absolute distances, the XY plane, feed per minute.
  void first_block();
  // A comment line; brackets inside the text are written as square ones.
  void comment(std::string_view text);
  // A line of words as they stand ("M5", "S1200 M3", "G4 P0.5").
  void words(std::string_view text);
  // A straight move (rapid or at feed) to `to`, `scale` times its numbers; `prefix` goes before
  // its motion word ("G53"). On failure the reason, and nothing is written.
  std::optional<std::string> straight(Motion motion, const Position& to, double scale,
                                      double feed, std::string_view prefix = {});
  // An arc, its centre and end `scale` times the move's: written so that the target's arc rule
  // takes it, closed into a full circle when `closed`, its full turns written one by one.
  std::optional<std::string> arc(const Move& move, double scale, bool closed);
  void dwell(double seconds);
  void end(bool rewind);

  // The number as written: `places` after the point, trailing zeros dropped, no exponent.
  static std::string number_text(double value, int places);
  static void append_number(std::string& text, double value, int places);
  // The value a controller reads from that text.
  static double rounded(double value, int places);

  const std::string& text() const { return text_; }
  std::string& text() { return text_; }

 private:
  // The value a length is written as, read back.
  double written(double value) const;
  // The length as GRBL holds the number written for it: in single precision, in mm.
  float single_mm(double value) const;
  void axis_word(std::string& line, char letter, double value) const;
  std::optional<std::string> feed_word(std::string& line, double feed);
  std::optional<std::string> finish(std::string& line);
  // A move's line ended: its feed word where it moves at feed, the line written and `next`
  // reached; a line that cannot be written leaves the feed and the position as they were.
  std::optional<std::string> end_move(std::string& line, std::optional<double> feed,
                                      const std::array<double, 3>& next);
  // An arc of one turn or less: about the given centre where the target's arc rule takes it as
  // written, else about `centre` or a neighbour of it a unit away.
  std::optional<std::string> one_arc(Motion motion, Plane plane, PlanePoint end, double across,
                                     PlanePoint given, PlanePoint centre, double feed);
  void plane_word(std::string& line, Plane plane);

  const ControllerProfile& target_;
  bool millimetres_;
  std::string text_;
  std::array<double, 3> at_;  // the position written so far, NaN on an axis not yet named
  double feed_;               // the feed written so far, NaN before any
  Plane plane_ = Plane::xy;
};

}  // namespace wux::readback
