// The stock simulation on moves and pockets made from the input: lines, arcs and rapids about a
// small table, a tool, a cell size, and pockets over runs of the moves. Whatever they are, the
// volume removed is never negative and never more than the grid's box down to the deepest move,
// each standing region lies inside its pocket's outline, each cut past the outline lies as far
// out as it says, each rapid meets the material within the tool's reach of its path, and no cut
// past an outline nor a rapid's meeting place lies outside the cells the tool swept; the tiles
// hold no more than their bound.
// Input: byte 0 the tool, byte 1 the cell, byte 2 the pockets (two at most, 10 bytes each), then
// 7 bytes per move (its kind byte giving the path, the plane and the turns).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "readback/reading/move_geometry.h"
#include "readback/stock/pocket_intent.h"
#include "readback/stock/stock_simulation.h"

namespace {

using namespace wux_fuzz;
using namespace wux::readback;

struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool more(std::size_t n) const { return at + n <= size; }
  std::uint8_t next() { return at < size ? data[at++] : 0; }
  // A coordinate of the table, -4 to 4 in steps of 1/32.
  double place() { return static_cast<std::int8_t>(next()) / 32.0; }
};

double from_path(const StockMove& m, double x, double y) {
  double dx = m.to.x - m.from.x, dy = m.to.y - m.from.y;
  double length2 = dx * dx + dy * dy;
  double t = length2 == 0 ? 0 : std::clamp(((x - m.from.x) * dx + (y - m.from.y) * dy) / length2, 0.0, 1.0);
  return std::hypot(x - m.from.x - t * dx, y - m.from.y - t * dy);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in{data, size};
  StockSettings settings;
  settings.tool_diameter = 0.02 + in.next() / 255.0;
  std::uint8_t cell = in.next();
  if (cell > 0) settings.cell = settings.tool_diameter * cell / 64.0;
  settings.most_cells = std::size_t{1} << 16;  // small grids: many inputs a second
  StockJob job;
  job.millimetres = false;
  std::size_t pockets = in.next() % 3;
  for (std::size_t i = 0; i < pockets && in.more(10); ++i) {
    PocketIntent p;
    std::uint8_t kind = in.next();
    p.shape = kind & 1 ? PocketShape::rectangle : PocketShape::circle;
    p.header_line = 1 + i;
    p.centre_x = p.corner_x[0] = in.place();
    p.centre_y = p.corner_y[0] = in.place();
    p.corner_x[1] = in.place();
    p.corner_y[1] = in.place();
    p.end_diameter = in.next() / 32.0;
    p.start_diameter = (kind >> 1 & 1) ? 0 : in.next() / 64.0;
    p.end_z = -in.next() / 128.0;
    p.increment = in.next() / 64.0;
    p.mill_diameter = settings.tool_diameter;
    p.first_move = in.next();
    p.end_move = p.first_move + in.next();
    job.pockets.push_back(p);
  }
  Position at{0, 0, 0.1};
  double deepest = 0;
  while (in.more(7) && job.moves.size() < 200) {
    StockMove m;
    std::uint8_t kind = in.next();
    m.motion = static_cast<Motion>(kind % 4);
    m.from = at;
    m.to = {in.place(), in.place(), static_cast<std::int8_t>(in.next()) / 128.0};
    m.centre_x = at.x + in.place();
    m.centre_y = at.y + in.place();
    // The plane and the turns from the kind's high bits; now and then a million turns.
    m.plane = static_cast<Plane>((kind >> 2) % 3);
    m.turns = kind >> 4 == 15 ? 1000000 : 1 + (kind >> 4) % 4;
    m.centre_z = at.z + (m.centre_y - at.y) / 4;
    m.feed = in.next() / 16.0;
    m.line = 20 + job.moves.size();
    job.moves.push_back(m);
    deepest = std::min(deepest, m.to.z);
    if (is_arc(m) && m.plane != Plane::xy) {
      // Its circle reaches below its ends by at most its radius.
      deepest = std::min(deepest, m.centre_z - std::max(start_radius(m), end_radius(m)));
    }
    at = m.to;
  }
  // The pockets' runs of moves in order and apart, as the comments of a file give them.
  std::size_t floor = 0;
  for (PocketIntent& p : job.pockets) {
    p.first_move = std::clamp(p.first_move, floor, job.moves.size());
    p.end_move = std::clamp(p.end_move, p.first_move, job.moves.size());
    floor = p.end_move;
  }

  StockResult result = simulate_stock(job, settings);
  const GridLayout& grid = result.layout;
  const HeightMap& map = result.map;
  // Whether the cell holding the point, or one beside it, was swept: its tile made and the cell
  // below the top. (A place found on finer cells than the grid grew to later may lie in a
  // coarser cell whose centre the sweep missed, but not further off.)
  auto swept = [&](double x, double y) {
    const CellGrid& g = map.grid();
    CellIndex c0 = 0, c1 = 0, r0 = 0, r1 = 0;
    if (!g.columns_within(x - 1.5 * g.cell, x + 1.5 * g.cell, c0, c1) ||
        !g.rows_within(y - 1.5 * g.cell, y + 1.5 * g.cell, r0, r1)) {
      return false;
    }
    for (CellIndex r = r0; r <= r1; ++r) {
      for (CellIndex c = c0; c <= c1; ++c) {
        if (map.height(c, r) < map.top()) return true;
      }
    }
    return false;
  };
  double box = static_cast<double>(grid.columns) * static_cast<double>(grid.rows) * grid.cell *
               grid.cell * -deepest;
  check(result.removed_volume >= 0, "volume removed is negative", std::to_string(result.removed_volume));
  check(result.removed_volume <= box * (1 + 1e-6) + 1e-12, "volume removed is more than the box",
        std::to_string(result.removed_volume) + " > " + std::to_string(box));
  check(grid.tiles * HeightMap::kTileCells <= settings.most_cells, "tiles beyond their bound");
  double radius = settings.tool_diameter / 2;
  for (const StockFinding& f : result.findings) {
    std::string where = std::to_string(f.x) + ", " + std::to_string(f.y);
    const PocketIntent* pocket = nullptr;
    for (const PocketIntent& p : job.pockets)
      if (p.header_line == f.line) pocket = &p;
    switch (f.kind) {
      case StockFindingKind::material_left_standing:
        check(pocket != nullptr, "standing material of no pocket");
        check(outline_distance(*pocket, radius, f.x, f.y) <= 1e-9,
              "standing material outside its pocket", where);
        check(f.height > 0.001 && f.across > 0, "standing material of no size", where);
        break;
      case StockFindingKind::cut_beyond_outline:
        check(pocket != nullptr, "a cut past the outline of no pocket");
        check(f.beyond > 0.001, "a cut past the outline by no more than the tolerance", where);
        check(std::fabs(outline_distance(*pocket, 0, f.x, f.y) - f.beyond) < 1e-9,
              "a cut past the outline placed elsewhere", where);
        check(swept(f.x, f.y), "a cut past the outline where the tool never cut", where);
        break;
      case StockFindingKind::rapid_through_material: {
        check(f.line >= 20 && f.line < 20 + job.moves.size(), "a rapid of no move");
        const StockMove& m = job.moves[f.line - 20];
        check(m.motion == Motion::rapid, "a rapid finding on a feed move");
        check(from_path(m, f.x, f.y) <= radius + grid.cell, "a rapid meets material out of reach",
              where);
        check(swept(f.x, f.y), "a rapid meets material where it never cut", where);
        check(f.count >= 1, "a rapid met no times");
        break;
      }
      case StockFindingKind::pass_removes_nothing:
        check(f.length >= 0 && f.share >= 0 && f.share <= 1 + 1e-9 && f.last_line >= f.line,
              "a pass of no sense");
        break;
    }
  }
  return 0;
}
