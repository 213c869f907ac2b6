// The picture of a tool path read back: the plan (X right, Y up) with each cut as a stroke as
// wide as the tool, coloured by its depth, and a side view (X and Z) under it; written as one
// self-contained SVG file from the strokes that ToolpathStrokes kept.
#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "readback/picture/stock_picture.h"
#include "readback/picture/toolpath_strokes.h"
#include "readback/summary/toolpath_summary.h"

namespace wux::readback {

// What the title of the picture tells.
struct PictureTitle {
  std::string file_name;
  double tool_diameter = 0;
  std::string tool_source;  // where the diameter came from ("--tool", "WUXPARAM.PAR", ...)
  double seconds = 0;       // estimated machining time
  std::uint64_t errors = 0; // refusals found while reading
};

// The colour of a depth on one sequential scale: pale yellow at the surface (t 0) through green
// and blue to deep violet at the deepest cut (t 1).
std::string depth_colour(double t);

// Pieces of the SVG text: a page coordinate with two decimals, an attribute that holds one
// ( x="12.00"), a path step with its point ("L12.00 40.00"), a text element's start at its place
// (<text x="…" y="…").
void put(std::string& out, double value);
void put_attribute(std::string& out, const char* name, double value);
void put_point(std::string& out, const char* step, double x, double y);
void put_text_at(std::string& out, double x, double y);

// Text for XML: the markup characters escaped, anything but printable ASCII shown as '?'.
std::string xml_text(const std::string& s);

// A cross (an X) as a path, from its centre, each arm reaching this far across and up: a
// refused line's, and where a rapid meets material.
void put_cross(std::string& out, double x, double y, double reach);

// The red of every marker on the plan, and a marker's label in it, haloed in white so that it
// reads over the strokes.
inline constexpr const char* kMarkColour = "#e00000";
void put_mark_label(std::string& out, double x, double y, const std::string& text);

// The stock as the file leaves it, for the plan: its height map and the findings to mark.
struct StockView {
  const HeightMap* map = nullptr;
  std::vector<FindingMark> marks;
  std::optional<double> floor;  // the lowest end depth the pockets' headers ask for
};

// Draws the strokes (finished) with the summary's figures and the title, over the stock's
// relief when there is one. Returns what the picture's notes say about its grid ("grid coarsened
// to 10", "no grid: ..."), empty for a plain grid, so that the screen can say it too.
std::string write_svg(std::ostream& out, const ToolpathStrokes& strokes,
                      const ToolpathSummary& summary, const PictureTitle& title,
                      const StockView* stock = nullptr);

}  // namespace wux::readback
