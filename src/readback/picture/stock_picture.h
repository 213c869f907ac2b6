// The part as the stock simulation leaves it, drawn on the plan: the height map as a relief in
// the depth colours under the strokes, and a red marker for each finding of the simulation
// (an outline round standing material, a cross where a rapid meets material, a mark where a
// pocket cuts past its outline or a pass cuts only air), each with its number.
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

// A finding to mark: its rule's code, its line and what the simulation found.
struct FindingMark {
  std::string code;
  std::uint64_t line = 0;
  StockFinding finding;
};

// The relief, with Z 0 in the surface colour and deepest in the deepest one.
void put_relief(std::string& out, const HeightMap& map, const PlanMapping& plan, double deepest);

// The markers, numbered from 1 in their order.
void put_finding_marks(std::string& out, const std::vector<FindingMark>& marks,
                       const PlanMapping& plan);

}  // namespace wux::readback
