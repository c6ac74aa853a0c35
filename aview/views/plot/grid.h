// The plot's grid, zero lines, frame and tick marks, as pixel rows and columns through a
// renderer; and fills of a pixel buffer. Portable: the tests and the fuzzer drive it on the
// host.
#pragma once

#include <cstdint>
#include <vector>

#include "aview/views/plot/axis.h"
#include "aview/views/plot/raster.h"
#include "aview/views/plot/renderer.h"
#include "aview/views/plot/view_box.h"

namespace aview::plot {

inline constexpr uint32_t grid_major = 0xE3E6EA;
inline constexpr uint32_t grid_minor = 0xF2F3F5;
inline constexpr uint32_t zero_line = 0xB8BDC4;
inline constexpr uint32_t frame_colour = 0x8A9099;

// A pixel position rounded to an int. Clamped in floating point first, far outside any
// canvas, so that a position past the int range (or NaN) still lands off the canvas.
int to_pixel(double p);

// Rectangles [x0, x1) x [y0, y1), cut to the canvas; nothing for an empty one.
void fill(canvas& cv, int x0, int y0, int x1, int y1, uint32_t colour);
void blend_fill(canvas& cv, int x0, int y0, int x1, int y1, uint32_t colour, uint32_t alpha);

// Grid lines at the ticks inside the plot area, and the zero lines where 0 is in view.
void draw_grid(renderer& r, const view_mapping& map, const std::vector<tick>& x_ticks,
               const std::vector<tick>& y_ticks);
// The frame around the plot area and the tick marks outside it.
void draw_frame_and_ticks(renderer& r, const view_mapping& map, const std::vector<tick>& x_ticks,
                          const std::vector<tick>& y_ticks, int major_length, int minor_length);

}  // namespace aview::plot
