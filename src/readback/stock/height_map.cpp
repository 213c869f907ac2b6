/*
 * Makes the stock's tiles on demand, keeps earlier copies while a watch lasts, and doubles the
 * cell when the memory bound is reached. A cut that needs a new tile or a kept copy goes through
 * writable(), which throws Full when there is no room; coarsen() then makes larger cells for the
 * cut to be repeated on. Places without a tile stand at the top. Row bounds and floors may be
 * looser than the real heights but must not lie below them, since cuts skip cells on their word.
 */
#include "readback/stock/height_map.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace wux::readback {

// A cell side that is zero, negative or not finite leaves grid_.cell at 0, so empty() holds. The
// bound is raised to at least one tile.
HeightMap::HeightMap(double cell, float top, std::size_t most_cells)
    : top_(top), most_cells_(std::max(most_cells, kTileCells)) {
  top_floor_.z = top;
  if (!std::isfinite(cell) || !(cell > 0)) return;
  grid_.cell = cell;
  grid_.per_cell = 1 / cell;
  // The tiles' edges half a tile off the origin: a file centred on zero lies mid-tile.
  double half_tile = static_cast<double>(kTileSide / 2) * cell;
  // With a cell of 1 this gives -31.8, so column 31 spans -0.8 to 0.2 and holds the origin in the
  // middle of tile 0.
  grid_.x0 = cell / 5 - half_tile;
  grid_.y0 = cell / 5 - half_tile;
}

std::unique_ptr<HeightMap::Tile> HeightMap::fresh_tile() const {
  auto t = std::make_unique<Tile>();
  t->z.fill(top_);
  t->bound.fill(top_);
  t->floor.fill(RowFloor{0, static_cast<std::uint8_t>(kTileSide - 1), top_});
  return t;
}

HeightMap::Tile* HeightMap::writable(CellIndex tile_column, CellIndex tile_row) {
  Tile* t = find(tile_column, tile_row);
  bool keep = watch_ != 0 && (!t || t->watch != watch_);
  // Checked before anything changes, so a throw leaves tiles, copies and cache agreeing. The
  // default bound of 8388608 cells holds 2048 tiles of 4096, kept copies included.
  if ((!t || keep) && (tiles_.size() + saved_.size() + 1) * kTileCells > most_cells_) throw Full{};
  if (!t) {
    std::unique_ptr<Tile> made = fresh_tile();
    t = made.get();
    tiles_.emplace(Key{tile_column, tile_row}, std::move(made));
    // find() has just cached null for this place; left there, later lookups would not see the new
    // tile.
    cache_[cache_slot(tile_column, tile_row)] = {{tile_column, tile_row}, t};
    extend(Key{tile_column, tile_row});
    if (watch_ != 0) {
      saved_.emplace(Key{tile_column, tile_row}, nullptr);
      t->watch = watch_;
    }
    return t;
  }
  if (keep) {
    // The copy must be taken before the caller lowers the tile; the stamp then stops a second copy
    // in this watch.
    saved_.emplace(Key{tile_column, tile_row}, std::make_unique<Tile>(*t));
    t->watch = watch_;
  }
  return t;
}

void HeightMap::refresh_bound(Tile& t, CellIndex row) {
  const float* cells = t.z.data() + row * kTileSide;
  float high = cells[0];
  for (CellIndex i = 1; i < kTileSide; ++i) high = cells[i] > high ? cells[i] : high;
  t.bound[static_cast<std::size_t>(row)] = high;
}

// True is only a maybe: a row's bound can stay above its cells after a partial cut. The checks go
// from cheap to dear and read no cell.
bool HeightMap::may_stand_above(CellIndex row, CellIndex first, CellIndex last, float z) const {
  if (on_floor(row, first, last, z)) return false;
  CellIndex tile_row = row >> kTileShift, in_row = local(row);
  for (CellIndex tc = first >> kTileShift; tc <= last >> kTileShift; ++tc) {
    const Tile* t = find(tc, tile_row);
    if (!t) {
      if (top_ > z) return true;
      continue;
    }
    if (!(t->bound[in_row] > z)) continue;
    CellIndex base = tc << kTileShift;
    // For the run -10..5, tile -1 has base -64 and gives 54..63, and tile 0 gives 0..5.
    CellIndex begin = std::max(first, base) - base;
    CellIndex end = std::min(last, base + kTileSide - 1) - base;
    if (!on_floor(t->floor[static_cast<std::size_t>(in_row)], begin, end, z)) return true;
  }
  return false;
}

void HeightMap::begin_watch() {
  saved_.clear();
  // A new number outdates the stamps of all tiles at once, without visiting them.
  watch_ = ++watches_;
  if (watch_ == 0) watch_ = ++watches_;  // past the wrap, 0 still means none
}

void HeightMap::end_watch() {
  saved_.clear();
  watch_ = 0;
}

GridLayout HeightMap::layout() const {
  GridLayout out;
  out.cell = grid_.cell;
  out.grown = grown_;
  out.tiles = tiles_.size();
  // With no tile made, low_ and high_ would still describe one tile at the origin.
  if (tiles_.empty()) return out;
  out.x0 = grid_.x0 + static_cast<double>(low_.column * kTileSide) * grid_.cell;
  out.y0 = grid_.y0 + static_cast<double>(low_.row * kTileSide) * grid_.cell;
  out.columns = static_cast<std::size_t>((high_.column - low_.column + 1) * kTileSide);
  out.rows = static_cast<std::size_t>((high_.row - low_.row + 1) * kTileSide);
  return out;
}

float HeightMap::at(std::size_t column, std::size_t row) const {
  return height(low_.column * kTileSide + static_cast<CellIndex>(column),
                low_.row * kTileSide + static_cast<CellIndex>(row));
}

void HeightMap::extend(const Key& key) {
  // Runs after the tile is inserted, so a size of 1 means the first one; it replaces the initial
  // 0, 0, which would otherwise stretch the rectangle to the origin.
  if (tiles_.size() == 1) low_ = high_ = key;
  low_ = {std::min(low_.column, key.column), std::min(low_.row, key.row)};
  high_ = {std::max(high_.column, key.column), std::max(high_.row, key.row)};
}

std::vector<HeightMap::Key> HeightMap::in_order(const Tiles& tiles) {
  std::vector<Key> keys;
  keys.reserve(tiles.size());
  for (const auto& kept : tiles) keys.push_back(kept.first);
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
  return keys;
}

HeightMap::Tiles HeightMap::coarsened(const Tiles& from, const Tiles* current) const {
  Tiles out;
  // The tiles in a fixed order, so that the means are summed alike on every run.
  std::vector<Key> keys = in_order(from);
  constexpr CellIndex kHalf = kTileSide / 2;
  for (const Key& key : keys) {
    // The shift rounds down on both sides of zero: columns -2 and -1 go to -1, 4 and 5 to 2. The
    // low bit picks the half, so cell 10 of tile 5 lands in cell 32 + 5 = 37 of tile 2.
    Key to{key.column >> 1, key.row >> 1};
    auto [it, made] = out.try_emplace(to, nullptr);
    if (made) {
      it->second = fresh_tile();
      // Where a kept tile stood beside ones that were not changed, those quarters come from the
      // tiles as they are.
      for (CellIndex q = 0; current && q < 4; ++q) {
        Key quarter{to.column * 2 + (q & 1), to.row * 2 + (q >> 1)};
        if (from.count(quarter) || !current->count(quarter)) continue;
        const Tile& t = *current->at(quarter);
        for (CellIndex r = 0; r < kTileSide; r += 2) {
          for (CellIndex c = 0; c < kTileSide; c += 2) {
            std::size_t a = static_cast<std::size_t>(r * kTileSide + c);
            float mean = (t.z[a] + t.z[a + 1] + t.z[a + kTileSide] + t.z[a + kTileSide + 1]) / 4;
            it->second->z[static_cast<std::size_t>(((quarter.row & 1) * kHalf + r / 2) * kTileSide +
                                                   (quarter.column & 1) * kHalf + c / 2)] = mean;
          }
        }
      }
    }
    const Tile* t = from.at(key).get();
    if (!t) continue;  // made since the watch began: it was the top
    Tile& into = *it->second;
    for (CellIndex r = 0; r < kTileSide; r += 2) {
      for (CellIndex c = 0; c < kTileSide; c += 2) {
        std::size_t a = static_cast<std::size_t>(r * kTileSide + c);
        float mean = (t->z[a] + t->z[a + 1] + t->z[a + kTileSide] + t->z[a + kTileSide + 1]) / 4;
        into.z[static_cast<std::size_t>(((key.row & 1) * kHalf + r / 2) * kTileSide +
                                        (key.column & 1) * kHalf + c / 2)] = mean;
      }
    }
  }
  // The means were written straight into z, so bounds and floors are rebuilt here; a whole row at
  // its own highest cell is a floor that holds.
  for (auto& [key, tile] : out) {
    for (CellIndex r = 0; r < kTileSide; ++r) {
      refresh_bound(*tile, r);
      std::size_t at = static_cast<std::size_t>(r);
      tile->floor[at] = {0, static_cast<std::uint8_t>(kTileSide - 1), tile->bound[at]};
    }
  }
  return out;
}

// Each mean keeps the volume of its four cells, up to rounding. Tiles far apart do not merge, so
// one call need not lower the tile count.
void HeightMap::coarsen() {
  if (empty()) return;
  // The saved tiles go first and read tiles_ at the old cell size, so neither map may be replaced
  // until both results exist.
  Tiles saved = coarsened(saved_, &tiles_);
  Tiles tiles = coarsened(tiles_, nullptr);
  if (watch_ != 0) {
    // A tile made since the watch began may share its coarse tile with kept ones: the quarters
    // made since stood at the top before.
    for (auto& [key, tile] : saved) {
      // Every saved place also has a tile, so at() finds its coarse one; the stamp marks it as
      // already kept.
      tiles.at(key)->watch = watch_;
    }
  }
  tiles_ = std::move(tiles);
  saved_ = std::move(saved);
  low_ = {low_.column >> 1, low_.row >> 1};
  high_ = {high_.column >> 1, high_.row >> 1};
  // The cached pointers lead to tiles just freed.
  cache_.fill(CacheEntry{});
  // What the rows' floors held is not known of the coarser cells: each row lies below the top.
  strips_.clear();
  strip_row_ = kFarthestCell;
  strip_ = nullptr;
  // The origin stays: new cell 0 covers old cells 0 and 1 and starts at the same edge.
  grid_.cell *= 2;
  grid_.per_cell = 1 / grid_.cell;
  grown_ = true;
}

// Unmade tiles add nothing. One tile cut 2 deep throughout with a cell of 0.5 gives 2 * 4096 *
// 0.25 = 2048.
double HeightMap::removed_volume() const {
  double depth = 0;
  for (const auto& [key, tile] : tiles_) {
    double in_tile = 0;
    for (float z : tile->z) in_tile += static_cast<double>(top_) - z;
    depth += in_tile;
  }
  return depth * grid_.cell * grid_.cell;
}

}  // namespace wux::readback
