// The renderer that writes SVG: a fill is a rectangle, a polyline a path, a marker a circle,
// text is text in the picture's face; a group is a <g> of that class. Portable.
#pragma once

#include <string>

#include "aview/views/plot/renderer.h"

namespace aview::plot {

// The fonts as the raster backend has them: pixel sizes and ascents, which place a text's
// baseline where the screen puts it.
struct svg_fonts {
  std::wstring face;
  double label_px = 12, title_px = 14;
  int label_ascent = 10, title_ascent = 12;
};

class svg_renderer : public renderer {
 public:
  svg_renderer(int width, int height, const svg_fonts& fonts);

  void clip(const pixel_rect& r) override;
  void fill(const pixel_rect& r, uint32_t colour, uint8_t alpha = 255) override;
  void polyline(const fpoint* points, const std::size_t* counts, std::size_t parts,
                const pen& p) override;
  void markers(const fpoint* at, std::size_t n, const marker_style& m) override;
  void text(int x, int y, const std::wstring& s, const text_style& t) override;
  void open_group(const char* name) override;
  void close_group() override;

  // The document, closed.
  std::string finish();

 private:
  // ` clip-path="..."` while the clip is not the whole picture.
  std::string clipped() const;

  std::string out_;
  int width_, height_;
  svg_fonts fonts_;
  pixel_rect clip_;
  int clips_ = 0;  // clip paths defined
};

// UTF-8 of `w` with the characters XML gives a meaning escaped; other control characters,
// lone surrogates and non-characters dropped.
std::string xml_text(const std::wstring& w);

}  // namespace aview::plot
