// The renderer on a 32-bit pixel buffer: fills straight into it, lines and markers through the
// anti-aliasing rasterizer. Portable and without fonts: raster_renderer.h adds the text.
#pragma once

#include "aview/views/plot/raster.h"
#include "aview/views/plot/renderer.h"

namespace aview::plot {

class canvas_renderer : public renderer {
 public:
  canvas_renderer(canvas& cv, rasterizer& raster);

  void clip(const pixel_rect& r) override;
  void fill(const pixel_rect& r, uint32_t colour, uint8_t alpha = 255) override;
  void polyline(const fpoint* points, const std::size_t* counts, std::size_t parts,
                const pen& p) override;
  void markers(const fpoint* at, std::size_t n, const marker_style& m) override;
  void text(int x, int y, const std::wstring& s, const text_style& t) override;

 protected:
  // Called before the pixels are touched: a backend that draws some things by other means
  // lets them land first.
  virtual void before_pixels() {}

  canvas& cv_;
  rasterizer& raster_;
  clip_box clip_;

 private:
  polylines dashes_;
};

}  // namespace aview::plot
