// Painting: grid and text with GDI on a 32-bit back buffer, curves and markers with the
// anti-aliasing rasterizer on the same pixels, then one copy to the target DC.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "aview/views/plot/grid.h"
#include "aview/views/plot/plot_layout.h"
#include "aview/views/plot/plot_render.h"
#include "aview/views/plot/plot_window.h"

namespace aview::plot {
namespace {

constexpr uint32_t highlight_colour = 0x202020;

void text_out(HDC dc, int x, int y, const std::wstring& s) {
  TextOutW(dc, x, y, s.c_str(), static_cast<int>(s.size()));
}

void draw_curves(canvas& cv, const layout& l, const render_input& in, render_cache& c) {
  const auto& a = l.map.area;
  const clip_box clip{static_cast<int>(a.left) + 1, static_cast<int>(a.top) + 1,
                      static_cast<int>(a.right), static_cast<int>(a.bottom)};
  const double s = l.m.s;
  prepare_lines(l, in, c);
  for (const drawn_curve& k : drawn_curves(l, in, c)) {
    const polylines& lines = *k.lines;
    c.raster.stroke(cv, clip, lines.points.data(), lines.counts.data(), lines.counts.size(),
                    k.width, k.colour);
    if (!lines.singles.empty())
      c.raster.dots(cv, clip, lines.singles.data(), lines.singles.size(), k.width, k.colour);
    if (in.markers && k.on_show) {
      std::vector<fpoint> pts;
      for (std::size_t i = 0; i < k.x->size(); ++i) {
        double u = in.transform.forward((*k.y)[i]);
        if (!std::isfinite((*k.x)[i]) || !std::isfinite(u)) continue;
        fpoint p{l.map.px((*k.x)[i]), l.map.py(u)};
        if (l.map.inside(p.x, p.y)) pts.push_back(p);
      }
      c.raster.dots(cv, clip, pts.data(), pts.size(), 2.4 * s, k.colour);
    }
  }
}

void draw_highlight(canvas& cv, const layout& l, const render_input& in, render_cache& c) {
  const auto& a = l.map.area;
  const clip_box clip{static_cast<int>(a.left) + 1, static_cast<int>(a.top) + 1,
                      static_cast<int>(a.right), static_cast<int>(a.bottom)};
  const double s = l.m.s;
  const plot_series& ser = *in.series;
  if (in.highlight && in.highlight->found && in.highlight->curve < ser.curves.size()) {
    const auto& h = *in.highlight;
    double u = in.transform.forward(ser.curves[h.curve].y[h.point]);
    fpoint p{l.map.px(ser.x[h.point]), l.map.py(u)};
    c.raster.ring(cv, clip, p, 5.5 * s, 1.8 * s, 0xFFFFFF);
    c.raster.ring(cv, clip, p, 5.5 * s, 1.3 * s, highlight_colour);
    c.raster.dots(cv, clip, &p, 1, 2.2 * s,
                  in.compare ? compare_now_colour() : curve_colour(h.curve));
  }
}

void draw_labels(HDC dc, const layout& l, const render_input& in, render_cache& c, int width) {
  const auto& a = l.map.area;
  const double s = l.m.s;
  const int th = l.m.text_h;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, plot_text_colour);
  {
    selection f(dc, c.text.get());
    SetTextAlign(dc, TA_RIGHT | TA_TOP);
    for (const auto& t : l.y_ticks) {
      if (!t.major) continue;
      int y = to_pixel(l.map.py(t.at));
      if (y < a.top - 1 || y > a.bottom + 1) continue;
      text_out(dc, static_cast<int>(a.left - 5 * s - 6 * s), y - th / 2, with_minus_signs(t.label));
    }
    SetTextAlign(dc, TA_CENTER | TA_TOP);
    for (const auto& t : l.x_ticks) {
      if (!t.major) continue;
      int x = to_pixel(l.map.px(t.at));
      if (x < a.left - 1 || x > a.right + 1) continue;
      text_out(dc, x, static_cast<int>(a.bottom + 6 * s + 4 * s), with_minus_signs(t.label));
    }
    std::wstring xl = with_minus_signs(in.series->x_label);
    text_out(dc, static_cast<int>((a.left + a.right) / 2),
             static_cast<int>(a.bottom + 6 * s + 4 * s + th + 6 * s), xl);
  }
  {
    const std::wstring yl = y_title(in);
    selection f(dc, c.vertical.get());
    SetTextAlign(dc, TA_CENTER | TA_TOP);
    text_out(dc, static_cast<int>(10 * s), static_cast<int>((a.top + a.bottom) / 2), yl);
  }
  if (in.title) {
    selection f(dc, c.title.get());
    SetTextAlign(dc, TA_CENTER | TA_TOP);
    text_out(dc, width / 2, static_cast<int>(7 * s), in.title);
  }
  SetTextAlign(dc, TA_LEFT | TA_TOP);
}

// The legend box, its sample lines and its text; the rows' places go into the cache.
void draw_legend(HDC dc, canvas& cv, const legend_box& b, const layout& l, render_cache& c) {
  c.legend_rows.clear();
  c.legend_lines = b.entries;
  if (!b.shown) return;
  const double s = l.m.s;
  const int x0 = b.x0, y0 = b.y0, w = b.w, h = b.h;
  GdiFlush();
  blend_fill(cv, x0, y0, x0 + w, y0 + h, 0xFFFFFF, 225);
  fill(cv, x0, y0, x0 + w, y0 + 1, grid_major);
  fill(cv, x0, y0 + h - 1, x0 + w, y0 + h, grid_major);
  fill(cv, x0, y0, x0 + 1, y0 + h, grid_major);
  fill(cv, x0 + w - 1, y0, x0 + w, y0 + h, grid_major);
  for (std::size_t i = 0; i < b.entries.size(); ++i) {
    const RECT r = b.row(i);
    const double y = (r.top + r.bottom) / 2.0;
    const fpoint seg[] = {{static_cast<double>(x0 + b.pad), y},
                          {static_cast<double>(x0 + b.pad + b.sample), y}};
    const std::size_t n[] = {2};
    const legend_entry& e = b.entries[i];
    c.raster.stroke(cv, {0, 0, cv.width, cv.height}, seg, n, 1, 2 * s,
                    e.hidden ? hidden_text_colour : e.colour);
    c.legend_rows.push_back(r);
  }
  SetBkMode(dc, TRANSPARENT);
  selection f(dc, c.text.get());
  for (std::size_t i = 0; i < b.entries.size(); ++i) {
    const RECT r = b.row(i);
    SetTextColor(dc, b.entries[i].hidden ? hidden_text_colour : plot_text_colour);
    text_out(dc, x0 + b.pad + b.sample + b.pad, r.top + (r.bottom - r.top - l.m.text_h) / 2,
             b.entries[i].text);
  }
}

void draw_message(HDC dc, render_cache& c, int width, int height, const wchar_t* message) {
  selection f(dc, c.text.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, plot_text_colour);
  SetTextAlign(dc, TA_CENTER | TA_BASELINE);
  TextOutW(dc, width / 2, height / 2, message, static_cast<int>(wcslen(message)));
  SetTextAlign(dc, TA_LEFT | TA_TOP);
}

}  // namespace

view_mapping layout_plot(const render_input& in, int width, int height, render_cache& cache) {
  HDC dc = CreateCompatibleDC(nullptr);
  layout l = compute_layout(dc, in, width, height, cache);
  DeleteDC(dc);
  return l.map;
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

// The kept layer is this frame's grid and curves.
bool layer_fits(const render_cache& c, const layout& l, const render_input& in, int width,
                int height) {
  return c.layer_valid && c.layer_width == width && c.layer_height == height &&
         c.layer_dpi == in.dpi && c.layer_markers == in.markers && same_lines(c, l, in);
}

void keep_layer(const canvas& cv, const render_input& in, render_cache& c) {
  const auto w = static_cast<std::size_t>(cv.width);
  c.layer.resize(w * static_cast<std::size_t>(cv.height));
  for (int y = 0; y < cv.height; ++y)
    std::copy_n(cv.pixels + y * cv.stride, cv.width,
                c.layer.data() + static_cast<std::size_t>(y) * w);
  c.layer_width = cv.width, c.layer_height = cv.height, c.layer_dpi = in.dpi;
  c.layer_markers = in.markers;
  c.layer_valid = true;
}

view_mapping draw(HDC dc, canvas& cv, const render_input& in, render_cache& c) {
  const int width = cv.width, height = cv.height;
  GdiFlush();
  ensure_fonts(c, in.dpi);
  view_mapping used;
  const bool empty = !in.series || in.series->curves.empty() || in.series->points() == 0;
  if (empty) {
    fill(cv, 0, 0, width, height, plot_background);
    c.legend_rows.clear(), c.legend_lines.clear();
    draw_message(dc, c, width, height, L"No data to plot");
    return used;
  }
  layout l = compute_layout(dc, in, width, height, c);
  used = l.map;
  if (layer_fits(c, l, in, width, height)) {
    // The kept layer covers every pixel: no background under it.
    for (int y = 0; y < height; ++y)
      std::copy_n(c.layer.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                  width, cv.pixels + y * cv.stride);
  } else {
    fill(cv, 0, 0, width, height, plot_background);
    draw_grid(cv, l.map, l.x_ticks, l.y_ticks);
    draw_curves(cv, l, in, c);
    keep_layer(cv, in, c);
  }
  draw_highlight(cv, l, in, c);
  draw_frame_and_ticks(cv, l.map, l.x_ticks, l.y_ticks, to_pixel(5 * l.m.s), to_pixel(3 * l.m.s));
  draw_legend(dc, cv, place_legend(dc, l, in, c), l, c);
  GdiFlush();
  if (in.show_drag) {
    int x0 = std::min(in.drag_from.x, in.drag_to.x), x1 = std::max(in.drag_from.x, in.drag_to.x);
    int y0 = std::min(in.drag_from.y, in.drag_to.y), y1 = std::max(in.drag_from.y, in.drag_to.y);
    blend_fill(cv, x0, y0, x1 + 1, y1 + 1, 0x1F5FBF, 40);
    fill(cv, x0, y0, x1 + 1, y0 + 1, 0x1F5FBF);
    fill(cv, x0, y1, x1 + 1, y1 + 1, 0x1F5FBF);
    fill(cv, x0, y0, x0 + 1, y1 + 1, 0x1F5FBF);
    fill(cv, x1, y0, x1 + 1, y1 + 1, 0x1F5FBF);
  }
  draw_labels(dc, l, in, c, width);
  GdiFlush();
  return used;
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
