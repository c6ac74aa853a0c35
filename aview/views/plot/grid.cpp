/*
 * Draws the plot's grid, frame and ticks as one-pixel fills through a renderer, and fills or
 * blends rectangles directly into a canvas of 32-bit pixels. Positions from the view mapping are
 * rounded and clamped to pixels by to_pixel, and the pixel edges of the plot area bound every grid
 * line and tick.
 */
#include "aview/views/plot/grid.h"

#include <algorithm>
#include <cmath>

namespace aview::plot {
namespace {

struct edges {
  int left, top, right, bottom;
};

edges edges_of(const view_mapping& map) {
  const auto& a = map.area;
  return {to_pixel(a.left), to_pixel(a.top), to_pixel(a.right), to_pixel(a.bottom)};
}

}  // namespace

int to_pixel(double p) {
  // 2^24 = 16777216 pixels is far past any canvas and well inside int, so huge or infinite
  // positions stay off-screen without overflowing.
  constexpr double reach = 1 << 24;  // beyond any canvas, well inside int
  // The comparisons are negated so that NaN fails both and maps to -2^24.
  if (!(p > -reach)) return -static_cast<int>(reach);
  if (!(p < reach)) return static_cast<int>(reach);
  return static_cast<int>(std::lround(p));
}

void fill(canvas& cv, int x0, int y0, int x1, int y1, uint32_t colour) {
  // The rectangle is clipped to the canvas; an empty or inverted one draws nothing.
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, cv.width), y1 = std::min(y1, cv.height);
  if (x0 >= x1 || y0 >= y1) return;
  for (int y = y0; y < y1; ++y) {
    // Rows are stride pixels apart, which may be more than the width.
    uint32_t* row = cv.pixels + static_cast<std::ptrdiff_t>(y) * cv.stride;
    std::fill(row + x0, row + x1, colour);
  }
}

void blend_fill(canvas& cv, int x0, int y0, int x1, int y1, uint32_t colour, uint32_t alpha) {
  x0 = std::max(x0, 0), y0 = std::max(y0, 0);
  x1 = std::min(x1, cv.width), y1 = std::min(y1, cv.height);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      uint32_t& d = cv.pixels[static_cast<std::ptrdiff_t>(y) * cv.stride + x];
      uint32_t out = 0;
      // Only the three low bytes are blended, each one rounded. a = 0, b = 255 and alpha = 128
      // give (32640 + 127) / 255 = 128. The top byte of the result is 0.
      for (int sh = 0; sh <= 16; sh += 8) {
        uint32_t a = (d >> sh) & 0xFF, b = (colour >> sh) & 0xFF;
        // alpha 0 keeps the pixel, and alpha 255 gives the colour.
        out |= ((a * (255 - alpha) + b * alpha + 127) / 255) << sh;
      }
      d = out;
    }
}

namespace {

// A line of one pixel: a row [x0, x1) at y, or a column [y0, y1) at x.
void row(renderer& r, int x0, int x1, int y, uint32_t colour) {
  r.fill({x0, y, x1, y + 1}, colour);
}
void column(renderer& r, int x, int y0, int y1, uint32_t colour) {
  r.fill({x, y0, x + 1, y1}, colour);
}

}  // namespace

void draw_grid(renderer& r, const view_mapping& map, const std::vector<tick>& x_ticks,
               const std::vector<tick>& y_ticks) {
  const edges e = edges_of(map);
  // Minor lines are drawn first, so the majors go over them where they meet.
  for (bool major : {false, true}) {
    for (const auto& t : y_ticks) {
      if (t.major != major) continue;
      const int y = to_pixel(map.py(t.at));
      // Only lines strictly inside the frame are drawn, starting a pixel right of its left edge,
      // so the frame is not overdrawn.
      if (y > e.top && y < e.bottom)
        row(r, e.left + 1, e.right, y, major ? grid_major : grid_minor);
    }
    for (const auto& t : x_ticks) {
      if (t.major != major) continue;
      const int x = to_pixel(map.px(t.at));
      if (x > e.left && x < e.right)
        column(r, x, e.top + 1, e.bottom, major ? grid_major : grid_minor);
    }
  }
  // The zero lines, where they are in view.
  if (map.view.y0 < 0 && map.view.y1 > 0) {
    // Drawn after the grid, the zero lines show over it.
    const int y = to_pixel(map.py(0));
    if (y > e.top && y < e.bottom) row(r, e.left + 1, e.right, y, zero_line);
  }
  if (map.view.x0 < 0 && map.view.x1 > 0) {
    const int x = to_pixel(map.px(0));
    if (x > e.left && x < e.right) column(r, x, e.top + 1, e.bottom, zero_line);
  }
}

void draw_frame_and_ticks(renderer& r, const view_mapping& map, const std::vector<tick>& x_ticks,
                          const std::vector<tick>& y_ticks, int major_length, int minor_length) {
  const edges e = edges_of(map);
  // Edges include their end pixel, so the right and bottom lines reach one past.
  row(r, e.left, e.right + 1, e.top, frame_colour);
  row(r, e.left, e.right + 1, e.bottom, frame_colour);
  column(r, e.left, e.top, e.bottom + 1, frame_colour);
  column(r, e.right, e.top, e.bottom + 1, frame_colour);
  for (const auto& t : y_ticks) {
    const int y = to_pixel(map.py(t.at));
    if (y >= e.top && y <= e.bottom)
      row(r, e.left - (t.major ? major_length : minor_length), e.left, y, frame_colour);
  }
  for (const auto& t : x_ticks) {
    const int x = to_pixel(map.px(t.at));
    if (x >= e.left && x <= e.right)
      column(r, x, e.bottom + 1, e.bottom + 1 + (t.major ? major_length : minor_length),
             frame_colour);
  }
}

}  // namespace aview::plot
