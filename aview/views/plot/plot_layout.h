// What the screen painting and the SVG writer share: the margins and ticks for an input, the
// curves' pixel polylines and the legend's place and lines.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "aview/views/plot/plot_render.h"

namespace aview::plot {

inline constexpr uint32_t plot_background = 0xFFFFFF;
inline constexpr COLORREF plot_text_colour = RGB(0x3A, 0x3F, 0x47);
inline constexpr uint32_t hidden_text_colour = 0xA0A4AA;

// The colour of curve i of a series on show alone.
uint32_t curve_colour(std::size_t i);

void ensure_fonts(render_cache& c, int dpi);
// Labels drawn with a real minus sign, which lines up with the digits.
std::wstring with_minus_signs(const std::string& s);
SIZE text_size(HDC dc, const std::wstring& s);

struct metrics {
  double s;  // DPI scale
  int text_h;
  int title_h;
  int text_ascent;
  int title_ascent;
};

struct layout {
  view_mapping map;
  std::vector<tick> x_ticks, y_ticks;
  metrics m;
};

layout compute_layout(HDC dc, const render_input& in, int width, int height, render_cache& c);

// The width and colour of each drawn curve: behind first (oldest first), then the series on
// show; `lines` is into the cache's polylines.
struct drawn_curve {
  const polylines* lines;
  const series_values* x;
  const series_values* y;
  uint32_t colour;
  double width;
  bool on_show;
};
// Builds the polylines the cache lacks for this layout; true when they were built anew.
bool prepare_lines(const layout& l, const render_input& in, render_cache& c);
std::vector<drawn_curve> drawn_curves(const layout& l, const render_input& in,
                                      const render_cache& c);
// The cached polylines still fit this layout.
bool same_lines(const render_cache& c, const layout& l, const render_input& in);

struct legend_box {
  bool shown = false;
  int x0 = 0, y0 = 0, w = 0, h = 0;
  int pad = 0, sample = 0, row_h = 0;
  std::vector<legend_entry> entries;
  RECT row(std::size_t i) const {
    return {x0, y0 + pad + static_cast<LONG>(i) * row_h, x0 + w,
            y0 + pad + static_cast<LONG>(i + 1) * row_h};
  }
};
// The legend where it covers the fewest points of the drawn curves (after prepare_lines).
legend_box place_legend(HDC dc, const layout& l, const render_input& in, render_cache& c);

// The y axis' title as drawn.
std::wstring y_title(const render_input& in);

}  // namespace aview::plot
