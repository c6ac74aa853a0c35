/*
 * Draws a picture's text with GDI into the same bitmap whose pixels the canvas writes directly,
 * and copies the finished layer to and from the render cache. GDI may batch its calls, so text()
 * sets text_pending_ and before_pixels() flushes before any direct pixel access; the constructor
 * and the destructor flush too. Font, alignment and colour are set on the DC only when they
 * change, and the DC's own font is put back at destruction.
 */
#include "aview/views/plot/raster_renderer.h"

#include <algorithm>

namespace aview::plot {

raster_renderer::raster_renderer(HDC dc, canvas& cv, render_cache& cache, bool layer_fits)
    : canvas_renderer(cv, cache.raster), dc_(dc), cache_(cache), layer_fits_(layer_fits) {
  // Any GDI drawing still pending must land in the bitmap before the canvas's pixels are read or
  // written.
  GdiFlush();
  SetBkMode(dc_, TRANSPARENT);
}

raster_renderer::~raster_renderer() {
  if (font_) SelectObject(dc_, original_font_);
  SetTextAlign(dc_, TA_LEFT | TA_TOP);
  GdiFlush();
}

void raster_renderer::before_pixels() {
  if (text_pending_) GdiFlush();
  text_pending_ = false;
}

void raster_renderer::text(int x, int y, const std::wstring& s, const text_style& t) {
  HFONT font = t.face == text_face::title      ? cache_.title.get()
               : t.face == text_face::vertical ? cache_.vertical.get()
                                               : cache_.text.get();
  // The DC's state changes only where the text's does: most texts share it.
  if (font != font_) {
    HGDIOBJ before = SelectObject(dc_, font);
    // Only the first selection returns the DC's own font, which the destructor selects again.
    if (!font_) original_font_ = before;
    font_ = font;
  }
  const UINT along = t.anchor == text_anchor::start    ? TA_LEFT
                     : t.anchor == text_anchor::middle ? TA_CENTER
                                                       : TA_RIGHT;
  const UINT align = along | (t.line == text_line::top ? TA_TOP : TA_BASELINE);
  if (align != align_) SetTextAlign(dc_, align), align_ = align;
  // t.colour is packed 0x00RRGGBB like the canvas pixels, while a COLORREF takes its channels in
  // the opposite order, so they are split and rebuilt.
  const COLORREF colour = RGB(t.colour >> 16 & 0xFF, t.colour >> 8 & 0xFF, t.colour & 0xFF);
  if (colour != colour_) SetTextColor(dc_, colour), colour_ = colour;
  const auto n = static_cast<UINT>(s.size());
  // A clip box covering the whole canvas needs no clip rectangle; any smaller box is passed to
  // ExtTextOutW with ETO_CLIPPED.
  if (clip_.left <= 0 && clip_.top <= 0 && clip_.right >= cv_.width && clip_.bottom >= cv_.height) {
    TextOutW(dc_, x, y, s.c_str(), static_cast<int>(n));
  } else {
    const RECT r{clip_.left, clip_.top, clip_.right, clip_.bottom};
    ExtTextOutW(dc_, x, y, ETO_CLIPPED, &r, s.c_str(), n, nullptr);
  }
  text_pending_ = true;
}

bool raster_renderer::reuse_layer() {
  if (!layer_fits_) return false;
  before_pixels();
  // The kept layer covers every pixel: no background under it.
  const auto w = static_cast<std::size_t>(cv_.width);
  // Rows are copied one at a time because the canvas stride may exceed its width, while the cached
  // layer is packed at width pixels per row.
  for (int y = 0; y < cv_.height; ++y)
    std::copy_n(cache_.layer.data() + static_cast<std::size_t>(y) * w, cv_.width,
                cv_.pixels + y * cv_.stride);
  return true;
}

void raster_renderer::keep_layer() {
  before_pixels();
  const auto w = static_cast<std::size_t>(cv_.width);
  cache_.layer.resize(w * static_cast<std::size_t>(cv_.height));
  for (int y = 0; y < cv_.height; ++y)
    std::copy_n(cv_.pixels + y * cv_.stride, cv_.width,
                cache_.layer.data() + static_cast<std::size_t>(y) * w);
  cache_.layer_width = cv_.width, cache_.layer_height = cv_.height;
  cache_.layer_valid = true;
  // Records which drawn lines the kept layer holds, alongside its size.
  cache_.layer_lines = cache_.drawn.id;
}

}  // namespace aview::plot
