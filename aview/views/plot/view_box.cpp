#include "aview/views/plot/view_box.h"

#include "aview/views/plot/column_reduce.h"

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

// Liang-Barsky: clips the segment p + t (q - p), t in [0, 1], to the rectangle.
bool clip(fpoint p, fpoint q, const screen_rect& r, double& t0, double& t1) {
  t0 = 0, t1 = 1;
  double dx = q.x - p.x, dy = q.y - p.y;
  const double ps[4] = {-dx, dx, -dy, dy};
  const double qs[4] = {p.x - r.left, r.right - p.x, p.y - r.top, r.bottom - p.y};
  for (int i = 0; i < 4; ++i) {
    if (ps[i] == 0) {
      if (qs[i] < 0) return false;
      continue;
    }
    double t = qs[i] / ps[i];
    if (ps[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  return true;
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

nearest_hit find_nearest(const plot_series& s, const axis_transform& t, const view_mapping& m,
                         double px, double py) {
  nearest_hit best;
  double best_d2 = INFINITY;
  const std::size_t n = s.points();
  for (std::size_t c = 0; c < s.curves.size(); ++c) {
    const auto& y = s.curves[c].y;
    const bool linear = t.scale == y_scale::linear;
    for (std::size_t i = 0; i < n; ++i) {
      double x = s.x[i];
      if (!(x >= m.view.x0 && x <= m.view.x1)) continue;
      double u = linear ? y[i] : t.forward(y[i]);
      if (!(u >= m.view.y0 && u <= m.view.y1)) continue;
      double dx = m.px(x) - px;
      double dy = m.py(u) - py;
      double d2 = dx * dx + dy * dy;
      if (d2 < best_d2) best_d2 = d2, best = {true, i, c, 0};
    }
  }
  if (best.found) best.distance = std::sqrt(best_d2);
  return best;
}

void build_polylines(const std::vector<double>& x, const std::vector<double>& y,
                     const axis_transform& t, const view_mapping& m, double margin, polylines& out,
                     bool per_column) {
  out.clear();
  const screen_rect box{m.area.left - margin, m.area.top - margin, m.area.right + margin,
                        m.area.bottom + margin};
  const std::size_t n = std::min(x.size(), y.size());
  column_reducer reducer;
  std::size_t begin = 0;  // first point of the open polyline in out.points
  std::size_t run = 0;    // points added to the open polyline
  auto open = [&](fpoint p) {
    begin = out.points.size();
    run = 1;
    if (per_column) {
      reducer.start(out.points);
      reducer.add(p);
    } else {
      out.points.push_back(p);
    }
  };
  auto extend = [&](fpoint p) {
    ++run;
    if (per_column)
      reducer.add(p);
    else
      out.points.push_back(p);
  };
  auto close = [&] {
    if (run > 0 && per_column) reducer.finish();
    if (run == 1) {
      out.singles.push_back(out.points.back());
      out.points.pop_back();
    } else if (run > 1) {
      out.counts.push_back(out.points.size() - begin);
    }
    run = 0;
  };
  bool have_prev = false;
  fpoint prev;
  bool prev_open = false;  // prev is the end of the open polyline
  const bool linear = t.scale == y_scale::linear;
  for (std::size_t i = 0; i < n; ++i) {
    double u = linear ? y[i] : t.forward(y[i]);
    if (!finite(x[i]) || !finite(u)) {
      close();
      have_prev = false;
      continue;
    }
    fpoint p{m.px(x[i]), m.py(u)};
    if (!finite(p.x) || !finite(p.y)) {
      close();
      have_prev = false;
      continue;
    }
    if (!have_prev) {
      have_prev = true;
      prev = p;
      prev_open = false;
      if (p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom) {
        // Start a polyline here; a lone point stays a single if nothing follows.
        open(p);
        prev_open = true;
      }
      continue;
    }
    double t0 = 0, t1 = 1;
    // Both ends inside: what clip() would find, without its divisions.
    const bool inside =
        prev_open && p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom;
    if (!inside && !clip(prev, p, box, t0, t1)) {
      close();
      prev = p, prev_open = false;
      continue;
    }
    fpoint a{prev.x + t0 * (p.x - prev.x), prev.y + t0 * (p.y - prev.y)};
    fpoint b{prev.x + t1 * (p.x - prev.x), prev.y + t1 * (p.y - prev.y)};
    if (!prev_open || t0 > 0) {
      close();
      open(a);
    }
    extend(b);
    prev_open = t1 == 1;
    if (!prev_open) close();
    prev = p;
  }
  close();
}

}  // namespace aview::plot
