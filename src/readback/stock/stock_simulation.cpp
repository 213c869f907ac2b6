#include "readback/stock/stock_simulation.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <numbers>
#include <system_error>
#include <thread>

#include "readback/reading/move_geometry.h"
#include "readback/stock/disc_sweep.h"

namespace wux::readback {

namespace {

// The finest grid is a 40th of the tool's diameter.
constexpr double kCellsAcrossTool = 40;
// Regions of standing material reported one by one in each pocket; the rest are counted.
constexpr std::size_t kRegionsShown = 5;
// Heights beyond what a float holds are taken at its limit.
constexpr double kDeepest = 1e37;

struct ColumnRun {
  std::size_t first;
  std::size_t last;
};

bool known(const StockPoint& p) {
  return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

bool is_arc(const ToolMove& move) {
  return move.path == StockPath::clockwise || move.path == StockPath::counter_clockwise;
}

bool usable(const ToolMove& move) {
  if (!known(move.from) || !known(move.to)) return false;
  if (!is_arc(move)) return true;
  // The centre on the two axes of the arc's plane.
  bool x = std::isfinite(move.centre_x), y = std::isfinite(move.centre_y);
  bool z = std::isfinite(move.centre_z);
  return move.plane == Plane::xy ? x && y : move.plane == Plane::zx ? z && x : y && z;
}

// The move reaches below the stock's top.
bool below_surface(const ToolMove& move) { return std::min(move.from.z, move.to.z) < 0; }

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
  std::vector<ToolMove> sweeps;
  bool below = false;  // some sweep reaches below the stock's top
  double plane = 0;    // the distance moved below the surface, in the X-Y plane
  double space = 0;    // and in space, as the summary measures the whole move
};

// An arc in the XZ or YZ plane is cut as chords within tolerance of its path. An arc in the X-Y
// plane of several turns is cut as its deepest full turn and its last part: its full turns run
// over one circle, each deeper (or higher) than the one before, so the deepest leaves what they
// all leave. The lengths are those of the whole move, its turns included.
void make_cut(const ToolMove& move, double tolerance, MoveCut& out) {
  out.sweeps.clear();
  out.below = false;
  Move geometry = as_read(move);
  double length = move_length(geometry);
  if (is_arc(move) && move.plane != Plane::xy) {
    // The chords' shares below the surface, each counted for the turns it stands for, give the
    // share of the whole path (which moves at an even speed along its angle).
    double all = 0, below = 0, below_plane = 0;
    arc_chords(geometry, tolerance, [&](const Position& a, const Position& b, double times) {
      ToolMove piece = move;
      piece.path = StockPath::line;
      piece.plane = Plane::xy;
      piece.turns = 1;
      piece.from = {a.x, a.y, a.z};
      piece.to = {b.x, b.y, b.z};
      if (!known(piece.from) || !known(piece.to)) return;  // beyond what a double holds
      out.sweeps.push_back(piece);
      double plane = std::hypot(b.x - a.x, b.y - a.y);
      double chord = std::hypot(plane, b.z - a.z);
      double share = share_below(a.z, b.z);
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
  double share = share_below(move.from.z, move.to.z);
  out.below = share > 0;
  out.plane = plane * share;
  out.space = length * share;
  if (!is_arc(move) || move.turns <= 1) {
    out.sweeps.push_back(move);
    return;
  }
  int full = move.turns - 1;
  double whole = std::fabs(arc_sweep(geometry)) + 2 * std::numbers::pi * full;
  auto z_at = [&](double s) { return move.from.z + dz * s / whole; };
  double first = dz < 0 ? 2 * std::numbers::pi * (full - 1) : 0;
  ToolMove turn = move;
  turn.turns = 1;
  turn.from.z = z_at(first);
  turn.to = {move.from.x, move.from.y, z_at(first + 2 * std::numbers::pi)};
  ToolMove rest = move;
  rest.turns = 1;
  rest.from.z = z_at(2 * std::numbers::pi * full);
  out.sweeps.push_back(turn);
  out.sweeps.push_back(rest);
}

// The runs of columns the sweep covers in one row, in order and merged.
std::size_t row_columns(const DiscSweep& sweep, const GridLayout& grid, std::size_t row,
                        std::array<ColumnRun, 10>& runs) {
  SpanList spans;
  sweep.spans(grid.centre_y(row), spans);
  std::size_t count = 0;
  for (std::size_t i = 0; i < spans.count; ++i) {
    std::size_t first = 0, last = 0;
    if (grid.columns_within(spans.spans[i].low, spans.spans[i].high,
                     first, last)) {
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

// The rows begin..end - 1 of the grid: the band of it that one thread cuts.
struct Band {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Calls visit(row, first, last) for each run of cells the sweep covers in the band, but for the
// rows where every cell it could cover already lies on a floor at z or below.
template <typename Visit>
void for_each_run(const HeightMap& map, const Band& band, const DiscSweep& sweep, float z,
                  Visit&& visit) {
  const GridLayout& grid = map.layout();
  std::size_t first_row = 0, last_row = 0, first_column = 0, last_column = 0;
  if (!grid.rows_within(sweep.low_y(), sweep.high_y(), first_row, last_row) ||
      !grid.columns_within(sweep.low_x(), sweep.high_x(), first_column, last_column)) {
    return;
  }
  first_row = std::max(first_row, band.begin);
  if (last_row + 1 > band.end) last_row = band.end - 1;
  if (band.end == 0 || first_row > last_row) return;
  std::array<ColumnRun, 10> runs;
  for (std::size_t row = first_row; row <= last_row; ++row) {
    if (map.on_floor(row, first_column, last_column, z)) continue;
    if (sweep.straight()) {
      double low = 0, high = 0;
      std::size_t first = 0, last = 0;
      if (sweep.line_span(grid.centre_y(row), low, high) &&
          grid.columns_within(low, high, first, last)) {
        visit(row, first, last);
      }
      continue;
    }
    std::size_t count = row_columns(sweep, grid, row, runs);
    for (std::size_t i = 0; i < count; ++i) visit(row, runs[i].first, runs[i].last);
  }
}

// Lowers the stock under the sweep; true when some cell is lowered by more than eps.
bool cut(HeightMap& map, const Band& band, const DiscSweep& sweep, float eps) {
  const GridLayout& grid = map.layout();
  bool removed = false;
  float level = as_height(sweep.level_z());
  for_each_run(map, band, sweep, level, [&](std::size_t row, std::size_t first, std::size_t last) {
    if (sweep.level()) {
      removed |= map.lower_run(row, first, last, level, eps);
    } else {
      double y = grid.centre_y(row);
      removed |= map.lower_each(
          row, first, last, level,
          [&](std::size_t column) { return as_height(sweep.lowest_z(grid.centre_x(column), y)); },
          eps);
    }
  });
  return removed;
}

// Where a straight move first meets material standing more than eps above its tool's bottom.
struct Contact {
  double when = std::numeric_limits<double>::infinity();
  double x = 0, y = 0, z = 0;
  double near = 0;  // from the tool's centre at that moment

  // Takes the other contact where it comes earlier, or at the same moment nearer the centre:
  // the contact of two bands is the one of either's cells met first, as when they are one.
  void take_earlier(const Contact& other) {
    if (other.when > when) return;
    if (other.when < when || other.near < near) *this = other;
  }
};

Contact first_contact(const HeightMap& map, const Band& band, const ToolMove& move,
                      const DiscSweep& sweep, float eps) {
  const GridLayout& grid = map.layout();
  Contact contact;
  double centre_x = move.from.x, centre_y = move.from.y, end_x = move.to.x, end_y = move.to.y;
  float floor = as_height(sweep.level_z());
  auto meet = [&](std::size_t row, std::size_t first, std::size_t last) {
    if (!map.may_stand_above(row, first, last, floor + eps)) return;
    double y = grid.centre_y(row);
    const float* cells = map.row(row);
    for (std::size_t column = first; column <= last; ++column) {
      if (cells[column] <= floor + eps) continue;
      double x = grid.centre_x(column);
      double when = 0, z = 0;
      if (!sweep.first_below(x, y, cells[column] - eps, when, z) || when > contact.when) continue;
      // Of the cells met at one moment, the one nearest the tool's centre then.
      double cx = centre_x + (end_x - centre_x) * when, cy = centre_y + (end_y - centre_y) * when;
      contact.take_earlier({when, x, y, z, std::hypot(x - cx, y - cy)});
    }
  };
  for_each_run(map, band, sweep, floor + eps, meet);
  return contact;
}

// The cells of a rectangle of the grid, kept to compare with later.
struct Snapshot {
  std::size_t first_column = 0, last_column = 0, first_row = 0, last_row = 0;
  bool any = false;
  std::vector<float> z;
};

Snapshot take_snapshot(const HeightMap& map, double low_x, double low_y, double high_x,
                       double high_y) {
  const GridLayout& grid = map.layout();
  Snapshot s;
  s.any = grid.columns_within(low_x, high_x, s.first_column,
                       s.last_column) &&
          grid.rows_within(low_y, high_y, s.first_row, s.last_row);
  if (!s.any) return s;
  for (std::size_t row = s.first_row; row <= s.last_row; ++row) {
    const float* cells = map.row(row);
    s.z.insert(s.z.end(), cells + s.first_column, cells + s.last_column + 1);
  }
  return s;
}

// The pocket's own moves cut past its outline: the cell cut furthest out.
void check_beyond(const HeightMap& map, const Snapshot& before, const PocketIntent& pocket,
                  double tolerance, float eps, std::vector<StockFinding>& findings) {
  if (!before.any) return;
  const GridLayout& grid = map.layout();
  StockFinding found;
  found.kind = StockFindingKind::cut_beyond_outline;
  found.line = pocket.header_line;
  found.feature = pocket.feature;
  std::size_t at = 0;
  for (std::size_t row = before.first_row; row <= before.last_row; ++row) {
    const float* cells = map.row(row);
    double y = grid.centre_y(row);
    for (std::size_t column = before.first_column; column <= before.last_column; ++column, ++at) {
      if (!(before.z[at] - cells[column] > eps)) continue;
      double x = grid.centre_x(column);
      double out = outline_distance(pocket, 0, x, y);
      if (out > tolerance && out > found.beyond) {
        found.beyond = out;
        found.x = x;
        found.y = y;
      }
    }
  }
  if (found.beyond > 0) findings.push_back(found);
}

// Connected regions inside the outline (shrunk by the tolerance) that stand more than the
// tolerance above the pocket's floor.
void check_standing(const HeightMap& map, const PocketIntent& pocket, double tool_radius,
                    double tolerance, std::vector<StockFinding>& findings) {
  const GridLayout& grid = map.layout();
  double low_x, low_y, high_x, high_y;
  outline_box(pocket, low_x, low_y, high_x, high_y);
  std::size_t c0, c1, r0, r1;
  if (!grid.columns_within(low_x, high_x, c0, c1) ||
      !grid.rows_within(low_y, high_y, r0, r1)) {
    return;
  }
  std::size_t width = c1 - c0 + 1;
  std::size_t height = r1 - r0 + 1;
  float top = as_height(pocket.end_z + tolerance);
  // 1: standing and not yet in a region; 0 otherwise.
  std::vector<std::uint8_t> standing(width * height, 0);
  for (std::size_t row = r0; row <= r1; ++row) {
    const float* cells = map.row(row);
    double y = grid.centre_y(row);
    for (std::size_t column = c0; column <= c1; ++column) {
      if (cells[column] > top &&
          outline_distance(pocket, tool_radius, grid.centre_x(column), y) < -tolerance) {
        standing[(row - r0) * width + (column - c0)] = 1;
      }
    }
  }
  // The cell nearest the centre of a circular pocket.
  std::size_t centre = std::numeric_limits<std::size_t>::max();
  if (pocket.shape == PocketShape::circle) {
    std::size_t cc, cr, unused;
    if (grid.columns_within(pocket.centre_x - grid.cell / 2, pocket.centre_x + grid.cell / 2, cc, unused) &&
        grid.rows_within(pocket.centre_y - grid.cell / 2, pocket.centre_y + grid.cell / 2, cr, unused) &&
        cc >= c0 && cc <= c1 && cr >= r0 && cr <= r1) {
      centre = (cr - r0) * width + (cc - c0);
    }
  }
  struct Region {
    std::size_t cells = 0;
    double sum_x = 0, sum_y = 0;
    std::size_t low_c, high_c, low_r, high_r;
    float highest;
    bool holds_centre = false;
  };
  std::vector<Region> regions;
  std::vector<std::size_t> stack;
  for (std::size_t start = 0; start < standing.size(); ++start) {
    if (!standing[start]) continue;
    Region region;
    region.low_c = region.high_c = start % width;
    region.low_r = region.high_r = start / width;
    region.highest = -std::numeric_limits<float>::infinity();
    standing[start] = 0;
    stack.assign(1, start);
    while (!stack.empty()) {
      std::size_t at = stack.back();
      stack.pop_back();
      std::size_t c = at % width, r = at / width;
      ++region.cells;
      region.sum_x += grid.centre_x(c0 + c);
      region.sum_y += grid.centre_y(r0 + r);
      region.low_c = std::min(region.low_c, c);
      region.high_c = std::max(region.high_c, c);
      region.low_r = std::min(region.low_r, r);
      region.high_r = std::max(region.high_r, r);
      region.highest = std::max(region.highest, map.at(c0 + c, r0 + r));
      region.holds_centre |= at == centre;
      // Eight neighbours: cells that touch at a corner belong to one region.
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
    regions.push_back(region);
  }
  std::stable_sort(regions.begin(), regions.end(),
                   [](const Region& a, const Region& b) { return a.cells > b.cells; });
  for (std::size_t i = 0; i < regions.size() && i < kRegionsShown; ++i) {
    const Region& region = regions[i];
    StockFinding found;
    found.kind = StockFindingKind::material_left_standing;
    found.line = pocket.header_line;
    found.feature = pocket.feature;
    found.x = region.sum_x / static_cast<double>(region.cells);
    found.y = region.sum_y / static_cast<double>(region.cells);
    found.across = static_cast<double>(std::max(region.high_c - region.low_c,
                                                region.high_r - region.low_r) + 1) * grid.cell;
    found.height = region.highest - pocket.end_z;
    if (pocket.shape == PocketShape::circle) {
      std::size_t cc = centre % width, cr = centre / width;
      bool around = centre < standing.size() && region.low_c < cc && cc < region.high_c &&
                    region.low_r < cr && cr < region.high_r;
      if (region.holds_centre) {
        found.shape = StandingShape::centre_pin;
        found.first_circle = pocket.start_diameter == 0 ? pocket.mill_diameter + pocket.increment
                                                        : pocket.start_diameter;
      } else if (around) {
        found.shape = StandingShape::ring;
      }
    }
    if (i + 1 == kRegionsShown) found.others = regions.size() - kRegionsShown;
    findings.push_back(found);
  }
}

// A run of feed moves below the surface that removes nothing. It is a pass when it goes to a
// depth (a move along Z alone, which every depth pass begins with) and then moves the tool
// sideways by at least its diameter; a lone move across between two cuts is not.
struct AirRun {
  bool open = false;
  std::uint64_t first_line = 0, last_line = 0;
  double x = 0, y = 0;
  double length = 0, minutes = 0;
  bool to_depth = false;      // a move along Z alone has been made
  double pass_plane = 0;      // the distance moved sideways since
};

// What one band's cut of a move gives, and what the move is.
struct MoveOutcome {
  bool cuts = false;     // a usable move that reaches below the surface, on a grid of cells
  bool removed = false;  // a feed move: some cell of the band lowered by more than eps
  double plane = 0;      // as in MoveCut
  double space = 0;
};

// The moves one band cuts at a time: enough to keep the threads busy, and few enough that the
// outcomes take little memory.
constexpr std::size_t kMovesAtATime = std::size_t{1} << 16;
// Threads pay only on jobs of many moves over many rows: each band reads every move.
constexpr std::size_t kMostBands = 2;
constexpr std::size_t kFewestRowsABand = 64;
constexpr std::size_t kFewestMovesBanded = 4096;

// One band's cut of moves begin..end - 1 of the job, its outcomes one a move and the contacts of
// its rapids that meet material, in the order of the moves. Each band on a cache line of its own,
// and what it writes move by move on its own thread's stack: bands side by side in memory would
// take the line from one another on every move.
struct alignas(64) BandCut {
  Band band;
  std::vector<MoveOutcome> outcomes;
  std::vector<std::pair<std::size_t, Contact>> contacts;
  std::exception_ptr failed;

  void run(HeightMap& map, const StockJob& job, std::size_t begin, std::size_t end,
           double radius, double chord_tolerance, float eps) {
    outcomes.assign(end - begin, MoveOutcome{});
    contacts.clear();
    if (map.layout().cells() == 0) return;
    MoveCut moved;
    for (std::size_t i = begin; i < end; ++i) {
      const ToolMove& move = job.moves[i];
      if (!usable(move)) continue;
      make_cut(move, chord_tolerance, moved);
      if (!moved.below) continue;
      MoveOutcome& outcome = outcomes[i - begin];
      outcome.cuts = true;
      outcome.plane = moved.plane;
      outcome.space = moved.space;
      if (move.path == StockPath::rapid) {
        DiscSweep sweep(move, radius);
        Contact contact = first_contact(map, band, move, sweep, eps);
        if (std::isfinite(contact.when)) contacts.emplace_back(i, contact);
        // The rapid cuts what it meets, as the tool would if it survived.
        cut(map, band, sweep, eps);
        continue;
      }
      for (const ToolMove& piece : moved.sweeps) {
        if (below_surface(piece)) outcome.removed |= cut(map, band, DiscSweep(piece, radius), eps);
      }
    }
  }
};

}  // namespace

StockResult simulate_stock(const StockJob& job, const StockSettings& settings) {
  StockResult result;
  double radius = settings.tool_diameter / 2;
  double tolerance = stock_tolerance(job.millimetres);
  // A move removes material where it lowers a cell by more than this.
  float eps = static_cast<float>(tolerance / 25);

  // The cut region: every sweep below the surface and every pocket's outline; and each pocket's
  // own sweeps, to compare before and after it.
  constexpr double kNone = std::numeric_limits<double>::infinity();
  double low_x = kNone, low_y = kNone, high_x = -kNone, high_y = -kNone;
  auto include = [](double& lx, double& ly, double& hx, double& hy, double x0, double y0,
                    double x1, double y1) {
    lx = std::min(lx, x0);
    ly = std::min(ly, y0);
    hx = std::max(hx, x1);
    hy = std::max(hy, y1);
  };
  struct Box {
    double low_x = kNone, low_y = kNone, high_x = -kNone, high_y = -kNone;
  };
  std::vector<Box> pocket_boxes(job.pockets.size());
  std::size_t pocket = 0;
  // Chords of arcs outside the X-Y plane stand off their path by no more than this.
  double chord_tolerance = std::min(tolerance, settings.tool_diameter / 100);
  MoveCut moved;
  for (std::size_t i = 0; i < job.moves.size(); ++i) {
    const ToolMove& move = job.moves[i];
    if (!usable(move)) continue;
    make_cut(move, chord_tolerance, moved);
    while (pocket < job.pockets.size() && job.pockets[pocket].end_move <= i) ++pocket;
    bool in_pocket = pocket < job.pockets.size() && job.pockets[pocket].first_move <= i;
    for (const ToolMove& piece : moved.sweeps) {
      if (!below_surface(piece)) continue;
      DiscSweep sweep(piece, radius);
      include(low_x, low_y, high_x, high_y, sweep.low_x(), sweep.low_y(), sweep.high_x(),
              sweep.high_y());
      if (in_pocket) {
        Box& box = pocket_boxes[pocket];
        include(box.low_x, box.low_y, box.high_x, box.high_y, sweep.low_x(), sweep.low_y(),
                sweep.high_x(), sweep.high_y());
      }
    }
  }
  // An outline reaches past the cut region by at most the region's own size and a tool: a
  // header whose numbers are far beyond the moves does not spread the grid over nothing.
  double reach = std::max(high_x - low_x, high_y - low_y) + settings.tool_diameter;
  double cut_low_x = low_x - reach, cut_low_y = low_y - reach;
  double cut_high_x = high_x + reach, cut_high_y = high_y + reach;
  for (const PocketIntent& p : job.pockets) {
    if (!(cut_low_x <= cut_high_x)) break;
    double x0, y0, x1, y1;
    outline_box(p, x0, y0, x1, y1);
    x0 = std::max(x0, cut_low_x);
    y0 = std::max(y0, cut_low_y);
    x1 = std::min(x1, cut_high_x);
    y1 = std::min(y1, cut_high_y);
    if (x0 <= x1 && y0 <= y1) include(low_x, low_y, high_x, high_y, x0, y0, x1, y1);
  }
  double cell = settings.cell ? *settings.cell : settings.tool_diameter / kCellsAcrossTool;
  if (low_x <= high_x) {
    double margin = radius + 2 * cell;
    result.layout = choose_layout(low_x - margin, low_y - margin, high_x + margin,
                                  high_y + margin, cell, settings.most_cells);
  }
  result.map = HeightMap(result.layout);
  HeightMap& map = result.map;

  // The rows in bands, each cut on a thread of its own, every band taking every move in order;
  // their outcomes, combined move by move, are those of the whole grid in one.
  std::size_t rows = map.layout().rows;
  std::size_t bands = settings.bands;
  if (bands == 0) {
    bands = rows >= kMostBands * kFewestRowsABand && job.moves.size() >= kFewestMovesBanded
                ? std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, kMostBands)
                : 1;
  }
  std::vector<BandCut> cutters(bands);
  for (std::size_t b = 0; b < bands; ++b) {
    cutters[b].band = {rows * b / bands, rows * (b + 1) / bands};
  }
  std::vector<std::size_t> next_contact(bands);

  AirRun run;
  std::vector<StockFinding> runs;
  auto close_run = [&]() {
    if (run.open && run.pass_plane >= settings.tool_diameter) {
      StockFinding found;
      found.kind = StockFindingKind::pass_removes_nothing;
      found.line = run.first_line;
      found.last_line = run.last_line;
      found.x = run.x;
      found.y = run.y;
      found.length = run.length;
      found.minutes = run.minutes;
      runs.push_back(found);
    }
    run = AirRun{};
  };
  Snapshot before;
  pocket = 0;
  for (std::size_t begin = 0; begin <= job.moves.size();) {
    // A pocket ends before move begin, or begins with it.
    while (pocket < job.pockets.size() && job.pockets[pocket].end_move <= begin) {
      const PocketIntent& p = job.pockets[pocket];
      if (p.first_move < p.end_move) {
        check_beyond(map, before, p, tolerance, eps, result.findings);
      }
      before = Snapshot{};
      ++pocket;
    }
    if (begin == job.moves.size()) break;
    // The moves up to where the pocket begins or ends, where the map is looked at.
    std::size_t end = std::min(job.moves.size(), begin + kMovesAtATime);
    if (pocket < job.pockets.size()) {
      const PocketIntent& p = job.pockets[pocket];
      if (p.first_move == begin) {
        const Box& box = pocket_boxes[pocket];
        before = take_snapshot(map, box.low_x, box.low_y, box.high_x, box.high_y);
      } else if (p.first_move > begin) {
        end = std::min(end, p.first_move);
      }
      end = std::min(end, p.end_move);
    }
    auto cut_band = [&](BandCut& c) {
      try {
        c.run(map, job, begin, end, radius, chord_tolerance, eps);
      } catch (...) {
        c.failed = std::current_exception();
      }
    };
    std::vector<std::thread> threads;
    threads.reserve(bands - 1);
    for (std::size_t b = 1; b < bands; ++b) {
      try {
        threads.emplace_back(cut_band, std::ref(cutters[b]));
      } catch (const std::system_error&) {
        cut_band(cutters[b]);  // no thread to be had: the band is cut here, to the same result
      }
    }
    cut_band(cutters[0]);
    for (std::thread& t : threads) t.join();
    for (BandCut& c : cutters) {
      if (c.failed) std::rethrow_exception(c.failed);
    }
    std::fill(next_contact.begin(), next_contact.end(), 0);

    for (std::size_t i = begin; i < end; ++i) {
      const MoveOutcome& outcome = cutters[0].outcomes[i - begin];
      if (!outcome.cuts) continue;
      const ToolMove& move = job.moves[i];
      if (move.path == StockPath::rapid) {
        Contact contact;
        for (std::size_t b = 0; b < bands; ++b) {
          const auto& contacts = cutters[b].contacts;
          if (next_contact[b] < contacts.size() && contacts[next_contact[b]].first == i) {
            contact.take_earlier(contacts[next_contact[b]++].second);
          }
        }
        if (std::isfinite(contact.when)) {
          result.findings.push_back({.kind = StockFindingKind::rapid_through_material,
                                     .line = move.line,
                                     .x = contact.x,
                                     .y = contact.y,
                                     .z = contact.z});
        }
        continue;
      }
      // Only the part below the surface counts.
      double plane = outcome.plane, length = outcome.space;
      double minutes = move.feed > 0 ? length / move.feed : 0;
      result.cut_length += length;
      bool removed = false;
      for (const BandCut& c : cutters) removed |= c.outcomes[i - begin].removed;
      if (removed) {
        close_run();
        continue;
      }
      result.air_length += length;
      result.air_minutes += minutes;
      if (!run.open) {
        run.open = true;
        run.first_line = move.line;
        run.x = move.from.x;
        run.y = move.from.y;
      }
      run.last_line = move.line;
      if (run.to_depth) run.pass_plane += plane;
      run.to_depth |= plane == 0;
      run.length += length;
      run.minutes += minutes;
    }
    begin = end;
  }
  close_run();
  for (StockFinding& found : runs) {
    found.share = result.cut_length > 0 ? found.length / result.cut_length : 0;
    result.findings.push_back(found);
  }
  for (const PocketIntent& p : job.pockets) {
    if (map.layout().cells() > 0) check_standing(map, p, radius, tolerance, result.findings);
  }
  std::stable_sort(result.findings.begin(), result.findings.end(),
                   [](const StockFinding& a, const StockFinding& b) {
                     return a.line != b.line ? a.line < b.line : a.kind < b.kind;
                   });
  result.removed_volume = map.removed_volume();
  result.cell_updates = map.cell_updates();
  return result;
}

}  // namespace wux::readback
