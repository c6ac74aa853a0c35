// The visible part of the plane, its mapping to pixels, the zoom and pan operations, the
// history of earlier views, the nearest-point search and the clipped polylines to draw.
#pragma once

#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

#include "aview/views/plot/axis.h"
#include "aview/views/plot/series.h"

namespace aview::plot {

// x in data units, y in axis units (after the y transform).
struct view_box {
  double x0 = 0, x1 = 1;
  double y0 = 0, y1 = 1;
  bool operator==(const view_box&) const = default;
};

struct screen_rect {  // pixels, y down
  double left = 0, top = 0, right = 1, bottom = 1;
};

// Where v lies between a and b as a fraction (0 at a, 1 at b). Finite for any finite a < b
// and v, even where b - a or v - a overflows: then it is worked out on halves.
inline double fraction_of(double v, double a, double b) {
  const double d = v - a, span = b - a;
  if (std::isfinite(d) && std::isfinite(span)) return d / span;
  return (v / 2 - a / 2) / (b / 2 - a / 2);
}
// a + f * (b - a), finite for f in [0, 1] whatever the span.
inline double point_at(double a, double b, double f) {
  const double span = b - a;
  if (std::isfinite(span)) return a + f * span;
  return a * (1 - f) + b * f;
}

struct view_mapping {
  view_box view;
  screen_rect area;

  double px(double x) const {
    const double w = area.right - area.left, span = view.x1 - view.x0;
    const double d = (x - view.x0) * w;
    if (std::isfinite(d) && std::isfinite(span)) return area.left + d / span;
    return area.left + fraction_of(x, view.x0, view.x1) * w;
  }
  double py(double u) const {
    const double h = area.bottom - area.top, span = view.y1 - view.y0;
    const double d = (u - view.y0) * h;
    if (std::isfinite(d) && std::isfinite(span)) return area.bottom - d / span;
    return area.bottom - fraction_of(u, view.y0, view.y1) * h;
  }
  double x_at(double px_) const {
    const double w = area.right - area.left, span = view.x1 - view.x0;
    const double d = (px_ - area.left) * span;
    if (std::isfinite(d)) return view.x0 + d / w;
    return point_at(view.x0, view.x1, (px_ - area.left) / w);
  }
  double u_at(double py_) const {
    const double h = area.bottom - area.top, span = view.y1 - view.y0;
    const double d = (area.bottom - py_) * span;
    if (std::isfinite(d)) return view.y0 + d / h;
    return point_at(view.y0, view.y1, (area.bottom - py_) / h);
  }
  bool inside(double px_, double py_) const {
    return px_ >= area.left && px_ <= area.right && py_ >= area.top && py_ <= area.bottom;
  }
};

// The view that shows all finite data with a margin.
view_box fit_view(const plot_series& s, const axis_transform& t);
// The view that shows all of several series drawn together.
view_box fit_view(std::span<const plot_series* const> all, const axis_transform& t);

// Keeps the ends finite and the spans positive and not below what doubles can tell apart; a
// box that cannot be repaired comes back as `fallback`. A span may exceed the largest double
// (ends near -1e308 and 1e308): the mapping works on halves then. Zooming out stops where
// an end would leave the doubles.
view_box sanitize(const view_box& v, const view_box& fallback);

// Scales the view by `factor` (< 1 zooms in) about the point (x, u), which stays put.
view_box zoom_about(const view_box& v, double x, double u, double factor_x, double factor_y);
// The view of the pixel rectangle between two corners.
view_box zoom_to_pixels(const view_mapping& m, double ax, double ay, double bx, double by);
// The view moved so that the content follows the mouse by (dx, dy) pixels.
view_box pan_pixels(const view_mapping& m, double dx, double dy);

// Earlier and later views, as a browser keeps pages: going to a new view drops the later ones.
class view_history {
 public:
  void reset(const view_box& v);
  void go(const view_box& v);       // a new current view
  void replace(const view_box& v);  // the current view changes, history stays
  bool back();
  bool forward();
  bool can_back() const { return pos_ > 0; }
  bool can_forward() const { return pos_ + 1 < items_.size(); }
  const view_box& current() const { return items_[pos_]; }

 private:
  static constexpr std::size_t limit = 100;
  std::vector<view_box> items_{view_box{}};
  std::size_t pos_ = 0;
};

struct nearest_hit {
  bool found = false;
  std::size_t point = 0;  // index into the series
  std::size_t curve = 0;
  double distance = 0;  // pixels
};
// The visible data point nearest to the pixel (px, py), measured on the screen; of equally
// near ones the earliest curve's earliest point. A search of the series's index
// (nearest_point.cpp): about O(log points) per curve where x rises, bounded by the blocks
// near the cursor otherwise; all points only where they all lie about as near.
nearest_hit find_nearest(const plot_series& s, const axis_transform& t, const view_mapping& m,
                         double px, double py);

struct fpoint {
  double x = 0, y = 0;
};
// Pixel polylines of one curve, clipped to the area widened by `margin` pixels; a
// non-finite value ends a polyline (a gap). counts[i] points per polyline, each >= 2;
// single finite points between gaps come back in `singles`. `per_column` thins each polyline
// to the points that can show at pixel size (column_reduce.h).
struct polylines {
  std::vector<fpoint> points;
  std::vector<std::size_t> counts;
  std::vector<fpoint> singles;
  void clear() { points.clear(), counts.clear(), singles.clear(); }
};
void build_polylines(const series_values& x, const series_values& y, const axis_transform& t,
                     const view_mapping& m, double margin, polylines& out, bool per_column = true);

}  // namespace aview::plot
