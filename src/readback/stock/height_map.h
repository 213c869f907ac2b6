// The stock as a height map: one Z per square cell, the stock's top at Z 0, over a grid that
// spans the cut region plus a margin. The grid's cell size and its bound in memory, the lowering
// of a run of cells in one row, and the volume the cuts have removed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wux::readback {

// The most cells a height map holds (32 MB of heights); a larger region gets larger cells.
inline constexpr std::size_t kMostStockCells = std::size_t{1} << 23;

// Where the grid lies and how fine it is.
struct GridLayout {
  double x0 = 0;             // left edge of the first column of cells
  double y0 = 0;             // lower edge of the first row
  double cell = 1;           // the side of one square cell
  std::size_t columns = 0;   // cells along X
  std::size_t rows = 0;      // cells along Y
  bool grown = false;        // the cell is larger than asked, to keep within kMostStockCells
  double per_cell = 1;       // 1 / cell

  std::size_t cells() const { return columns * rows; }
  double centre_x(std::size_t column) const { return x0 + (static_cast<double>(column) + 0.5) * cell; }
  double centre_y(std::size_t row) const { return y0 + (static_cast<double>(row) + 0.5) * cell; }

  // The first and last column (row) whose cell centres lie within low..high; false when none.
  bool columns_within(double low, double high, std::size_t& first, std::size_t& last) const {
    return cells_within(low, high, x0, columns, first, last);
  }
  bool rows_within(double low, double high, std::size_t& first, std::size_t& last) const {
    return cells_within(low, high, y0, rows, first, last);
  }

 private:
  // The first and last of count cells from origin whose centres lie within low..high. (Rounded
  // by conversion rather than by ceil and floor, which cost a call each on every row of a sweep.)
  bool cells_within(double low, double high, double origin, std::size_t count, std::size_t& first,
                    std::size_t& last) const {
    double from = (low - origin) * per_cell - 0.5;
    double to = (high - origin) * per_cell - 0.5;
    double top = static_cast<double>(count) - 1;
    if (count == 0 || !(from <= to) || !(to >= 0) || !(from <= top)) return false;
    std::size_t f = 0;
    if (from > 0) {
      f = static_cast<std::size_t>(from);
      if (static_cast<double>(f) < from) ++f;
    }
    std::size_t l = to >= top ? count - 1 : static_cast<std::size_t>(to);
    if (f > l) return false;
    first = f;
    last = l;
    return true;
  }
};

// A grid over the rectangle low..high with cells of the given size, grown as far as needed to
// keep within most cells. An empty or non-finite rectangle gives a grid of no cells.
GridLayout choose_layout(double low_x, double low_y, double high_x, double high_y, double cell,
                         std::size_t most = kMostStockCells);

class HeightMap {
  // For each row, a run of its cells none of which stands above one height: the floor the last
  // level pass left. A pass at that height or above within the run has nothing to cut there.
  struct RowFloor {
    std::size_t first;
    std::size_t last;
    float z;
  };

 public:
  explicit HeightMap(const GridLayout& layout);

  const GridLayout& layout() const { return layout_; }
  float at(std::size_t column, std::size_t row) const { return z_[row * layout_.columns + column]; }
  const float* row(std::size_t row) const { return z_.data() + row * layout_.columns; }

  // Lowers cells first..last of the row to z where they stand higher; true when one of them is
  // lowered by more than eps.
  bool lower_run(std::size_t row, std::size_t first, std::size_t last, float z, float eps);

  // Lowers each cell first..last of the row to z_at(column) where it stands higher; floor is
  // the lowest that z_at gives. True when one of them is lowered by more than eps.
  template <typename ZAt>
  bool lower_each(std::size_t row, std::size_t first, std::size_t last, float floor, ZAt&& z_at,
                  float eps);

  // Whether cells first..last of the row are known to stand at z or below, without reading
  // them: they lie on the floor a level pass left.
  bool on_floor(std::size_t row, std::size_t first, std::size_t last, float z) const {
    const RowFloor& f = floor_[row];
    return first >= f.first && last <= f.last && z >= f.z;
  }

  // Whether a cell of first..last of the row may stand higher than z: false means none does.
  bool may_stand_above(std::size_t row, std::size_t first, std::size_t last, float z) const;

  // The volume the cuts have removed from the stock: the depth below Z 0 of every cell times
  // its area.
  double removed_volume() const;

  // Cells changed so far, counted for the benchmark.
  std::uint64_t cell_updates() const;

 private:
  std::size_t block_of(std::size_t column) const { return column / kBlock; }
  void refresh_bound(std::size_t row, std::size_t block);
  bool lower_blocks(std::size_t row, std::size_t first, std::size_t last, float z, float eps);

  // Cells of a row are grouped in blocks; for each block the map keeps a height that no cell of
  // it exceeds, so a pass over cells already cut skips the block without reading them.
  static constexpr std::size_t kBlock = 64;

  void lay_floor(std::size_t row, std::size_t first, std::size_t last, float z);

  GridLayout layout_;
  std::vector<float> z_;
  std::vector<float> bound_;
  std::vector<RowFloor> floor_;
  std::size_t blocks_per_row_ = 0;
  // Counted for each row, so that bands of rows may be cut at once, each on a thread of its own.
  std::vector<std::uint64_t> updates_;
};

template <typename ZAt>
bool HeightMap::lower_each(std::size_t row, std::size_t first, std::size_t last, float floor,
                           ZAt&& z_at, float eps) {
  bool lowered = false;
  if (on_floor(row, first, last, floor)) return false;
  float* cells = z_.data() + row * layout_.columns;
  std::uint64_t updates = 0;
  for (std::size_t block = block_of(first); block <= block_of(last); ++block) {
    float& bound = bound_[row * blocks_per_row_ + block];
    if (bound <= floor) continue;
    std::size_t begin = block * kBlock > first ? block * kBlock : first;
    std::size_t end = (block + 1) * kBlock - 1 < last ? (block + 1) * kBlock - 1 : last;
    for (std::size_t column = begin; column <= end; ++column) {
      float z = z_at(column);
      if (cells[column] > z) {
        lowered |= cells[column] - z > eps;
        cells[column] = z;
        ++updates;
      }
    }
    refresh_bound(row, block);
  }
  updates_[row] += updates;
  return lowered;
}

}  // namespace wux::readback
