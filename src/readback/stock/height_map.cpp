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
  while (count(width) * count(height) > static_cast<double>(most)) {
    double ratio = std::sqrt(count(width) * count(height) / static_cast<double>(most));
    layout.cell *= std::max(ratio, 1.0) * 1.0001;
    layout.grown = true;
  }
  layout.columns = static_cast<std::size_t>(count(width));
  layout.rows = static_cast<std::size_t>(count(height));
  // The grid is centred on the region.
  layout.x0 = low_x - (static_cast<double>(layout.columns) * layout.cell - width) / 2;
  layout.y0 = low_y - (static_cast<double>(layout.rows) * layout.cell - height) / 2;
  return layout;
}

bool cells_within(double low, double high, double origin, double cell, std::size_t count,
                  std::size_t& first, std::size_t& last) {
  if (count == 0 || !(low <= high)) return false;
  double from = std::ceil((low - origin) / cell - 0.5);
  double to = std::floor((high - origin) / cell - 0.5);
  if (from < 0) from = 0;
  if (to > static_cast<double>(count - 1)) to = static_cast<double>(count - 1);
  if (!(from <= to)) return false;
  first = static_cast<std::size_t>(from);
  last = static_cast<std::size_t>(to);
  return true;
}

HeightMap::HeightMap(const GridLayout& layout)
    : layout_(layout),
      z_(layout.cells(), 0.0f),
      blocks_per_row_((layout.columns + kBlock - 1) / kBlock) {
  bound_.assign(blocks_per_row_ * layout.rows, 0.0f);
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
  bool lowered = false;
  float* cells = z_.data() + row * layout_.columns;
  for (std::size_t block = block_of(first); block <= block_of(last); ++block) {
    float& bound = bound_[row * blocks_per_row_ + block];
    if (bound <= z) continue;
    std::size_t begin = std::max(block * kBlock, first);
    std::size_t end = std::min((block + 1) * kBlock - 1, last);
    lowered |= lower_cells(cells + begin, end - begin + 1, z, eps);
    updates_ += end - begin + 1;
    if (begin == block * kBlock && (end + 1 == (block + 1) * kBlock || end + 1 == layout_.columns)) {
      bound = z;  // the whole block now stands at z or below
    } else {
      refresh_bound(row, block);
    }
  }
  return lowered;
}

bool HeightMap::may_stand_above(std::size_t row, std::size_t first, std::size_t last,
                                float z) const {
  for (std::size_t block = block_of(first); block <= block_of(last); ++block) {
    if (bound_[row * blocks_per_row_ + block] > z) return true;
  }
  return false;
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
