// The floats that number text is checked on against the reference: the edges of the range and
// of every rounding (powers of ten, halves of the last kept digit, and their neighbours), and
// bit patterns drawn evenly from the whole range.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <string_view>
#include <vector>

namespace wux_test {

// The pictures in use: with plain_number, the four forms that reach the G-code file and the
// screen.
inline constexpr std::string_view kPictures[] = {"#.###", "##.###", "#.#"};

inline bool is_finite_pattern(std::uint32_t bits) { return (bits >> 23 & 0xff) != 0xff; }

// A float and its two neighbours, with both signs.
inline void add_with_neighbours(std::vector<float>& values, float value) {
  if (!std::isfinite(value)) return;
  for (const float v : {std::nextafter(value, -INFINITY), value, std::nextafter(value, INFINITY)}) {
    if (!std::isfinite(v)) continue;
    values.push_back(v);
    values.push_back(-v);
  }
}

inline std::vector<float> edge_floats() {
  std::vector<float> values;
  for (const std::uint32_t bits : {0x00000000u, 0x00000001u, 0x00000002u, 0x007fffffu, 0x00800000u,
                                   0x00800001u, 0x7f7fffffu, 0x7f7ffffeu, 0x3f800000u}) {
    add_with_neighbours(values, std::bit_cast<float>(bits));
  }
  // Powers of ten, and the halves that decide the rounding of the last digit a form keeps:
  // 0.0005 through "#.###", 9.9995 carrying, 1.0000005 and 9.9999995 at seven digits.
  for (int x = -46; x <= 39; ++x) {
    const long double ten = std::pow(10.0L, x);
    for (const long double scale : {1.0L, 0.5L, 0.05L, 0.0005L, 1.0000005L, 9.9999995L, 9.9995L,
                                    9.95L, 1.5L, 2.5L, 1.25L, 1.0625L, 123456.75L}) {
      add_with_neighbours(values, static_cast<float>(ten * scale));
    }
  }
  // Every thousandth up to 100 and the halves between them, as coordinates are typed.
  for (int n = 0; n <= 200000; n += 37) {
    add_with_neighbours(values, static_cast<float>(n / 2000.0L));
  }
  // Whole numbers about 2^24, where the line count leaves the exact floats.
  for (std::uint32_t n = (1u << 24) - 3; n <= (1u << 24) + 3; ++n) {
    add_with_neighbours(values, static_cast<float>(n));
  }
  return values;
}

// `count` finite floats whose bit patterns are spread evenly over all 2^32, each at a random
// offset within its stretch.
inline std::vector<float> sampled_floats(std::uint32_t count, std::uint32_t seed) {
  std::mt19937 random(seed);
  const std::uint64_t stretch = (std::uint64_t{1} << 32) / count;
  std::uniform_int_distribution<std::uint64_t> offset(0, stretch - 1);
  std::vector<float> values;
  for (std::uint64_t start = 0; start + stretch <= (std::uint64_t{1} << 32); start += stretch) {
    const auto bits = static_cast<std::uint32_t>(start + offset(random));
    if (is_finite_pattern(bits)) values.push_back(std::bit_cast<float>(bits));
  }
  return values;
}

}  // namespace wux_test
