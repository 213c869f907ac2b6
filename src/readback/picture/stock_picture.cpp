#include "readback/picture/stock_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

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
  step = std::max({step, std::size_t{1}, (grid.columns + kMostSamples - 1) / kMostSamples,
                   (grid.rows + kMostSamples - 1) / kMostSamples});
  std::array<std::string, kReliefLevels> paths;
  double width = static_cast<double>(step) * cell_page;
  for (std::size_t row = 0; row < grid.rows; row += step) {
    std::size_t sample_row = std::min(row + step / 2, grid.rows - 1);
    double y = grid.centre_y(sample_row);
    if (y < plan.ymin || y > plan.ymax) continue;
    double top =
        plan.page_y(grid.y0 + static_cast<double>(std::min(row + step, grid.rows)) * grid.cell);
    double bottom = plan.page_y(grid.y0 + static_cast<double>(row) * grid.cell);
    std::size_t run_level = kReliefLevels;
    double run_left = 0, run_right = 0;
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
      double top_z = map.top();
      double t = deepest < top_z ? (top_z - map.at(sample_column, sample_row)) / (top_z - deepest)
                                 : 0;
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

namespace {

// A diamond on a place, from its centre.
void put_diamond(std::string& out, double x, double y, double reach) {
  put_point(out, "<path d=\"M", x, y - reach);
  put_point(out, "l", reach, reach);
  put_point(out, "l", -reach, reach);
  put_point(out, "l", -reach, -reach);
  out += "Z\"/>";
}


// A finding's number: "#" and the number, in a white box edged in red, so that it reads apart
// from the plain feature numbers.
void put_finding_number(std::string& out, double x, double y, std::size_t number) {
  // Built in two steps: g++ 12 warns falsely (-Wrestrict) on "#" + std::to_string(...).
  std::string text(1, '#');
  text += std::to_string(number);
  double width = 8.0 * static_cast<double>(text.size()) + 6;
  out += "<rect";
  put_attribute(out, "x", x - 3);
  put_attribute(out, "y", y - 13);
  put_attribute(out, "width", width);
  out += " height=\"17\" rx=\"3\" fill=\"#ffffff\" stroke-width=\"1.5\"/>";
  put_text_at(out, x, y);
  out += std::string(" fill=\"") + kMarkColour + "\" stroke=\"none\">" + text + "</text>";
}

bool on_page(double x, double y) {
  return std::isfinite(x) && std::isfinite(y) && std::fabs(x) < 1e9 && std::fabs(y) < 1e9;
}

}  // namespace

void put_finding_marks(std::string& out, const std::vector<FindingMark>& marks,
                       const PlanMapping& plan) {
  if (marks.empty()) return;
  out += "<g id=\"findings\" fill=\"none\" stroke=\"" + std::string(kMarkColour) +
         "\" stroke-width=\"2.5\" font-size=\"13\" font-weight=\"bold\">\n";
  std::size_t number = 0;
  for (const FindingMark& mark : marks) {
    const StockFinding& f = mark.finding;
    ++number;
    double x = plan.page_x(f.x), y = plan.page_y(f.y);
    if (!on_page(x, y)) continue;
    out += "<g data-code=\"" + mark.code + "\" data-line=\"" + std::to_string(mark.line) + "\">";
    out += "<title>" + xml_text(mark.text) + "</title>";
    // Where the number goes: beside the marker, up and to the right.
    double label_x = x + 10, label_y = y - 10;
    switch (f.kind) {
      case StockFindingKind::material_left_standing: {
        // The region's own outline, a turned rectangle round its cells, at least a few units
        // of the page across so that a small one shows.
        double cx = 0, cy = 0;
        double px[4], py[4];
        for (int k = 0; k < 4; ++k) {
          px[k] = plan.page_x(f.outline.x[k]);
          py[k] = plan.page_y(f.outline.y[k]);
          cx += px[k] / 4;
          cy += py[k] / 4;
        }
        bool drawn = true;
        for (int k = 0; k < 4; ++k) drawn &= on_page(px[k], py[k]);
        if (!drawn) break;
        out += "<path d=\"";
        for (int k = 0; k < 4; ++k) {
          double dx = px[k] - cx, dy = py[k] - cy;
          double reach = std::hypot(dx, dy);
          // Each side pushed out by 3 units of the page (a corner by 3 along each side), so that
          // the line lies just outside the region.
          double grow = reach > 0 ? (reach + 3 * std::numbers::sqrt2) / reach : 1;
          put_point(out, k == 0 ? "M" : "L", cx + dx * grow, cy + dy * grow);
        }
        out += "Z\"/>";
        double right = px[0], top = py[0];
        for (int k = 1; k < 4; ++k) {
          if (px[k] - py[k] > right - top) {
            right = px[k];
            top = py[k];
          }
        }
        label_x = right + 5;
        label_y = top - 5;
        break;
      }
      case StockFindingKind::rapid_through_material: {
        // Its tool centre solid to where it stood when the tool met the material, then a cross
        // on the place met.
        double fx = plan.page_x(f.from_x), fy = plan.page_y(f.from_y);
        double cx = plan.page_x(f.centre_x), cy = plan.page_y(f.centre_y);
        if (on_page(fx, fy) && on_page(cx, cy)) {
          put_point(out, "<path stroke-width=\"3\" d=\"M", fx, fy);
          put_point(out, "L", cx, cy);
          out += "\"/>";
        }
        put_cross(out, x, y, 7);
        break;
      }
      case StockFindingKind::cut_beyond_outline:
      case StockFindingKind::pass_removes_nothing:
        put_diamond(out, x, y, 7);
        break;
    }
    put_finding_number(out, label_x, label_y, number);
    out += "</g>\n";
  }
  out += "</g>\n";
}

void put_finding_side_marks(std::string& out, const std::vector<FindingMark>& marks,
                            const PlanMapping& plan, const SideMapping& side) {
  std::string marked;
  for (const FindingMark& mark : marks) {
    const StockFinding& f = mark.finding;
    if (f.kind != StockFindingKind::rapid_through_material) continue;
    double x0 = plan.page_x(f.from_x), z0 = side.page_z(f.from_z);
    double x1 = plan.page_x(f.centre_x), z1 = side.page_z(f.z);
    if (!on_page(x0, z0) || !on_page(x1, z1)) continue;
    marked += "<g data-code=\"" + mark.code + "\" data-line=\"" + std::to_string(mark.line) +
              "\"><title>" + xml_text(mark.text) + "</title>";
    put_point(marked, "<path d=\"M", x0, z0);
    put_point(marked, "L", x1, z1);
    marked += "\"/>";
    put_cross(marked, x1, z1, 5);
    marked += "</g>\n";
  }
  if (marked.empty()) return;
  out += "<g id=\"side-findings\" fill=\"none\" stroke=\"" + std::string(kMarkColour) +
         "\" stroke-width=\"3\">\n" + marked + "</g>\n";
}

double put_finding_legend(std::string& out, double x, double y) {
  out += "<g fill=\"none\" stroke=\"" + std::string(kMarkColour) + "\" stroke-width=\"2.5\">";
  // A region's outline.
  put_point(out, "<path d=\"M", x + 6, y - 6);
  out += "h16v12h-16Z\"/>";
  // A rapid through material, solid to its cross.
  put_point(out, "<path stroke-width=\"3\" d=\"M", x, y + 24);
  out += "h18\"/>";
  put_cross(out, x + 20, y + 24, 5);
  put_diamond(out, x + 14, y + 48, 6);
  out += "</g>";
  const char* rows[] = {"material left standing", "rapid through material",
                        "past outline, air pass"};
  for (int i = 0; i < 3; ++i) {
    put_text_at(out, x + 34, y + 4 + 24 * i);
    out += std::string(">") + rows[i] + "</text>\n";
  }
  out += "<g font-size=\"13\" font-weight=\"bold\" stroke=\"" + std::string(kMarkColour) + "\">";
  put_finding_number(out, x + 3, y + 77, 1);
  out += "</g>";
  put_text_at(out, x + 34, y + 76);
  out += ">finding number</text>\n";
  put_text_at(out, x + 7, y + 100);
  out += " font-size=\"14\" font-weight=\"bold\">1</text>";
  put_text_at(out, x + 34, y + 100);
  out += ">feature number</text>\n";
  return y + 124;
}

}  // namespace wux::readback
