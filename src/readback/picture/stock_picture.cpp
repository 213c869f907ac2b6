/*
 * Appends two layers of the plan to the caller's SVG string: the height map as filled rectangles,
 * and a numbered shape for each finding. Both convert plan units to page units through one
 * PlanMapping, so they line up with whatever else is drawn by it. SVG paints in document order, so
 * the relief must be written before the strokes it lies under and the markers after them.
 */
#include "readback/picture/stock_picture.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "readback/picture/toolpath_picture.h"

namespace wux::readback {

namespace {

// The relief's colours: this many steps from the surface to the deepest cut.
constexpr std::size_t kReliefLevels = 24;
// Its samples are at least this wide on the page, and at most this many along a side.
constexpr double kLeastSample = 1.5;
constexpr std::size_t kMostSamples = 480;

}  // namespace

void put_relief(std::string& out, const HeightMap& map, const PlanMapping& plan, double deepest) {
  const GridLayout& grid = map.layout();
  if (grid.cells() == 0) return;
  double cell_page = grid.cell * plan.scale;
  std::size_t step = static_cast<std::size_t>(std::ceil(kLeastSample / cell_page));
  // The largest need wins, and one step for both directions keeps the samples square. With 1000
  // columns, (1000 + 479) / 480 gives at least 3 cells a sample.
  step = std::max({step, std::size_t{1}, (grid.columns + kMostSamples - 1) / kMostSamples,
                   (grid.rows + kMostSamples - 1) / kMostSamples});
  std::array<std::string, kReliefLevels> paths;
  double width = static_cast<double>(step) * cell_page;
  for (std::size_t row = 0; row < grid.rows; row += step) {
    // The middle cell stands for its block; the clamp matters in a short last block: with 10 rows
    // and step 4, row 8 would sample row 10, so row 9 is taken.
    std::size_t sample_row = std::min(row + step / 2, grid.rows - 1);
    double y = grid.centre_y(sample_row);
    if (y < plan.ymin || y > plan.ymax) continue;
    double top = plan.page_y(grid.y0 + static_cast<double>(std::min(row + step, grid.rows)) * grid.cell);
    double bottom = plan.page_y(grid.y0 + static_cast<double>(row) * grid.cell);
    // One past the last level means that no run is open.
    std::size_t run_level = kReliefLevels;
    double run_left = 0, run_right = 0;
    // Writes the open run as one rectangle into its level's path, and does nothing when none is
    // open, so it may be called twice in a row.
    auto close = [&]() {
      if (run_level == kReliefLevels) return;
      std::string& d = paths[run_level];
      put_point(d, "M", run_left, top);
      d += "H";
      put(d, run_right);
      d += "V";
      put(d, bottom);
      d += "H";
      put(d, run_left);
      d += "Z";
      run_level = kReliefLevels;
    };
    for (std::size_t column = 0; column < grid.columns; column += step) {
      std::size_t sample_column = std::min(column + step / 2, grid.columns - 1);
      double x = grid.centre_x(sample_column);
      if (x < plan.xmin || x > plan.xmax) {
        close();
        continue;
      }
      // Both depths are negative, so the quotient grows with depth: -3 of -12 is 0.25, and 0.25 *
      // 23 = 5.75 rounds to level 6. Heights above 0 clamp to level 0.
      double t = deepest < 0 ? map.at(sample_column, sample_row) / deepest : 0;
      std::size_t level = static_cast<std::size_t>(
          std::lround(std::clamp(t, 0.0, 1.0) * static_cast<double>(kReliefLevels - 1)));
      double left = plan.page_x(grid.x0 + static_cast<double>(column) * grid.cell);
      if (level != run_level) {
        close();
        run_level = level;
        run_left = left;
      }
      run_right = left + width;
    }
    // A run reaching the row's end meets no change of level to close it.
    close();
  }
  out += "<g id=\"relief\" stroke=\"none\">\n";
  for (std::size_t level = 0; level < kReliefLevels; ++level) {
    if (paths[level].empty()) continue;
    out += "<path fill=\"" + depth_colour(static_cast<double>(level) / (kReliefLevels - 1)) +
           "\" d=\"" + paths[level] + "\"/>\n";
  }
  out += "</g>\n";
}

void put_finding_marks(std::string& out, const std::vector<FindingMark>& marks,
                       const PlanMapping& plan) {
  if (marks.empty()) return;
  out += "<g id=\"findings\" fill=\"none\" stroke=\"" + std::string(kMarkColour) +
         "\" stroke-width=\"2.5\" font-size=\"13\" font-weight=\"bold\">\n";
  std::size_t number = 0;
  for (const FindingMark& mark : marks) {
    const StockFinding& f = mark.finding;
    // Counted before the skip below, so an unplaceable mark leaves a gap and the others keep their
    // numbers.
    ++number;
    double x = plan.page_x(f.x), y = plan.page_y(f.y);
    if (!std::isfinite(x) || !std::isfinite(y)) continue;
    out += "<g data-code=\"" + mark.code + "\" data-line=\"" + std::to_string(mark.line) + "\">";
    double reach = 7;
    switch (f.kind) {
      case StockFindingKind::material_left_standing:
        // An outline round the island.
        reach = std::max(f.across * plan.scale / 2 + 4, 7.0);
        out += "<circle cx=\"";
        put(out, x);
        out += "\" cy=\"";
        put(out, y);
        out += "\" r=\"";
        put(out, reach);
        out += "\"/>";
        break;
      case StockFindingKind::rapid_through_material:
        // A cross where the rapid meets the material.
        put_point(out, "<path d=\"M", x - 7, y - 7);
        out += "l14 14m0 -14l-14 14\"/>";
        break;
      case StockFindingKind::cut_beyond_outline:
      case StockFindingKind::pass_removes_nothing:
        // A diamond on the place.
        put_point(out, "<path d=\"M", x, y - 7);
        out += "l7 7l-7 7l-7 -7Z\"/>";
        break;
    }
    // 0.72 is just over the cosine of 45 degrees, which starts the label outside the circle at its
    // upper right.
    put_mark_label(out, x + reach * 0.72 + 3, y - reach * 0.72 - 3, std::to_string(number));
    out += "</g>\n";
  }
  out += "</g>\n";
}

}  // namespace wux::readback
