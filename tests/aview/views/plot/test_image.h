// A white picture of its own pixels for the rasterizer's tests, and how far two pixels differ.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "aview/views/plot/raster.h"

namespace aview::plot {

struct image {
  std::vector<uint32_t> px;
  canvas c;
  image(int w, int h) : px(static_cast<std::size_t>(w * h), 0xFFFFFF), c{px.data(), w, h, w} {}
  uint32_t at(int x, int y) const { return px[static_cast<std::size_t>(y * c.width + x)]; }
};

// The largest difference of one colour channel, of 255.
inline int channel_difference(uint32_t a, uint32_t b) {
  int worst = 0;
  for (int shift = 0; shift <= 16; shift += 8)
    worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                     static_cast<int>((b >> shift) & 0xFF)));
  return worst;
}

}  // namespace aview::plot
