// The stock as a height map: one Z per square cell on an unbounded grid, kept in tiles made where
// a cut first lowers a cell, within a bound past which every cell doubles; the lowering of a run
// of cells in one row, the cells a pocket's moves changed, and the volume removed.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace wux::readback {

// The most cells the tiles hold (32 MB of heights), those kept to compare a pocket with
// included; a larger swept area gets larger cells.
inline constexpr std::size_t kMostStockCells = std::size_t{1} << 23;

// A cell's column or row; 0 is the one at the grid's origin, and either side is reached.
using CellIndex = std::int64_t;

// The cells no further than this from the origin are modelled; a move beyond them is not cut.
inline constexpr CellIndex kFarthestCell = CellIndex{1} << 50;

// Where the grid's cells lie: cell (column, row) spans x0 + column * cell to one cell more.
struct CellGrid {
  double x0 = 0;
  double y0 = 0;
  double cell = 1;
  double per_cell = 1;  // 1 / cell

  double centre_x(CellIndex column) const {
    return x0 + (static_cast<double>(column) + 0.5) * cell;
  }
  double centre_y(CellIndex row) const { return y0 + (static_cast<double>(row) + 0.5) * cell; }

  // The first and last column (row) whose cell centres lie within low..high; false when none.
  bool columns_within(double low, double high, CellIndex& first, CellIndex& last) const {
    return cells_within(low, high, x0, first, last);
  }
  bool rows_within(double low, double high, CellIndex& first, CellIndex& last) const {
    return cells_within(low, high, y0, first, last);
  }

 private:
  // Rounded by conversion rather than by ceil and floor, which cost a call each on every row of
  // a sweep.
  bool cells_within(double low, double high, double origin, CellIndex& first,
                    CellIndex& last) const {
    double from = (low - origin) * per_cell - 0.5;
    double to = (high - origin) * per_cell - 0.5;
    constexpr double kFar = static_cast<double>(kFarthestCell);
    if (!(from <= to) || !(to >= -kFar) || !(from <= kFar)) return false;
    from = from < -kFar ? -kFar : from;
    to = to > kFar ? kFar : to;
    CellIndex f = static_cast<CellIndex>(from);
    if (static_cast<double>(f) < from) ++f;
    CellIndex l = static_cast<CellIndex>(to);
    if (static_cast<double>(l) > to) --l;
    if (f > l) return false;
    first = f;
    last = l;
    return true;
  }
};

// The rectangle of cells the tiles made cover, as a grid of its own from its lower left cell:
// what the picture draws and the summary counts.
struct GridLayout {
  double x0 = 0;             // left edge of the first column of cells
  double y0 = 0;             // lower edge of the first row
  double cell = 1;           // the side of one square cell
  std::size_t columns = 0;   // cells along X
  std::size_t rows = 0;      // cells along Y
  bool grown = false;        // the cell is larger than asked, to keep within the memory bound
  std::size_t tiles = 0;     // tiles made

  std::size_t cells() const { return columns * rows; }
  double centre_x(std::size_t column) const {
    return x0 + (static_cast<double>(column) + 0.5) * cell;
  }
  double centre_y(std::size_t row) const { return y0 + (static_cast<double>(row) + 0.5) * cell; }
};

class HeightMap {
 public:
  // Cells of a tile along each side, and its cells.
  static constexpr int kTileShift = 6;
  static constexpr CellIndex kTileSide = CellIndex{1} << kTileShift;
  static constexpr std::size_t kTileCells = std::size_t{1} << (2 * kTileShift);

  // No grid: nothing is cut.
  HeightMap() = default;
  // Stock whose top stands at top, in cells of the given side, within most cells of tiles. The
  // grid's cell centres lie a fifth of a cell off the multiples of the cell: the round numbers
  // of a file (its edges at whole multiples of the cell) then never fall on cell centres, which
  // would count a whole row of cells on every edge as cut.
  HeightMap(double cell, float top, std::size_t most_cells = kMostStockCells);

  bool empty() const { return !(grid_.cell > 0); }
  const CellGrid& grid() const { return grid_; }
  float top() const { return top_; }
  bool grown() const { return grown_; }
  std::size_t tiles() const { return tiles_.size(); }

  // The height of a cell.
  float height(CellIndex column, CellIndex row) const {
    const Tile* t = find(column >> kTileShift, row >> kTileShift);
    return t ? t->z[local(row) * kTileSide + local(column)] : top_;
  }

  // The rectangle the tiles cover, and the height of one of its cells.
  GridLayout layout() const;
  float at(std::size_t column, std::size_t row) const;

  // Lowers cells first..last of the row to z where they stand higher; true when one of them is
  // lowered by more than eps.
  bool lower_run(CellIndex row, CellIndex first, CellIndex last, float z, float eps);

  // Lowers each cell first..last of the row to z_at(column) where it stands higher; floor is
  // the lowest that z_at gives. True when one of them is lowered by more than eps.
  template <typename ZAt>
  bool lower_each(CellIndex row, CellIndex first, CellIndex last, float floor, ZAt&& z_at,
                  float eps);

  // Whether cells first..last of the row are known to stand at z or below, without reading
  // them: they lie on the floor a level pass left along the row.
  bool on_floor(CellIndex row, CellIndex first, CellIndex last, float z) const {
    const LongFloor& f = long_floor(row);
    return z >= f.z && first >= f.first && last <= f.last;
  }

  // Whether a cell of first..last of the row may stand higher than z: false means none does.
  bool may_stand_above(CellIndex row, CellIndex first, CellIndex last, float z) const;

  // Calls visit(column, height) for the cells first..last of the row that may stand above z
  // (every cell of a tile whose highest cell there does).
  template <typename Visit>
  void visit_above(CellIndex row, CellIndex first, CellIndex last, float z, Visit&& visit) const;

  // From begin_watch() on, each tile is kept as it was before its first change, until
  // end_watch(). changed() calls visit(column, row, before, now) for every cell of the tiles
  // changed since, row by row from the lowest, in the order of their columns.
  void begin_watch();
  template <typename Visit>
  void changed(Visit&& visit) const;
  void end_watch();

  // Thrown by a change that would need a tile past the bound: the change stops where it is,
  // with all it lowered so far kept, to be made again on coarser cells.
  struct Full {};

  // Tiles the bound holds; coarsen() doubles the cell, each new cell the mean of the four it
  // covers.
  std::size_t most_tiles() const { return most_cells_ / kTileCells; }
  void coarsen();

  // The volume the cuts have removed from the stock: the depth below the top of every cell
  // times its area.
  double removed_volume() const;

  // Cells changed so far, counted for the benchmark.
  std::uint64_t cell_updates() const { return updates_; }

 private:
  // For a row of a tile, a run of its cells none of which stands above one height: the floor
  // the last level pass left. A pass at that height or above within the run has nothing to cut.
  struct RowFloor {
    std::uint8_t first;
    std::uint8_t last;
    float z;
  };
  // The same along a whole row of the grid, across its tiles.
  struct LongFloor {
    CellIndex first;
    CellIndex last;
    float z;
  };
  // The rows of one row of tiles.
  struct Strip {
    std::array<LongFloor, kTileSide> floor;
  };
  struct Tile {
    std::array<float, kTileCells> z;
    std::array<float, kTileSide> bound;     // no cell of each of its rows stands higher
    std::array<RowFloor, kTileSide> floor;  // and each row's floor
    unsigned watch = 0;                     // the watch it was last kept for
  };
  struct Key {
    CellIndex column;
    CellIndex row;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const {
      std::uint64_t h = static_cast<std::uint64_t>(k.column) * 0x9E3779B97F4A7C15ULL ^
                        (static_cast<std::uint64_t>(k.row) + 0x632BE59BD9B4E019ULL) *
                            0xC2B2AE3D27D4EB4FULL;
      return static_cast<std::size_t>(h ^ (h >> 29));
    }
  };
  using Tiles = std::unordered_map<Key, std::unique_ptr<Tile>, KeyHash>;
  // The tiles looked up last, by a hash of their place: most lookups of a sweep's rows hit.
  struct CacheEntry {
    Key key{kFarthestCell, kFarthestCell};
    Tile* tile = nullptr;
  };
  static constexpr std::size_t kCacheEntries = 256;

  static CellIndex local(CellIndex index) { return index & (kTileSide - 1); }
  static std::size_t cache_slot(CellIndex column, CellIndex row) {
    return static_cast<std::size_t>((column * 31 + row) &
                                    static_cast<CellIndex>(kCacheEntries - 1));
  }
  Tile* find(CellIndex tile_column, CellIndex tile_row) const;
  const LongFloor& long_floor(CellIndex row) const {
    CellIndex tile_row = row >> kTileShift;
    if (tile_row != strip_row_) {
      auto it = strips_.find(tile_row);
      strip_row_ = tile_row;
      strip_ = it == strips_.end() ? nullptr : it->second.get();
    }
    return strip_ ? strip_->floor[static_cast<std::size_t>(local(row))] : top_floor_;
  }
  LongFloor& writable_floor(CellIndex row);
  // Lowers first..last of the row tile by tile, without the long floor.
  bool lower_tiles(CellIndex row, CellIndex first, CellIndex last, float z, float eps);
  // Calls lower(tile, in_row, base, begin, end) for each tile that first..last of the row
  // crosses where a cell may stand above z, made writable: begin..end the run's columns within
  // it, base its first column; true when one of the calls is.
  template <typename Lower>
  bool lower_by_tile(CellIndex row, CellIndex first, CellIndex last, float z, Lower&& lower);
  // The tile to change, made at the top if it is not yet, and kept as it was if a watch asks.
  Tile* writable(CellIndex tile_column, CellIndex tile_row);
  std::unique_ptr<Tile> fresh_tile() const;
  void extend(const Key& key);
  static void refresh_bound(Tile& t, CellIndex row);
  // The places of the tiles row by row, each row's by column: an order that does not depend on
  // the hash map's.
  static std::vector<Key> in_order(const Tiles& tiles);
  // The run first..last cut to z laid on a floor (a tile's row's or a whole row's): at the
  // floor's own height and touching it, it widens it; a deeper one starts a new floor; a
  // shallower one replaces the floor it covers whole.
  template <typename Floor>
  static void lay_floor(Floor& f, CellIndex first, CellIndex last, float z);
  // Whether cells first..last (of the tile's row, local) lie on its floor at z or below.
  static bool on_floor(const RowFloor& f, CellIndex first, CellIndex last, float z) {
    return z >= f.z && first >= f.first && last <= f.last;
  }
  // Lowers cells first..last of a tile's row (local) to z; true when one is lowered by more than
  // eps.
  bool lower_cells(float* cells, CellIndex first, CellIndex last, float z, float eps);
  // The tiles of from, coarsened into a map of tiles at twice the cell; before holds, for the
  // kept tiles, those of tiles when missing from from.
  Tiles coarsened(const Tiles& from, const Tiles* current) const;

  CellGrid grid_{0, 0, 0, 0};
  float top_ = 0;
  std::size_t most_cells_ = kMostStockCells;
  bool grown_ = false;
  Tiles tiles_;
  Key low_{0, 0}, high_{0, 0};  // the lowest and highest tile made, column and row apart
  Tiles saved_;          // while a watch lasts: each changed tile as it was (none: made since)
  unsigned watch_ = 0;   // the watch that lasts, 0 when none
  unsigned watches_ = 0; // watches begun
  mutable std::array<CacheEntry, kCacheEntries> cache_{};
  std::unordered_map<CellIndex, std::unique_ptr<Strip>> strips_;
  mutable CellIndex strip_row_ = kFarthestCell;  // the strip looked up last
  mutable const Strip* strip_ = nullptr;
  LongFloor top_floor_{-kFarthestCell, kFarthestCell, 0};  // a row no tile of which is made
  std::uint64_t updates_ = 0;
};

inline HeightMap::Tile* HeightMap::find(CellIndex tile_column, CellIndex tile_row) const {
  CacheEntry& entry = cache_[cache_slot(tile_column, tile_row)];
  if (entry.key.column == tile_column && entry.key.row == tile_row) return entry.tile;
  auto it = tiles_.find(Key{tile_column, tile_row});
  entry.key = {tile_column, tile_row};
  entry.tile = it == tiles_.end() ? nullptr : it->second.get();
  return entry.tile;
}

template <typename Floor>
void HeightMap::lay_floor(Floor& f, CellIndex first, CellIndex last, float z) {
  using Index = decltype(Floor::first);
  bool touching = first <= f.last + 1 && f.first <= last + 1;
  auto a = static_cast<Index>(first), b = static_cast<Index>(last);
  if (z == f.z && touching) {
    f.first = std::min(f.first, a);
    f.last = std::max(f.last, b);
  } else if (z < f.z || (first <= f.first && last >= f.last)) {
    f = {a, b, z};
  }
}

inline bool HeightMap::lower_cells(float* cells, CellIndex first, CellIndex last, float z,
                                   float eps) {
  // The vector loop of the simulation: every cell of the run lowered to one height. Most runs
  // beside a row's floor are a few cells long: those are lowered one by one.
  updates_ += static_cast<std::uint64_t>(last - first + 1);
  if (last - first < 8) {
    bool any = false;
    for (CellIndex column = first; column <= last; ++column) {
      float before = cells[column];
      any |= before - z > eps;
      cells[column] = before < z ? before : z;
    }
    return any;
  }
  int any = 0;
  for (CellIndex column = first; column <= last; ++column) {
    float before = cells[column];
    any |= before - z > eps;
    cells[column] = before < z ? before : z;
  }
  return any != 0;
}

inline HeightMap::LongFloor& HeightMap::writable_floor(CellIndex row) {
  CellIndex tile_row = row >> kTileShift;
  if (tile_row == strip_row_ && strip_) {
    return const_cast<Strip*>(strip_)->floor[static_cast<std::size_t>(local(row))];
  }
  auto [it, made] = strips_.try_emplace(tile_row, nullptr);
  if (made) {
    it->second = std::make_unique<Strip>();
    it->second->floor.fill(top_floor_);
  }
  strip_row_ = tile_row;
  strip_ = it->second.get();
  return it->second->floor[static_cast<std::size_t>(local(row))];
}

inline bool HeightMap::lower_run(CellIndex row, CellIndex first, CellIndex last, float z,
                                 float eps) {
  LongFloor& f = writable_floor(row);
  bool lowered = false;
  if (z >= f.z && first <= f.last + 1 && f.first <= last + 1) {
    // The run meets the row's floor, which lies at z or below: only the cells beside the floor
    // can stand higher.
    if (first < f.first) lowered |= lower_tiles(row, first, f.first - 1, z, eps);
    if (last > f.last) lowered |= lower_tiles(row, f.last + 1, last, z, eps);
  } else {
    lowered = lower_tiles(row, first, last, z, eps);
  }
  lay_floor(f, first, last, z);
  return lowered;
}

template <typename Lower>
bool HeightMap::lower_by_tile(CellIndex row, CellIndex first, CellIndex last, float z,
                              Lower&& lower) {
  bool lowered = false;
  CellIndex tile_row = row >> kTileShift, in_row = local(row);
  for (CellIndex tc = first >> kTileShift; tc <= last >> kTileShift; ++tc) {
    Tile* seen = find(tc, tile_row);
    if ((seen ? seen->bound[in_row] : top_) <= z) continue;
    CellIndex base = tc << kTileShift;
    CellIndex begin = std::max(first, base) - base;
    CellIndex end = std::min(last, base + kTileSide - 1) - base;
    if (seen && on_floor(seen->floor[in_row], begin, end, z)) continue;
    Tile* t = seen && (watch_ == 0 || seen->watch == watch_) ? seen : writable(tc, tile_row);
    lowered |= lower(*t, in_row, base, begin, end);
  }
  return lowered;
}

inline bool HeightMap::lower_tiles(CellIndex row, CellIndex first, CellIndex last, float z,
                                   float eps) {
  auto lower = [&](Tile& t, CellIndex in_row, CellIndex, CellIndex begin, CellIndex end) {
    bool lowered = false;
    RowFloor& f = t.floor[static_cast<std::size_t>(in_row)];
    float* cells = t.z.data() + in_row * kTileSide;
    if (z >= f.z && begin <= f.last + 1 && f.first <= end + 1) {
      // The run meets the row's floor, which lies at z or below: only the cells beside the
      // floor can stand higher.
      if (begin < f.first) lowered |= lower_cells(cells, begin, f.first - 1, z, eps);
      if (end > f.last) lowered |= lower_cells(cells, f.last + 1, end, z, eps);
    } else {
      lowered |= lower_cells(cells, begin, end, z, eps);
    }
    lay_floor(f, begin, end, z);
    // A row lowered whole stands at z, since some cell of it stood higher; one lowered in part
    // keeps its bound, which still holds.
    if (begin == 0 && end == kTileSide - 1) t.bound[static_cast<std::size_t>(in_row)] = z;
    return lowered;
  };
  return lower_by_tile(row, first, last, z, lower);
}

template <typename ZAt>
bool HeightMap::lower_each(CellIndex row, CellIndex first, CellIndex last, float floor,
                           ZAt&& z_at, float eps) {
  auto lower = [&](Tile& t, CellIndex in_row, CellIndex base, CellIndex begin, CellIndex end) {
    bool lowered = false;
    float* cells = t.z.data() + in_row * kTileSide;
    for (CellIndex column = begin; column <= end; ++column) {
      float z = z_at(base + column);
      if (cells[column] > z) {
        lowered |= cells[column] - z > eps;
        cells[column] = z;
        ++updates_;
      }
    }
    refresh_bound(t, in_row);
    return lowered;
  };
  return lower_by_tile(row, first, last, floor, lower);
}

template <typename Visit>
void HeightMap::visit_above(CellIndex row, CellIndex first, CellIndex last, float z,
                            Visit&& visit) const {
  CellIndex tile_row = row >> kTileShift, in_row = local(row);
  for (CellIndex tc = first >> kTileShift; tc <= last >> kTileShift; ++tc) {
    const Tile* t = find(tc, tile_row);
    if ((t ? t->bound[in_row] : top_) <= z) continue;
    CellIndex base = tc << kTileShift;
    CellIndex begin = std::max(first, base), end = std::min(last, base + kTileSide - 1);
    if (t && on_floor(t->floor[in_row], begin - base, end - base, z)) continue;
    for (CellIndex column = begin; column <= end; ++column) {
      visit(column, t ? t->z[static_cast<std::size_t>(in_row * kTileSide + column - base)] : top_);
    }
  }
}

template <typename Visit>
void HeightMap::changed(Visit&& visit) const {
  std::vector<Key> keys = in_order(saved_);
  for (std::size_t from = 0; from < keys.size();) {
    std::size_t to = from;
    while (to < keys.size() && keys[to].row == keys[from].row) ++to;
    for (CellIndex r = 0; r < kTileSide; ++r) {
      for (std::size_t k = from; k < to; ++k) {
        const Tile* before = saved_.at(keys[k]).get();
        const Tile* now = tiles_.at(keys[k]).get();
        CellIndex row = (keys[k].row << kTileShift) + r;
        for (CellIndex c = 0; c < kTileSide; ++c) {
          std::size_t at = static_cast<std::size_t>(r * kTileSide + c);
          visit((keys[k].column << kTileShift) + c, row, before ? before->z[at] : top_,
                now->z[at]);
        }
      }
    }
    from = to;
  }
}

}  // namespace wux::readback
