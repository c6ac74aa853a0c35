// Where everything of the plot goes, computed once a picture and drawn by draw_plot
// (plot_draw.h) on any backend: the margins and ticks for an input, the curves' pixel
// polylines and markers, the legend's place and lines, every text's place.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "aview/views/plot/plot_render.h"
#include "aview/views/plot/renderer.h"

namespace aview::plot {

inline constexpr uint32_t plot_background = 0xFFFFFF;
inline constexpr uint32_t plot_text_rgb = 0x3A3F47;
// A hidden run's sample line, and its text, a touch warmer.
inline constexpr uint32_t hidden_line_colour = 0xA0A4AA;
inline constexpr uint32_t hidden_text_rgb = 0xAAA4A0;

// The colour of curve i of a series on show alone.
uint32_t curve_colour(std::size_t i);
// A series on show alone has a legend line for each of its first curves, up to this many.
inline constexpr std::size_t max_curve_lines = 12;

void ensure_fonts(render_cache& c, int dpi);
// Labels drawn with a real minus sign, which lines up with the digits.
std::wstring with_minus_signs(const std::string& s);
SIZE text_size(HDC dc, const std::wstring& s);

struct metrics {
  double s = 1;  // DPI scale
  int text_h = 0;
  int title_h = 0;
  int text_ascent = 0;
  int title_ascent = 0;
};

struct placed_text {
  std::wstring text;
  int x = 0, y = 0;
  text_style style;
};

struct layout {
  view_mapping map;
  std::vector<tick> x_ticks, y_ticks;
  metrics m;
};

// The margins and ticks: where the plot area lies, leaving room on the right and below for a
// legend outside it.
layout compute_layout(HDC dc, const render_input& in, int width, int height, render_cache& c,
                      int room_right = 0, int room_bottom = 0);

// The width and colour of each drawn curve: behind first (oldest first), then the series on
// show; `lines` is into the cache's polylines.
struct drawn_curve {
  const polylines* lines;
  const std::vector<fpoint>* marks;  // the point markers to draw, or null
  const series_values* x;
  const series_values* y;
  uint32_t colour;
  double width;
  bool on_show;
  dash_pattern dash;
};
// How far outside the plot area the curves' polylines reach before they are cut.
inline double lines_margin(const layout& l) {
  return 4 * l.m.s;
}
// Builds the polylines the cache lacks for this layout; true when they were built anew.
bool prepare_lines(const layout& l, const render_input& in, render_cache& c);
std::vector<drawn_curve> drawn_curves(const layout& l, const render_input& in,
                                      const render_cache& c);
// The cached polylines still fit this layout.
bool same_lines(const line_set& d, const layout& l, const render_input& in);

struct legend_box {
  bool shown = false;
  int x0 = 0, y0 = 0, w = 0, h = 0;
  int pad = 0, sample = 0, row_h = 0;
  std::size_t covered = 0;            // points of the curves under it
  std::vector<legend_entry> entries;  // as given
  // Each line's label and note (empty: none), cut to fit the plot, as drawn.
  std::vector<placed_text> labels, notes;
  RECT row(std::size_t i) const {
    return {x0, y0 + pad + static_cast<LONG>(i) * row_h, x0 + w,
            y0 + pad + static_cast<LONG>(i + 1) * row_h};
  }
};
// The legend where it covers the fewest points of the drawn curves (after prepare_lines), or
// with its corner at `at`.
legend_box place_legend(HDC dc, const layout& l, const render_input& in, render_cache& c,
                        const POINT* at = nullptr);
// Whether the legend, free to go where it covers the fewest points, is sure to cover some
// wherever it goes inside the plot, told from the curves' series without their polylines for
// this layout (keeps_point_in): true only when it is. `b` is then the legend sized for `l`,
// with `covered` above zero.
bool legend_covers_everywhere(HDC dc, const layout& l, const render_input& in, render_cache& c,
                              legend_box& b);

// The y axis' title as drawn.
std::wstring y_title(const render_input& in);

// `s` as drawn in the selected font in at most `most` pixels: whole, or cut with an ellipsis;
// `width` its width.
std::wstring fit_text(HDC dc, const std::wstring& s, int most, int& width);

// Everything one picture places, for draw_plot.
struct plot_layout {
  int width = 0, height = 0;
  bool empty = false;  // no data: only the message
  placed_text message;
  layout frame;       // the plot area, its mapping and ticks
  pixel_rect inside;  // the plot area within its frame: what curves and markers are cut to
  std::vector<drawn_curve> curves;
  std::vector<placed_text> y_labels, x_labels;  // at the major ticks
  placed_text x_title, y_title, title;          // title.text empty: none
  legend_box legend;
};
// Lays out the picture of `in` in width x height pixels, building the polylines and markers
// the cache lacks.
plot_layout lay_out_plot(HDC dc, const render_input& in, int width, int height, render_cache& c);

}  // namespace aview::plot
