// The part as the stock simulation leaves it, drawn on the plan: the height map as a relief in
// the depth colours under the strokes, and a red marker for each finding of the simulation, with
// its number, its message as a tooltip and, for a rapid, its stretch in the side view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "readback/stock/height_map.h"
#include "readback/stock/stock_simulation.h"

namespace wux::readback {

// Where the plan lies on the page: a plan point (x, y) is drawn at
// (left + (x - xmin) * scale, top + (ymax - y) * scale), within xmin..xmax and ymin..ymax.
struct PlanMapping {
  double left = 0;
  double top = 0;
  double xmin = 0, xmax = 1, ymin = 0, ymax = 1;
  double scale = 1;
  double page_x(double x) const { return left + (x - xmin) * scale; }
  double page_y(double y) const { return top + (ymax - y) * scale; }
};

// Where the side view lies on the page: (x, z) is drawn at (plan.page_x(x), top + (zmax - z) *
// scale).
struct SideMapping {
  double top = 0;
  double zmax = 0;
  double scale = 1;
  double page_z(double z) const { return top + (zmax - z) * scale; }
};

// A finding to mark: its rule's code, its line, its message and what the simulation found.
struct FindingMark {
  std::string code;
  std::uint64_t line = 0;
  StockFinding finding;
  std::string text;
};

// The relief, with the stock's top in the surface colour and deepest in the deepest one.
void put_relief(std::string& out, const HeightMap& map, const PlanMapping& plan, double deepest);

// The markers, numbered "#1" on in their order (feature numbers stand plain), each with its
// message as its tooltip: a region's own outline, a rapid through material drawn solid to where
// it meets the material with a cross there, a diamond where a pocket cuts past its outline or a
// pass cuts nothing.
void put_finding_marks(std::string& out, const std::vector<FindingMark>& marks,
                       const PlanMapping& plan);

// The rapids through material in the side view: solid red to where each meets the material,
// at its depth.
void put_finding_side_marks(std::string& out, const std::vector<FindingMark>& marks,
                            const PlanMapping& plan, const SideMapping& side);

// The legend's rows of the markers, from y down; returns the y under them.
double put_finding_legend(std::string& out, double x, double y);

}  // namespace wux::readback
