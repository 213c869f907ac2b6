#include "readback/stock/stock_simulation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include "readback/reading/move_geometry.h"
#include "readback/stock/disc_sweep.h"

namespace wux::readback {

namespace {

// The finest grid is a 40th of the tool's diameter.
constexpr double kCellsAcrossTool = 40;
// Heights beyond what a float holds are taken at its limit.
constexpr double kDeepest = 1e37;

struct ColumnRun {
  CellIndex first;
  CellIndex last;
};

bool usable(const Move& move) {
  if (!finite(move.from) || !finite(move.to)) return false;
  if (!is_arc(move)) return true;
  // The centre on the two axes of the arc's plane.
  bool x = std::isfinite(move.centre_x), y = std::isfinite(move.centre_y);
  bool z = std::isfinite(move.centre_z);
  return move.plane == Plane::xy ? x && y : move.plane == Plane::zx ? z && x : y && z;
}

// The move reaches below the stock's top.
bool below_surface(const Move& move, double top) {
  return std::min(move.from.z, move.to.z) < top;
}

float as_height(double z) { return static_cast<float>(std::clamp(z, -kDeepest, kDeepest)); }

// The share of a stretch along which Z changes linearly from z0 to z1 that lies below the
// surface.
double share_below(double z0, double z1) {
  double low = std::min(z0, z1), high = std::max(z0, z1);
  if (!(low < 0)) return 0;
  return high > 0 ? -low / (high - low) : 1;
}

// What one move cuts: the sweeps that leave in the stock what the move leaves, each a line or an
// arc of one turn in the X-Y plane, and how far it moves below the surface.
struct MoveCut {
  std::vector<Move>& sweeps;  // a vector kept from move to move, so that none is allocated
  bool below = false;  // some sweep reaches below the stock's top
  double plane = 0;    // the distance moved below the surface, in the X-Y plane
  double space = 0;    // and in space, as the summary measures the whole move
};

// An arc in the XZ or YZ plane is cut as chords within tolerance of its path. An arc in the X-Y
// plane of several turns is cut as its deepest full turn and its last part: its full turns run
// over one circle, each deeper (or higher) than the one before, so the deepest leaves what they
// all leave. The lengths are those of the whole move, its turns included.
void make_cut(const Move& move, double tolerance, double top, MoveCut& out) {
  out.sweeps.clear();
  out.below = false;
  double length = move_length(move);
  if (is_arc(move) && move.plane != Plane::xy) {
    // The chords' shares below the surface, each counted for the turns it stands for, give the
    // share of the whole path (which moves at an even speed along its angle).
    double all = 0, below = 0, below_plane = 0;
    arc_chords(move, tolerance, [&](const Position& a, const Position& b, double times) {
      Move piece = move;
      piece.motion = Motion::line;
      piece.plane = Plane::xy;
      piece.turns = 1;
      piece.from = {a.x, a.y, a.z};
      piece.to = {b.x, b.y, b.z};
      if (!finite(piece.from) || !finite(piece.to)) return;  // beyond what a double holds
      out.sweeps.push_back(piece);
      double plane = std::hypot(b.x - a.x, b.y - a.y);
      double chord = std::hypot(plane, b.z - a.z);
      double share = share_below(a.z - top, b.z - top);
      all += times * chord;
      below += times * chord * share;
      below_plane += times * plane * share;
      out.below |= share > 0;
    });
    out.space = all > 0 ? length * below / all : 0;
    out.plane = below_plane;
    return;
  }
  double dz = move.to.z - move.from.z;
  double plane = is_arc(move) ? std::sqrt(std::max(0.0, length * length - dz * dz))
                              : std::hypot(move.to.x - move.from.x, move.to.y - move.from.y);
  // Z changes linearly along the whole move: only the part below the surface counts.
  double share = share_below(move.from.z - top, move.to.z - top);
  out.below = share > 0;
  out.plane = plane * share;
  out.space = length * share;
  if (!is_arc(move) || move.turns <= 1) {
    out.sweeps.push_back(move);
    return;
  }
  int full = move.turns - 1;
  double whole = std::fabs(arc_sweep(move)) + 2 * std::numbers::pi * full;
  auto z_at = [&](double s) { return move.from.z + dz * s / whole; };
  double first = dz < 0 ? 2 * std::numbers::pi * (full - 1) : 0;
  Move turn = move;
  turn.turns = 1;
  turn.from.z = z_at(first);
  turn.to = {move.from.x, move.from.y, z_at(first + 2 * std::numbers::pi)};
  Move rest = move;
  rest.turns = 1;
  rest.from.z = z_at(2 * std::numbers::pi * full);
  out.sweeps.push_back(turn);
  out.sweeps.push_back(rest);
}

// The runs of columns the sweep covers in one row, in order and merged.
std::size_t row_columns(const DiscSweep& sweep, const CellGrid& grid, CellIndex row,
                        std::array<ColumnRun, 10>& runs) {
  SpanList spans;
  sweep.spans(grid.centre_y(row), spans);
  std::size_t count = 0;
  for (std::size_t i = 0; i < spans.count; ++i) {
    CellIndex first = 0, last = 0;
    if (grid.columns_within(spans.spans[i].low, spans.spans[i].high, first, last)) {
      runs[count++] = {first, last};
    }
  }
  std::sort(runs.begin(), runs.begin() + static_cast<std::ptrdiff_t>(count),
            [](const ColumnRun& a, const ColumnRun& b) { return a.first < b.first; });
  std::size_t merged = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (merged > 0 && runs[i].first <= runs[merged - 1].last + 1) {
      runs[merged - 1].last = std::max(runs[merged - 1].last, runs[i].last);
    } else {
      runs[merged++] = runs[i];
    }
  }
  return merged;
}

// Calls visit(row, first, last) for each run of cells the sweep covers, but for the rows where
// no cell it could cover stands above z.
template <typename Visit>
void for_each_run(const HeightMap& map, const DiscSweep& sweep, float z, Visit&& visit) {
  const CellGrid& grid = map.grid();
  CellIndex first_row = 0, last_row = 0, first_column = 0, last_column = 0;
  if (!grid.rows_within(sweep.low_y(), sweep.high_y(), first_row, last_row) ||
      !grid.columns_within(sweep.low_x(), sweep.high_x(), first_column, last_column)) {
    return;
  }
  std::array<ColumnRun, 10> runs;
  for (CellIndex row = first_row; row <= last_row; ++row) {
    if (map.on_floor(row, first_column, last_column, z)) continue;
    if (sweep.straight()) {
      double low = 0, high = 0;
      CellIndex first = 0, last = 0;
      // A row whose floor holds the move's stretch there has nothing to cut.
      if (sweep.line_span(grid.centre_y(row), low, high) &&
          grid.columns_within(low, high, first, last) && !map.on_floor(row, first, last, z)) {
        visit(row, first, last);
      }
      continue;
    }
    std::size_t count = row_columns(sweep, grid, row, runs);
    for (std::size_t i = 0; i < count; ++i) visit(row, runs[i].first, runs[i].last);
  }
}

// Lowers the stock under the sweep; removed is set when some cell is lowered by more than eps,
// as far as the cut goes (a tile past the bound stops it).
void cut(HeightMap& map, const DiscSweep& sweep, float eps, bool& removed) {
  const CellGrid& grid = map.grid();
  float level = as_height(sweep.level_z());
  for_each_run(map, sweep, level, [&](CellIndex row, CellIndex first, CellIndex last) {
    if (sweep.level()) {
      removed |= map.lower_run(row, first, last, level, eps);
    } else {
      double y = grid.centre_y(row);
      removed |= map.lower_each(
          row, first, last, level,
          [&](CellIndex column) { return as_height(sweep.lowest_z(grid.centre_x(column), y)); },
          eps);
    }
  });
}

// Where a straight move first meets material standing more than eps above its tool's bottom.
struct Contact {
  double when = std::numeric_limits<double>::infinity();
  double x = 0, y = 0, z = 0;
  double near = 0;  // from the tool's centre at that moment
  double cx = 0, cy = 0;  // the tool's centre then

  // Takes the other contact where it comes earlier, or at the same moment nearer the centre.
  void take_earlier(const Contact& other) {
    if (other.when > when) return;
    if (other.when < when || other.near < near) *this = other;
  }
};

Contact first_contact(const HeightMap& map, const Move& move, const DiscSweep& sweep,
                      float eps) {
  const CellGrid& grid = map.grid();
  Contact contact;
  double centre_x = move.from.x, centre_y = move.from.y, end_x = move.to.x, end_y = move.to.y;
  float floor = as_height(sweep.level_z());
  auto meet = [&](CellIndex row, CellIndex first, CellIndex last) {
    double y = grid.centre_y(row);
    map.visit_above(row, first, last, floor + eps, [&](CellIndex column, float height) {
      if (height <= floor + eps) return;
      double x = grid.centre_x(column);
      double when = 0, z = 0;
      if (!sweep.first_below(x, y, height - eps, when, z) || when > contact.when) return;
      // Of the cells met at one moment, the one nearest the tool's centre then.
      double cx = centre_x + (end_x - centre_x) * when, cy = centre_y + (end_y - centre_y) * when;
      contact.take_earlier({when, x, y, z, std::hypot(x - cx, y - cy), cx, cy});
    });
  };
  for_each_run(map, sweep, floor + eps, meet);
  return contact;
}

// The pocket's own moves cut past its outline: the cell cut furthest out.
void check_beyond(const HeightMap& map, const PocketIntent& pocket, double tolerance,
                  double least, float eps, std::vector<StockFinding>& findings) {
  const CellGrid& grid = map.grid();
  StockFinding found;
  found.kind = StockFindingKind::cut_beyond_outline;
  found.line = pocket.header_line;
  found.feature = pocket.feature;
  map.changed([&](CellIndex column, CellIndex row, float before, float now) {
    if (!(before - now > eps)) return;
    double x = grid.centre_x(column), y = grid.centre_y(row);
    double out = outline_distance(pocket, 0, x, y);
    if (out > tolerance && out > found.beyond) {
      found.beyond = out;
      found.x = x;
      found.y = y;
    }
  });
  if (found.beyond > 0 && found.beyond >= least) findings.push_back(found);
}

// The rectangle the sweeps below the surface have covered so far.
struct SweptBox {
  double low_x = std::numeric_limits<double>::infinity();
  double low_y = std::numeric_limits<double>::infinity();
  double high_x = -std::numeric_limits<double>::infinity();
  double high_y = -std::numeric_limits<double>::infinity();

  void take(const DiscSweep& sweep) {
    low_x = std::min(low_x, sweep.low_x());
    low_y = std::min(low_y, sweep.low_y());
    high_x = std::max(high_x, sweep.high_x());
    high_y = std::max(high_y, sweep.high_y());
  }
};

// The corners of the smallest rectangle at any of a few turns that holds the points.
RegionOutline turned_box(const std::vector<std::pair<double, double>>& points, double half_cell) {
  RegionOutline best;
  double least_area = std::numeric_limits<double>::infinity();
  constexpr int kTurns = 36;  // every 2.5 degrees of a quarter turn
  for (int t = 0; t < kTurns; ++t) {
    double a = std::numbers::pi / 2 * t / kTurns;
    double c = std::cos(a), s = std::sin(a);
    double lu = std::numeric_limits<double>::infinity(), hu = -lu, lv = lu, hv = -lu;
    for (const auto& [x, y] : points) {
      double u = x * c + y * s, v = -x * s + y * c;
      lu = std::min(lu, u);
      hu = std::max(hu, u);
      lv = std::min(lv, v);
      hv = std::max(hv, v);
    }
    lu -= half_cell;
    lv -= half_cell;
    hu += half_cell;
    hv += half_cell;
    double area = (hu - lu) * (hv - lv);
    if (!(area < least_area)) continue;
    least_area = area;
    double us[4] = {lu, hu, hu, lu}, vs[4] = {lv, lv, hv, hv};
    for (int k = 0; k < 4; ++k) {
      best.x[k] = us[k] * c - vs[k] * s;
      best.y[k] = us[k] * s + vs[k] * c;
    }
  }
  return best;
}

// The rectangle of cells a pocket's check looks at, each cell named by its place in it, row
// after row.
struct CheckArea {
  CellIndex c0 = 0, c1 = 0, r0 = 0, r1 = 0;
  std::size_t width = 0, height = 0;

  std::size_t cells() const { return width * height; }
  std::size_t at(CellIndex column, CellIndex row) const {
    return static_cast<std::size_t>(row - r0) * width + static_cast<std::size_t>(column - c0);
  }
  CellIndex column(std::size_t at) const { return c0 + static_cast<CellIndex>(at % width); }
  CellIndex row(std::size_t at) const { return r0 + static_cast<CellIndex>(at / width); }
};

// The cells under the pocket's outline, as far as the region cut so far reaches; false when there
// are none, or more than the map may hold.
bool check_area(const CellGrid& grid, const PocketIntent& pocket, const SweptBox& cut,
                double tool_radius, CheckArea& area) {
  double low_x, low_y, high_x, high_y;
  outline_box(pocket, low_x, low_y, high_x, high_y);
  // An outline reaches past the region cut so far by at most the region's own size and a tool:
  // a header whose numbers are far beyond the moves does not spread the check over nothing.
  if (!(cut.low_x <= cut.high_x)) return false;
  double reach = std::max(cut.high_x - cut.low_x, cut.high_y - cut.low_y) + 2 * tool_radius;
  low_x = std::max(low_x, cut.low_x - reach);
  low_y = std::max(low_y, cut.low_y - reach);
  high_x = std::min(high_x, cut.high_x + reach);
  high_y = std::min(high_y, cut.high_y + reach);
  if (!grid.columns_within(low_x, high_x, area.c0, area.c1) ||
      !grid.rows_within(low_y, high_y, area.r0, area.r1)) {
    return false;
  }
  area.width = static_cast<std::size_t>(area.c1 - area.c0 + 1);
  area.height = static_cast<std::size_t>(area.r1 - area.r0 + 1);
  // A check of more cells than the map may hold is not made.
  return static_cast<double>(area.width) * static_cast<double>(area.height) <=
         4.0 * kMostStockCells;
}

// 1 for each cell of the area inside the outline (shrunk by the tolerance) that stands more than
// the tolerance above the pocket's floor, 0 for the others.
std::vector<std::uint8_t> standing_cells(const HeightMap& map, const PocketIntent& pocket,
                                         const CheckArea& area, double tool_radius,
                                         double tolerance) {
  const CellGrid& grid = map.grid();
  float top = as_height(pocket.end_z + tolerance);
  std::vector<std::uint8_t> standing(area.cells(), 0);
  for (CellIndex row = area.r0; row <= area.r1; ++row) {
    double y = grid.centre_y(row);
    for (CellIndex column = area.c0; column <= area.c1; ++column) {
      if (map.height(column, row) > top &&
          outline_distance(pocket, tool_radius, grid.centre_x(column), y) < -tolerance) {
        standing[area.at(column, row)] = 1;
      }
    }
  }
  return standing;
}

// The cell of the area nearest the centre of a circular pocket; past the area's cells when
// there is none.
std::size_t centre_cell(const CellGrid& grid, const PocketIntent& pocket, const CheckArea& area) {
  std::size_t centre = std::numeric_limits<std::size_t>::max();
  if (pocket.shape != PocketShape::circle) return centre;
  CellIndex cc, cr, unused;
  if (grid.columns_within(pocket.centre_x - grid.cell / 2, pocket.centre_x + grid.cell / 2, cc,
                          unused) &&
      grid.rows_within(pocket.centre_y - grid.cell / 2, pocket.centre_y + grid.cell / 2, cr,
                       unused) &&
      cc >= area.c0 && cc <= area.c1 && cr >= area.r0 && cr <= area.r1) {
    centre = area.at(cc, cr);
  }
  return centre;
}

// A connected region of standing cells: its cells (by their place in the area), their sum of
// centres, the box of places that holds them and the highest of them.
struct Region {
  std::size_t cells = 0;
  double sum_x = 0, sum_y = 0;
  std::size_t low_c, high_c, low_r, high_r;
  float highest;
  bool holds_centre = false;
  std::vector<std::size_t> members;
};

// The region the standing cell start belongs to, its cells taken out of standing; cells that
// touch at a corner belong to one region.
Region take_region(const HeightMap& map, const CheckArea& area, std::size_t start,
                   std::size_t centre, std::vector<std::uint8_t>& standing,
                   std::vector<std::size_t>& stack) {
  const CellGrid& grid = map.grid();
  std::size_t width = area.width, height = area.height;
  Region region;
  region.low_c = region.high_c = start % width;
  region.low_r = region.high_r = start / width;
  region.highest = -std::numeric_limits<float>::infinity();
  standing[start] = 0;
  stack.assign(1, start);
  while (!stack.empty()) {
    std::size_t at = stack.back();
    stack.pop_back();
    region.members.push_back(at);
    std::size_t c = at % width, r = at / width;
    CellIndex column = area.column(at), row = area.row(at);
    ++region.cells;
    region.sum_x += grid.centre_x(column);
    region.sum_y += grid.centre_y(row);
    region.low_c = std::min(region.low_c, c);
    region.high_c = std::max(region.high_c, c);
    region.low_r = std::min(region.low_r, r);
    region.high_r = std::max(region.high_r, r);
    region.highest = std::max(region.highest, map.height(column, row));
    region.holds_centre |= at == centre;
    for (int dr = -1; dr <= 1; ++dr) {
      for (int dc = -1; dc <= 1; ++dc) {
        if ((dr == 0 && dc == 0) || (dr < 0 && r == 0) || (dc < 0 && c == 0) ||
            (dr > 0 && r + 1 == height) || (dc > 0 && c + 1 == width)) {
          continue;
        }
        std::size_t next = (r + static_cast<std::size_t>(dr + 1) - 1) * width +
                           (c + static_cast<std::size_t>(dc + 1) - 1);
        if (standing[next]) {
          standing[next] = 0;
          stack.push_back(next);
        }
      }
    }
  }
  return region;
}

// How far the region's innermost cell lies inside it, in cells (steps of 1 and of the diagonal),
// worked out on the region's own box with a border of cells outside it.
float deepest_inside(const Region& region, std::size_t width) {
  std::size_t bw = region.high_c - region.low_c + 3, bh = region.high_r - region.low_r + 3;
  constexpr float kFar = std::numeric_limits<float>::max();
  std::vector<float> inside(bw * bh, 0.0f);
  for (std::size_t at : region.members) {
    inside[(at / width - region.low_r + 1) * bw + (at % width - region.low_c + 1)] = kFar;
  }
  const float diagonal = std::numbers::sqrt2_v<float>;
  for (std::size_t r = 1; r + 1 < bh; ++r) {
    for (std::size_t c = 1; c + 1 < bw; ++c) {
      float& d = inside[r * bw + c];
      if (d == 0) continue;
      d = std::min({d, inside[(r - 1) * bw + c] + 1, inside[r * bw + c - 1] + 1,
                    inside[(r - 1) * bw + c - 1] + diagonal,
                    inside[(r - 1) * bw + c + 1] + diagonal});
    }
  }
  float deepest = 0;
  for (std::size_t r = bh - 2; r >= 1; --r) {
    for (std::size_t c = bw - 2; c >= 1; --c) {
      float& d = inside[r * bw + c];
      if (d != 0) {
        d = std::min({d, inside[(r + 1) * bw + c] + 1, inside[r * bw + c + 1] + 1,
                      inside[(r + 1) * bw + c + 1] + diagonal,
                      inside[(r + 1) * bw + c - 1] + diagonal});
        deepest = std::max(deepest, d);
      }
    }
  }
  return deepest;
}

// What a circular pocket's region is: a pin on its centre, a ring about it, or neither.
StandingShape circle_shape(const Region& region, const CheckArea& area, std::size_t centre) {
  if (region.holds_centre) return StandingShape::centre_pin;
  std::size_t cc = centre % area.width, cr = centre / area.width;
  bool around = centre < area.cells() && region.low_c < cc && cc < region.high_c &&
                region.low_r < cr && cr < region.high_r;
  return around ? StandingShape::ring : StandingShape::region;
}

// The finding of a region of standing material; false when it is narrower than least.
bool standing_finding(const HeightMap& map, const PocketIntent& pocket, const CheckArea& area,
                      const Region& region, std::size_t centre, double least,
                      StockFinding& found) {
  const CellGrid& grid = map.grid();
  found.kind = StockFindingKind::material_left_standing;
  found.line = pocket.header_line;
  found.feature = pocket.feature;
  found.x = region.sum_x / static_cast<double>(region.cells);
  found.y = region.sum_y / static_cast<double>(region.cells);
  found.across = static_cast<double>(std::max(region.high_c - region.low_c,
                                              region.high_r - region.low_r) + 1) * grid.cell;
  double area_size = static_cast<double>(region.cells) * grid.cell * grid.cell;
  found.width = std::max(1.0, 2.0 * deepest_inside(region, area.width) - 1.0) * grid.cell;
  found.height = region.highest - pocket.end_z;
  if (pocket.shape == PocketShape::circle) {
    found.shape = circle_shape(region, area, centre);
    if (found.shape == StandingShape::centre_pin) {
      found.first_circle = pocket.start_diameter == 0 ? pocket.mill_diameter + pocket.increment
                                                      : pocket.start_diameter;
      found.width = 2 * std::sqrt(area_size / std::numbers::pi);
    }
  }
  if (found.width < least) return false;
  std::vector<std::pair<double, double>> points;
  points.reserve(region.members.size());
  for (std::size_t at : region.members) {
    points.emplace_back(grid.centre_x(area.column(at)), grid.centre_y(area.row(at)));
  }
  found.outline = turned_box(points, grid.cell / 2);
  // Its length: the long side of that box (a ring's, its size across).
  const RegionOutline& o = found.outline;
  found.long_side = std::max({found.width, std::hypot(o.x[1] - o.x[0], o.y[1] - o.y[0]),
                              std::hypot(o.x[2] - o.x[1], o.y[2] - o.y[1])});
  if (found.shape == StandingShape::centre_pin) found.long_side = found.width;
  return true;
}

// Connected regions inside the outline (shrunk by the tolerance) that stand more than the
// tolerance above the pocket's floor, every one of them, the largest first; on a grown grid
// those narrower than least are left out.
void check_standing(const HeightMap& map, const PocketIntent& pocket, const SweptBox& cut,
                    double tool_radius, double tolerance, double least,
                    std::vector<StockFinding>& findings) {
  CheckArea area;
  if (!check_area(map.grid(), pocket, cut, tool_radius, area)) return;
  std::vector<std::uint8_t> standing = standing_cells(map, pocket, area, tool_radius, tolerance);
  std::size_t centre = centre_cell(map.grid(), pocket, area);
  std::vector<Region> regions;
  std::vector<std::size_t> stack;
  for (std::size_t start = 0; start < standing.size(); ++start) {
    if (standing[start]) regions.push_back(take_region(map, area, start, centre, standing, stack));
  }
  std::stable_sort(regions.begin(), regions.end(),
                   [](const Region& a, const Region& b) { return a.cells > b.cells; });
  for (const Region& region : regions) {
    StockFinding found;
    if (standing_finding(map, pocket, area, region, centre, least, found)) {
      findings.push_back(found);
    }
  }
}

// The finding of a rapid that meets material at the contact.
StockFinding rapid_finding(const StockMove& move, const Contact& contact) {
  return {.kind = StockFindingKind::rapid_through_material,
          .line = move.line,
          .x = contact.x,
          .y = contact.y,
          .z = contact.z,
          .end_x = move.to.x,
          .end_y = move.to.y,
          .from_x = move.from.x,
          .from_y = move.from.y,
          .from_z = move.from.z,
          .centre_x = contact.cx,
          .centre_y = contact.cy};
}

// How many tiles a sweep may reach at most, tiles of the given side: those along its path and
// across its width, and half as many again for a path across the grid's rows and columns.
double tiles_reached(const Move& piece, double radius, double tile) {
  double length = move_length(piece);
  if (!std::isfinite(length)) return std::numeric_limits<double>::infinity();
  return (length / tile + 2) * (2 * radius / tile + 2) * 1.5;
}

}  // namespace

struct StockSimulation::Swept : SweptBox {};

StockSimulation::~StockSimulation() = default;
StockSimulation::StockSimulation(StockSimulation&&) noexcept = default;

StockSimulation::StockSimulation(const StockSettings& settings, bool millimetres)
    : settings_(settings), swept_(std::make_unique<Swept>()) {
  radius_ = settings.tool_diameter / 2;
  tolerance_ = stock_tolerance(millimetres);
  // A move removes material where it lowers a cell by more than this.
  eps_ = static_cast<float>(tolerance_ / 25);
  // Chords of arcs outside the X-Y plane stand off their path by no more than this.
  chord_tolerance_ = std::min(tolerance_, settings.tool_diameter / 100);
  double cell = settings.cell ? *settings.cell : settings.tool_diameter / kCellsAcrossTool;
  result_.stock_top = settings.stock_top;
  result_.map = HeightMap(cell, as_height(settings.stock_top), settings.most_cells);
}

void StockSimulation::add(const StockFinding& found, const PocketIntent* pocket) {
  result_.findings.push_back(found);
  if (pocket &&
      (result_.pockets.empty() || result_.pockets.back().header_line != pocket->header_line)) {
    result_.pockets.push_back(*pocket);
  }
}

void StockSimulation::begin_pocket(const PocketIntent& pocket) {
  end_pocket();
  pocket_ = pocket;
  pocket_cut_ = false;
  if (std::isfinite(pocket.end_z) && (!result_.floor || pocket.end_z < *result_.floor)) {
    result_.floor = pocket.end_z;
  }
  result_.map.begin_watch();
}

void StockSimulation::end_pocket() {
  if (!pocket_) return;
  HeightMap& map = result_.map;
  std::vector<StockFinding> found;
  if (!map.empty()) {
    double least = least_reported();
    if (pocket_cut_) check_beyond(map, *pocket_, tolerance_, least, eps_, found);
    check_standing(map, *pocket_, *swept_, radius_, tolerance_, least, found);
  }
  for (const StockFinding& f : found) add(f, &*pocket_);
  map.end_watch();
  pocket_.reset();
}

void StockSimulation::refused_line() { close_run(); }

void StockSimulation::close_run() {
  if (run_.open && run_.pass_plane >= settings_.tool_diameter) {
    runs_.push_back({.kind = StockFindingKind::pass_removes_nothing,
                     .line = run_.first_line,
                     .last_line = run_.last_line,
                     .x = run_.x,
                     .y = run_.y,
                     .length = run_.length,
                     .minutes = run_.minutes});
  }
  run_ = AirRun{};
}

bool StockSimulation::within_bound(const Move& piece, const DiscSweep& sweep) {
  HeightMap& map = result_.map;
  // A sweep that would reach far more tiles than the bound holds goes to coarser cells at once
  // (a cell asked for far finer than the area allows, doubled as often as it takes); one that
  // meets the bound as it is cut is cut again on coarser cells, what it lowered before counted
  // as well. A sweep that no number of doublings brings within the bound (it reaches beyond
  // what a cell index holds) is not cut.
  constexpr int kMostDoublings = 2100;  // from the finest double to the widest
  double most = static_cast<double>(map.most_tiles());
  bool coarsened = false;
  for (int i = 0; i < kMostDoublings; ++i) {
    double tile = map.grid().cell * static_cast<double>(HeightMap::kTileSide);
    // No more tiles than its box holds: most sweeps are told by that at once.
    double box = ((sweep.high_x() - sweep.low_x()) / tile + 2) *
                 ((sweep.high_y() - sweep.low_y()) / tile + 2);
    if (box <= 4 * most || !(tiles_reached(piece, radius_, tile) > 4 * most)) break;
    map.coarsen();
    coarsened = true;
  }
  bool removed = false;
  // The sweep as it is on the cells it is cut on: once they double, it reaches further.
  std::optional<DiscSweep> grown;
  if (coarsened) grown.emplace(piece, reach());
  for (int i = 0; i < 64; ++i) {
    try {
      cut(map, grown ? *grown : sweep, eps_, removed);
      return removed;
    } catch (const HeightMap::Full&) {
      map.coarsen();
      grown.emplace(piece, reach());
    }
  }
  return removed;
}

double StockSimulation::reach() const {
  const HeightMap& map = result_.map;
  // A disc narrower than the cells may pass between their centres and cut none of them.
  return map.grown() ? std::max(radius_, map.grid().cell * std::numbers::sqrt2 / 2) : radius_;
}

void StockSimulation::move(const StockMove& move) {
  if (result_.map.empty() || !usable(move)) return;
  double top = settings_.stock_top;
  MoveCut moved{pieces_};
  make_cut(move, chord_tolerance_, top, moved);
  if (!moved.below) return;
  result_.below_top = true;
  if (pocket_) pocket_cut_ = true;
  if (move.motion == Motion::rapid) {
    rapid(move);
    return;
  }
  bool removed = false;
  for (const Move& piece : moved.sweeps) {
    if (!below_surface(piece, top)) continue;
    DiscSweep sweep(piece, reach());
    swept_->take(sweep);
    removed |= within_bound(piece, sweep);
  }
  // Only the part below the surface counts.
  count_feed(move, removed, moved.plane, moved.space);
}

void StockSimulation::rapid(const StockMove& move) {
  HeightMap& map = result_.map;
  DiscSweep sweep(move, reach());
  Contact contact = first_contact(map, move, sweep, eps_);
  bool met = std::isfinite(contact.when);
  if (met) {
    // A loop that runs the line again is counted on its finding.
    auto [it, first] = rapids_.try_emplace(move.line, result_.findings.size());
    if (first) {
      result_.findings.push_back(rapid_finding(move, contact));
    } else {
      ++result_.findings[it->second].count;
    }
  }
  // The rapid cuts what it meets, as the tool would if it survived; what stood in the pocket
  // before it is judged first, and a region it clears is reported as it stood.
  std::vector<StockFinding> before;
  if (met && pocket_) {
    check_standing(map, *pocket_, *swept_, radius_, tolerance_, least_reported(), before);
  }
  swept_->take(sweep);
  within_bound(move, sweep);
  if (!before.empty()) add_cleared(before);
}

void StockSimulation::add_cleared(const std::vector<StockFinding>& before) {
  const HeightMap& map = result_.map;
  float floor = as_height(pocket_->end_z + tolerance_);
  const CellGrid& grid = map.grid();
  for (const StockFinding& f : before) {
    CellIndex c = 0, r = 0, unused = 0;
    bool placed = grid.columns_within(f.x - grid.cell / 2, f.x + grid.cell / 2, c, unused) &&
                  grid.rows_within(f.y - grid.cell / 2, f.y + grid.cell / 2, r, unused);
    if (placed && !(map.height(c, r) > floor)) add(f, &*pocket_);
  }
}

void StockSimulation::count_feed(const StockMove& move, bool removed, double plane,
                                 double length) {
  double minutes = move.feed > 0 ? length / move.feed : 0;
  result_.cut_length += length;
  if (removed) {
    close_run();
    return;
  }
  result_.air_length += length;
  result_.air_minutes += minutes;
  if (!run_.open) {
    run_.open = true;
    run_.first_line = move.line;
    run_.x = move.from.x;
    run_.y = move.from.y;
  }
  run_.last_line = move.line;
  if (run_.to_depth) run_.pass_plane += plane;
  run_.to_depth |= plane == 0;
  run_.length += length;
  run_.minutes += minutes;
}

double StockSimulation::least_reported() const {
  const HeightMap& map = result_.map;
  return map.grown() ? 2 * map.grid().cell : 0;
}

StockResult StockSimulation::finish() {
  end_pocket();
  close_run();
  HeightMap& map = result_.map;
  // On a grown grid a pass may cut a sliver thinner than its cells: none is said to cut nothing.
  if (!map.grown()) {
    for (StockFinding& found : runs_) {
      found.share = result_.cut_length > 0 ? found.length / result_.cut_length : 0;
      result_.findings.push_back(found);
    }
  }
  runs_.clear();
  std::stable_sort(result_.findings.begin(), result_.findings.end(),
                   [](const StockFinding& a, const StockFinding& b) {
                     return a.line != b.line ? a.line < b.line : a.kind < b.kind;
                   });
  result_.least_reported = least_reported();
  result_.layout = map.layout();
  result_.removed_volume = map.removed_volume();
  result_.cell_updates = map.cell_updates();
  return std::move(result_);
}

StockResult simulate_stock(const StockJob& job, const StockSettings& settings) {
  StockSimulation simulation(settings, job.millimetres);
  std::size_t pocket = 0;
  bool open = false;
  auto pockets_at = [&](std::size_t i) {
    if (open && job.pockets[pocket - 1].end_move <= i) {
      simulation.end_pocket();
      open = false;
    }
    while (pocket < job.pockets.size() && job.pockets[pocket].first_move <= i) {
      const PocketIntent& p = job.pockets[pocket++];
      simulation.begin_pocket(p);
      open = true;
      if (p.end_move <= i) {
        simulation.end_pocket();
        open = false;
      }
    }
  };
  for (std::size_t i = 0; i < job.moves.size(); ++i) {
    pockets_at(i);
    simulation.move(job.moves[i]);
  }
  pockets_at(job.moves.size());
  return simulation.finish();
}

}  // namespace wux::readback
