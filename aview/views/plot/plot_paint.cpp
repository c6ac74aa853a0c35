// Painting into a DC: the picture laid out once, drawn by draw_plot on the raster renderer
// (pixels by the rasterizer, text by GDI) into the target's own bitmap where it can, else into
// a back buffer copied to the target once.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "aview/views/plot/axis_names.h"
#include "aview/views/plot/grid.h"
#include "aview/views/plot/plot_draw.h"
#include "aview/views/plot/plot_layout.h"
#include "aview/views/plot/plot_render.h"
#include "aview/views/plot/plot_window.h"
#include "aview/views/plot/raster_renderer.h"

namespace aview::plot {

view_mapping layout_plot(const render_input& in, int width, int height, render_cache& cache) {
  // The whole picture: a legend outside the plot moves the plot's edges.
  HDC dc = CreateCompatibleDC(nullptr);
  const plot_layout l = lay_out_plot(dc, in, width, height, cache);
  DeleteDC(dc);
  return l.empty ? view_mapping{} : l.frame.map;
}

namespace {

// A target that is a plain 32-bit DIB section filling the area, with no offsets, scaling or
// clipping, is drawn into directly: no back buffer and no copy. Anything else goes through
// the back buffer.
bool direct_canvas(HDC target, const RECT& area, canvas& cv) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (area.left != 0 || area.top != 0) return false;
  HGDIOBJ bitmap = GetCurrentObject(target, OBJ_BITMAP);
  DIBSECTION ds{};
  if (!bitmap || GetObjectW(bitmap, sizeof ds, &ds) != static_cast<int>(sizeof ds)) return false;
  if (ds.dsBm.bmBitsPixel != 32 || !ds.dsBm.bmBits || ds.dsBmih.biCompression != BI_RGB)
    return false;
  if (ds.dsBm.bmWidth != width || std::abs(ds.dsBmih.biHeight) != height) return false;
  POINT viewport{}, window{};
  GetViewportOrgEx(target, &viewport);
  GetWindowOrgEx(target, &window);
  if (viewport.x || viewport.y || window.x || window.y) return false;
  if (GetGraphicsMode(target) != GM_COMPATIBLE || GetMapMode(target) != MM_TEXT) return false;
  HRGN clip = CreateRectRgn(0, 0, 0, 0);
  const int clipped = GetClipRgn(target, clip);
  DeleteObject(clip);
  if (clipped != 0) return false;
  const std::ptrdiff_t stride = ds.dsBm.bmWidthBytes / 4;
  auto* bits = static_cast<uint32_t*>(ds.dsBm.bmBits);
  // The sign of biHeight does not come back the same everywhere: ask GDI where (0, 0) is.
  // The whole canvas is painted over afterwards anyway.
  uint32_t* last_row = bits + (height - 1) * stride;
  GdiFlush();
  bits[0] = 0, last_row[0] = 0;
  SetPixelV(target, 0, 0, RGB(1, 2, 3));
  GdiFlush();
  if ((bits[0] & 0xFFFFFF) == 0x010203)
    cv = {bits, width, height, stride};
  else if ((last_row[0] & 0xFFFFFF) == 0x010203)
    cv = {last_row, width, height, -stride};
  else
    return false;
  return true;
}

// The kept layer is this frame's background, grid and curves.
bool layer_fits(const render_cache& c, const layout& l, const render_input& in, int width,
                int height) {
  return c.layer_valid && c.layer_width == width && c.layer_height == height &&
         c.layer_dpi == in.dpi && c.layer_markers == in.markers && c.layer_lines == c.drawn.id &&
         same_lines(c.drawn, l, in);
}

view_mapping draw(HDC dc, canvas& cv, const render_input& in, render_cache& c) {
  const plot_layout l = lay_out_plot(dc, in, cv.width, cv.height, c);
  const bool fits = !l.empty && layer_fits(c, l.frame, in, cv.width, cv.height);
  if (!fits) c.layer_valid = false, c.layer_dpi = in.dpi, c.layer_markers = in.markers;
  {
    raster_renderer r(dc, cv, c, fits);
    draw_plot(r, l, in);
  }
  // Where the legend's lines are, for clicks on them.
  c.legend_rows.clear();
  c.legend_lines = l.legend.entries;
  keep_name_boxes(dc, l, c);
  c.legend_box = {};
  if (l.legend.shown)
    c.legend_box = {l.legend.x0, l.legend.y0, l.legend.x0 + l.legend.w, l.legend.y0 + l.legend.h};
  if (l.legend.shown)
    for (std::size_t i = 0; i < l.legend.entries.size(); ++i)
      c.legend_rows.push_back(l.legend.row(i));
  return l.empty ? view_mapping{} : l.frame.map;
}

}  // namespace

view_mapping render_plot(HDC target, const RECT& area, const render_input& in, render_cache& c) {
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return {};
  canvas cv;
  if (direct_canvas(target, area, cv)) {
    const int saved = SaveDC(target);
    view_mapping used = draw(target, cv, in, c);
    RestoreDC(target, saved);
    return used;
  }
  if (!c.surface.resize(width, height)) return {};
  cv = {c.surface.bits(), width, height, width};
  view_mapping used = draw(c.surface.dc(), cv, in, c);
  BitBlt(target, area.left, area.top, width, height, c.surface.dc(), 0, 0, SRCCOPY);
  return used;
}

void paint_plot(HDC dc, const RECT& area, const array_snapshot& data, const plot_options& options) {
  plot_series s = make_series(data, options.mode, true);
  render_input in;
  in.series = &s;
  in.transform.scale = options.scale;
  in.transform.c = symlog_constant(profile_y(s));
  in.view = fit_view(s, in.transform);
  in.markers = options.markers;
  in.dpi = options.dpi > 0 ? options.dpi : 96;
  in.title = options.title;
  render_cache cache;
  render_plot(dc, area, in, cache);
}

}  // namespace aview::plot
