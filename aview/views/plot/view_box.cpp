#include "aview/views/plot/view_box.h"

#include <algorithm>
#include <cmath>

namespace aview::plot {
namespace {

bool finite(double v) {
  return std::isfinite(v);
}

bool fix_span(double& a, double& b) {
  if (!finite(a) || !finite(b)) return false;
  if (a > b) std::swap(a, b);
  double mid = a / 2 + b / 2;
  // Below about 1e-13 of the magnitude the pixels no longer map to distinct doubles.
  double least = std::max(std::abs(mid) * 1e-13, 1e-300);
  if (b - a < least) a = mid - least / 2, b = mid + least / 2;
  return finite(a) && finite(b) && a < b;
}

// x + (e - x) * f; for f <= 1 finite whatever the distance, beyond that infinite where the
// result leaves the doubles.
double toward(double x, double e, double f) {
  const double d = e - x;
  if (finite(d)) return x + d * f;
  if (f <= 1) return x * (1 - f) + e * f;
  return x + (e / 2 - x / 2) * f * 2;
}

}  // namespace

view_box fit_view(const plot_series& s, const axis_transform& t) {
  const plot_series* one[] = {&s};
  return fit_view(one, t);
}

view_box fit_view(std::span<const plot_series* const> all, const axis_transform& t) {
  axis_range x = fit_x(all, 0);
  axis_range y = fit_y(all, t, 0.05);
  return sanitize({x.lo, x.hi, y.lo, y.hi}, view_box{});
}

view_box sanitize(const view_box& v, const view_box& fallback) {
  view_box r = v;
  if (!fix_span(r.x0, r.x1) || !fix_span(r.y0, r.y1)) return fallback;
  return r;
}

view_box zoom_about(const view_box& v, double x, double u, double fx, double fy) {
  view_box r{toward(x, v.x0, fx), toward(x, v.x1, fx), toward(u, v.y0, fy), toward(u, v.y1, fy)};
  return sanitize(r, v);
}

view_box zoom_to_pixels(const view_mapping& m, double ax, double ay, double bx, double by) {
  view_box r{m.x_at(std::min(ax, bx)), m.x_at(std::max(ax, bx)), m.u_at(std::max(ay, by)),
             m.u_at(std::min(ay, by))};
  return sanitize(r, m.view);
}

view_box pan_pixels(const view_mapping& m, double dx, double dy) {
  const view_box& v = m.view;
  // Moved by a fraction of the span, worked out on halves so that a span beyond the largest
  // double still moves.
  double sx = dx / (m.area.right - m.area.left) * 2 * (v.x1 / 2 - v.x0 / 2);
  double sy = dy / (m.area.bottom - m.area.top) * 2 * (v.y1 / 2 - v.y0 / 2);
  if (finite(v.x1 - v.x0)) sx = dx * ((v.x1 - v.x0) / (m.area.right - m.area.left));
  if (finite(v.y1 - v.y0)) sy = dy * ((v.y1 - v.y0) / (m.area.bottom - m.area.top));
  view_box r{v.x0 - sx, v.x1 - sx, v.y0 + sy, v.y1 + sy};
  return sanitize(r, m.view);
}

void view_history::reset(const view_box& v) {
  items_.assign(1, v);
  pos_ = 0;
}

void view_history::go(const view_box& v) {
  if (v == current()) return;
  items_.resize(pos_ + 1);
  items_.push_back(v);
  if (items_.size() > limit) items_.erase(items_.begin());
  pos_ = items_.size() - 1;
}

void view_history::replace(const view_box& v) {
  items_[pos_] = v;
}

bool view_history::back() {
  if (!can_back()) return false;
  --pos_;
  return true;
}

bool view_history::forward() {
  if (!can_forward()) return false;
  ++pos_;
  return true;
}

}  // namespace aview::plot
