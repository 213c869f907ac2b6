// The line being read as it comes out: its ReadLine (moves, comments, findings), the further
// moves of a canned cycle or a spline queued after it, its number, and the subroutine file it
// stands in; the refusals and warnings every part of the reader gives through it.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "readback/reading/read_line.h"
#include "readback/rules/rule_table.h"

namespace wux::readback {

struct SourceLine;
struct ValueError;

struct LineResult {
  ReadLine line;
  std::deque<ReadLine> queued;  // the further moves of a canned cycle's or a spline's line
  std::uint64_t number = 0;     // the number of the line being read
  const SourceLine* external = nullptr;  // the line being read, when it is a subroutine file's
  bool stop_reading = false;    // reading stops after the line: nothing more is read

  // The line refused, nothing of it taking effect; false, to return at once.
  bool refuse(Rule rule, std::string text, std::vector<FindingFigure> figures = {});
  bool refuse(const ValueError& error);
  void warn(Rule rule, std::string text);
  // A finding's text, with where it stands in a subroutine file when the line is one's.
  std::string placed(std::string text) const;
};

}  // namespace wux::readback
