/*
 * Draws onto a canvas. Fills, cut to the current clip box, go straight into the pixels, either
 * opaque or blended. Polylines and markers go through the rasterizer, and text draws nothing here.
 * Each call that touches pixels first calls before_pixels.
 */
#include "aview/views/plot/canvas_renderer.h"

#include <algorithm>

#include "aview/views/plot/dash.h"
#include "aview/views/plot/grid.h"

namespace aview::plot {

canvas_renderer::canvas_renderer(canvas& cv, rasterizer& raster)
    : cv_(cv), raster_(raster), clip_{0, 0, cv.width, cv.height} {}

void canvas_renderer::clip(const pixel_rect& r) {
  // The new box replaces the old one; it is not intersected with it.
  clip_ = {r.x0, r.y0, r.x1, r.y1};
}

void canvas_renderer::fill(const pixel_rect& r, uint32_t colour, uint8_t alpha) {
  before_pixels();
  const int x0 = std::max(r.x0, clip_.left), y0 = std::max(r.y0, clip_.top);
  const int x1 = std::min(r.x1, clip_.right), y1 = std::min(r.y1, clip_.bottom);
  // Full alpha copies the colour; any lower alpha blends it over the pixels below.
  if (alpha == 255)
    plot::fill(cv_, x0, y0, x1, y1, colour);
  else
    blend_fill(cv_, x0, y0, x1, y1, colour, alpha);
}

void canvas_renderer::polyline(const fpoint* points, const std::size_t* counts, std::size_t parts,
                               const pen& p) {
  before_pixels();
  if (p.dash.solid()) {
    raster_.stroke(cv_, clip_, points, counts, parts, p.width, p.colour);
    return;
  }
  // A dashed pen is cut into solid pieces in dashes_, which is reused across calls, and the pieces
  // are stroked as separate parts.
  dash_polylines(points, counts, parts, p.dash, dashes_);
  raster_.stroke(cv_, clip_, dashes_.points.data(), dashes_.counts.data(), dashes_.counts.size(),
                 p.width, p.colour);
}

void canvas_renderer::markers(const fpoint* at, std::size_t n, const marker_style& m) {
  before_pixels();
  // Discs go to the rasterizer in one call. Any other shape is drawn as a ring per point, using
  // the marker's stroke width.
  if (m.shape == marker_shape::disc) {
    raster_.dots(cv_, clip_, at, n, m.radius, m.colour);
    return;
  }
  for (std::size_t i = 0; i < n; ++i) raster_.ring(cv_, clip_, at[i], m.radius, m.width, m.colour);
}

void canvas_renderer::text(int, int, const std::wstring&, const text_style&) {}

}  // namespace aview::plot
