// The renderer of the screen, the clipboard picture and PNG: canvas_renderer's pixels, with
// the text drawn by GDI into the same bitmap in the picture fonts, and the background, grid
// and curves kept between frames in the cache.
#pragma once

#include <windows.h>

#include "aview/views/plot/canvas_renderer.h"
#include "aview/views/plot/plot_render.h"

namespace aview::plot {

class raster_renderer : public canvas_renderer {
 public:
  // `dc` has the bitmap of `cv` selected; `layer_fits`: the cache's layer is this picture's.
  raster_renderer(HDC dc, canvas& cv, render_cache& cache, bool layer_fits);
  ~raster_renderer() override;
  raster_renderer(const raster_renderer&) = delete;
  raster_renderer& operator=(const raster_renderer&) = delete;

  void text(int x, int y, const std::wstring& s, const text_style& t) override;
  bool reuse_layer() override;
  void keep_layer() override;

 protected:
  void before_pixels() override;

 private:
  HDC dc_;
  render_cache& cache_;
  bool layer_fits_;
  bool text_pending_ = false;  // GDI may still hold text not in the pixels
  HFONT font_ = nullptr;       // selected for text, in place of original_font_
  HGDIOBJ original_font_ = nullptr;
  UINT align_ = ~0u;
  COLORREF colour_ = CLR_INVALID;
};

}  // namespace aview::plot
