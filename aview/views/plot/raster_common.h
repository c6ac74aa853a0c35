// What the rasterizer's two files share: pixel bounds clamped before the int conversion, and
// the marks of the blocks a shape touched.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "aview/views/plot/raster.h"

namespace aview::plot {

// floor / ceil of v as an int, clamped in floating point to [lo, hi] first: a shape far off
// the canvas (or NaN) must not reach an int conversion out of range.
inline int floor_in(double v, int lo, int hi) {
  if (!(v > lo)) return lo;
  if (!(v < hi)) return hi;
  return static_cast<int>(std::floor(v));
}
inline int ceil_in(double v, int lo, int hi) {
  if (!(v > lo)) return lo;
  if (!(v < hi)) return hi;
  return static_cast<int>(std::ceil(v));
}

inline void rasterizer::touch(int y, int x0, int x1) {
  uint64_t* row = &dirty_[static_cast<std::size_t>(y) * words_];
  for (int b = x0 / static_cast<int>(block); b <= x1 / static_cast<int>(block); ++b)
    row[b / 64] |= uint64_t{1} << (b % 64);
  y_lo_ = std::min(y_lo_, y), y_hi_ = std::max(y_hi_, y);
}

}  // namespace aview::plot
