// The one drawing interface of the plot. draw_plot (plot_draw.h) draws every element through
// it; the pixel canvas (raster_renderer.h: screen, clipboard, PNG) and SVG (svg_renderer.h)
// implement it, so that a file says what the screen shows. Portable: pixels, colours
// 0xRRGGBB, text as UTF-16.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "aview/views/plot/view_box.h"

namespace aview::plot {

// Pixels [x0, x1) x [y0, y1).
struct pixel_rect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool operator==(const pixel_rect&) const = default;
};

// Dashes of `on` pixels with `off` between, repeating along each polyline from its start; a
// pattern finer than a pixel, or with no dash or no gap, draws solid.
struct dash_pattern {
  double on = 0, off = 0;
  bool solid() const { return !(on > 0 && off > 0 && on + off >= 1); }
};

struct pen {
  uint32_t colour = 0;
  double width = 1;  // pixels
  dash_pattern dash;
};

enum class marker_shape { disc, ring };
struct marker_style {
  marker_shape shape = marker_shape::disc;
  uint32_t colour = 0;
  double radius = 1;  // a ring's to the middle of its line
  double width = 1;   // a ring's line
};

// label: tick labels, axis names, legend; vertical: the same turned a quarter left, reading
// upwards; title: larger and heavier.
enum class text_face { label, vertical, title };
// Where (x, y) lies on the text: its start, middle or end along the line, its top or its
// baseline across it (for the vertical face: before turning).
enum class text_anchor { start, middle, end };
enum class text_line { top, baseline };
struct text_style {
  text_face face = text_face::label;
  text_anchor anchor = text_anchor::start;
  text_line line = text_line::top;
  uint32_t colour = 0;
};

class renderer {
 public:
  virtual ~renderer() = default;

  // What follows is drawn only inside `r`, until the next call; at first the whole picture.
  virtual void clip(const pixel_rect& r) = 0;
  // `alpha` 255 covers, less blends over what is there.
  virtual void fill(const pixel_rect& r, uint32_t colour, uint8_t alpha = 255) = 0;
  // `parts` polylines, counts[i] points each (>= 2), one after the other in `points`.
  virtual void polyline(const fpoint* points, const std::size_t* counts, std::size_t parts,
                        const pen& p) = 0;
  virtual void markers(const fpoint* at, std::size_t n, const marker_style& m) = 0;
  // One run of text: its direction does not reach the text of another call.
  virtual void text(int x, int y, const std::wstring& s, const text_style& t) = 0;

  // What is drawn until close_group() is one element of the plot, e.g. "title" or "curve"
  // (an SVG group of that class); groups nest.
  virtual void open_group(const char* name) { (void)name; }
  virtual void close_group() {}

  // The background, grid and curves, the first things drawn, may stand as last drawn when
  // the backend kept them (keep_layer() after drawing them) and they have not changed.
  virtual bool reuse_layer() { return false; }
  virtual void keep_layer() {}
};

// Opens a group for the scope.
class render_group {
 public:
  render_group(renderer& r, const char* name) : r_(r) { r_.open_group(name); }
  render_group(const render_group&) = delete;
  render_group& operator=(const render_group&) = delete;
  ~render_group() { r_.close_group(); }

 private:
  renderer& r_;
};

}  // namespace aview::plot
