#include "readback/stock/height_map.h"

#include <algorithm>
#include <cmath>

namespace wux::readback {

GridLayout choose_layout(double low_x, double low_y, double high_x, double high_y, double cell,
                         std::size_t most) {
  GridLayout layout;
  double width = high_x - low_x;
  double height = high_y - low_y;
  if (!std::isfinite(width) || !std::isfinite(height) || !(width >= 0) || !(height >= 0) ||
      !std::isfinite(cell) || !(cell > 0) || most == 0) {
    return layout;
  }
  layout.cell = cell;
  // Counted in double first: a tiny cell over a wide region must not overflow the count.
  auto count = [&](double span) { return std::max(1.0, std::ceil(span / layout.cell)); };
  while ((count(width) + 1) * (count(height) + 1) > static_cast<double>(most)) {
    double ratio = std::sqrt((count(width) + 1) * (count(height) + 1) / static_cast<double>(most));
    layout.cell *= std::max(ratio, 1.0) * 1.0001;
    layout.grown = true;
  }
  layout.per_cell = 1 / layout.cell;
  layout.columns = static_cast<std::size_t>(count(width)) + 1;
  layout.rows = static_cast<std::size_t>(count(height)) + 1;
  // The grid is centred on the region, but for a fifth of a cell: the round numbers of a file
  // (its edges at whole multiples of the cell) then never fall on cell centres, which would count
  // a whole row of cells on every edge as cut.
  layout.x0 = low_x - (static_cast<double>(layout.columns) * layout.cell - width) / 2 +
              layout.cell / 5;
  layout.y0 = low_y - (static_cast<double>(layout.rows) * layout.cell - height) / 2 +
              layout.cell / 5;
  return layout;
}

HeightMap::HeightMap(const GridLayout& layout)
    : layout_(layout),
      z_(layout.cells(), 0.0f),
      blocks_per_row_((layout.columns + kBlock - 1) / kBlock) {
  bound_.assign(blocks_per_row_ * layout.rows, 0.0f);
  updates_.assign(layout.rows, 0);
  // The untouched stock: every row flat at the top.
  floor_.assign(layout.rows, RowFloor{0, layout.columns == 0 ? 0 : layout.columns - 1, 0.0f});
}

void HeightMap::lay_floor(std::size_t row, std::size_t first, std::size_t last, float z) {
  RowFloor& f = floor_[row];
  bool touching = first <= f.last + 1 && f.first <= last + 1;
  if (z == f.z && touching) {
    f.first = std::min(f.first, first);
    f.last = std::max(f.last, last);
  } else if (z < f.z || (first <= f.first && last >= f.last)) {
    // A deeper pass starts a new floor; a shallower one replaces the floor it covers whole.
    f = {first, last, z};
  }
}

namespace {

// The vector loop of the simulation: every cell of a run of one row lowered to one height.
bool lower_cells(float* cells, std::size_t count, float z, float eps) {
  int lowered = 0;
  for (std::size_t i = 0; i < count; ++i) {
    float before = cells[i];
    lowered |= before - z > eps;
    cells[i] = before < z ? before : z;
  }
  return lowered != 0;
}

float highest(const float* cells, std::size_t count) {
  float high = cells[0];
  for (std::size_t i = 1; i < count; ++i) high = cells[i] > high ? cells[i] : high;
  return high;
}

}  // namespace

void HeightMap::refresh_bound(std::size_t row, std::size_t block) {
  std::size_t begin = block * kBlock;
  std::size_t count = std::min(kBlock, layout_.columns - begin);
  bound_[row * blocks_per_row_ + block] = highest(z_.data() + row * layout_.columns + begin, count);
}

bool HeightMap::lower_run(std::size_t row, std::size_t first, std::size_t last, float z,
                          float eps) {
  const RowFloor f = floor_[row];
  if (z >= f.z && first <= f.last + 1 && f.first <= last + 1) {
    // The run meets the row's floor, which lies at z or below: only the cells beside the floor
    // can stand higher.
    bool lowered = false;
    if (first < f.first) lowered |= lower_blocks(row, first, f.first - 1, z, eps);
    if (last > f.last) lowered |= lower_blocks(row, f.last + 1, last, z, eps);
    lay_floor(row, first, last, z);
    return lowered;
  }
  bool lowered = lower_blocks(row, first, last, z, eps);
  lay_floor(row, first, last, z);
  return lowered;
}

bool HeightMap::lower_blocks(std::size_t row, std::size_t first, std::size_t last, float z,
                             float eps) {
  bool lowered = false;
  float* cells = z_.data() + row * layout_.columns;
  float* bounds = bound_.data() + row * blocks_per_row_;
  std::size_t last_block = block_of(last);
  for (std::size_t block = block_of(first); block <= last_block;) {
    if (bounds[block] <= z) {
      ++block;
      continue;
    }
    // The blocks from here that may stand above z, lowered in one loop.
    std::size_t from = block;
    while (block <= last_block && !(bounds[block] <= z)) ++block;
    std::size_t begin = std::max(from * kBlock, first);
    std::size_t end = std::min(block * kBlock - 1, last);
    lowered |= lower_cells(cells + begin, end - begin + 1, z, eps);
    updates_[row] += end - begin + 1;
    // A block lowered whole stands at z or below; one lowered in part, the first or the last,
    // keeps its bound, which still holds.
    std::size_t whole_from = begin == from * kBlock ? from : from + 1;
    bool last_whole = end + 1 == block * kBlock || end + 1 == layout_.columns;
    std::size_t whole_to = last_whole ? block : block - 1;
    for (std::size_t whole = whole_from; whole < whole_to; ++whole) bounds[whole] = z;
  }
  return lowered;
}

bool HeightMap::may_stand_above(std::size_t row, std::size_t first, std::size_t last,
                                float z) const {
  if (on_floor(row, first, last, z)) return false;
  for (std::size_t block = block_of(first); block <= block_of(last); ++block) {
    if (bound_[row * blocks_per_row_ + block] > z) return true;
  }
  return false;
}

std::uint64_t HeightMap::cell_updates() const {
  std::uint64_t all = 0;
  for (std::uint64_t in_row : updates_) all += in_row;
  return all;
}

double HeightMap::removed_volume() const {
  double depth = 0;
  for (std::size_t row = 0; row < layout_.rows; ++row) {
    double in_row = 0;
    const float* cells = z_.data() + row * layout_.columns;
    for (std::size_t column = 0; column < layout_.columns; ++column) in_row -= cells[column];
    depth += in_row;
  }
  return depth * layout_.cell * layout_.cell;
}

}  // namespace wux::readback
