// The nearest visible point: a descent through the blocks of the series's index, nearest
// block first, leaving out every block whose box on the screen lies farther than the best
// point so far. The same point as a scan of every point in order would find (the earliest
// curve, then the earliest point, among equally near ones).
#include <algorithm>
#include <cmath>
#include <vector>

#include "aview/views/plot/series_index.h"
#include "aview/views/plot/view_box.h"

namespace aview::plot {
namespace {

struct node {
  std::size_t level, block;
  double bound;  // squared pixel distance that no point of the block comes nearer than
};

class search {
 public:
  search(const plot_series& s, const series_index& index, const axis_transform& t,
         const view_mapping& m, double px, double py)
      : s_(s), index_(index), t_(t), m_(m), px_(px), py_(py) {}

  void curve(std::size_t c) {
    const series_values& y = s_.curves[c].y;
    const min_max_pyramid& ys = index_.y(c, t_.scale);
    if (ys.levels() == 0) return;
    std::vector<node> stack;
    const std::size_t top = ys.levels() - 1;
    for (std::size_t j = ys.level(top).size(); j-- > 0;) push(stack, ys, y, top, j);
    while (!stack.empty()) {
      const node at = stack.back();
      stack.pop_back();
      if (at.bound > best_d2_) continue;
      if (at.level == 0) {
        scan(c, y, at.block);
        continue;
      }
      const std::size_t below = ys.level(at.level - 1).size();
      const std::size_t first = stack.size();
      for (std::size_t j = 2 * at.block; j < 2 * at.block + 2 && j < below; ++j)
        push(stack, ys, y, at.level - 1, j);
      // The nearer child on top, so that it is looked at first.
      if (stack.size() == first + 2 && stack[first].bound < stack[first + 1].bound)
        std::swap(stack[first], stack[first + 1]);
    }
  }

  nearest_hit result() const {
    nearest_hit h = best_;
    if (h.found) h.distance = std::sqrt(best_d2_);
    return h;
  }

 private:
  double u_of(double v) const { return t_.scale == y_scale::linear ? v : t_.forward(v); }

  void push(std::vector<node>& stack, const min_max_pyramid& ys, const series_values& y,
            std::size_t level, std::size_t block) {
    const min_max_pyramid::extremes e = ys.level(level)[block];
    if (e.low == min_max_pyramid::none) return;
    double x_lo, x_hi;
    if (index_.x_rising) {
      const std::size_t size = std::size_t{1} << (level + min_max_pyramid::first_level);
      x_lo = s_.x[block * size];
      x_hi = s_.x[std::min(s_.points(), (block + 1) * size) - 1];
    } else {
      const min_max_pyramid::extremes xe = index_.x.level(level)[block];
      if (xe.low == min_max_pyramid::none) return;
      x_lo = s_.x[xe.low], x_hi = s_.x[xe.high];
    }
    const view_box& v = m_.view;
    const double u_lo = u_of(y[e.low]), u_hi = u_of(y[e.high]);
    if (!(x_hi >= v.x0 && x_lo <= v.x1 && u_hi >= v.y0 && u_lo <= v.y1)) return;
    x_lo = std::max(x_lo, v.x0), x_hi = std::min(x_hi, v.x1);
    const double top = m_.py(std::min(u_hi, v.y1)), bottom = m_.py(std::max(u_lo, v.y0));
    const double dx = std::max({0.0, m_.px(x_lo) - px_, px_ - m_.px(x_hi)});
    const double dy = std::max({0.0, top - py_, py_ - bottom});
    const double bound = dx * dx + dy * dy;
    if (bound > best_d2_) return;
    stack.push_back({level, block, bound});
  }

  // The points of a finest block, as the scan of every point tests them.
  void scan(std::size_t c, const series_values& y, std::size_t block) {
    constexpr std::size_t size = std::size_t{1} << min_max_pyramid::first_level;
    const std::size_t end = std::min(s_.points(), (block + 1) * size);
    const view_box& v = m_.view;
    for (std::size_t i = block * size; i < end; ++i) {
      const double x = s_.x[i];
      if (!(x >= v.x0 && x <= v.x1)) continue;
      const double u = u_of(y[i]);
      if (!(u >= v.y0 && u <= v.y1)) continue;
      const double dx = m_.px(x) - px_, dy = m_.py(u) - py_;
      const double d2 = dx * dx + dy * dy;
      if (d2 < best_d2_ || (d2 == best_d2_ && best_.curve == c && i < best_.point))
        best_d2_ = d2, best_ = {true, i, c, 0};
    }
  }

  const plot_series& s_;
  const series_index& index_;
  const axis_transform& t_;
  const view_mapping& m_;
  const double px_, py_;
  nearest_hit best_;
  double best_d2_ = INFINITY;
};

}  // namespace

nearest_hit find_nearest(const plot_series& s, const axis_transform& t, const view_mapping& m,
                         double px, double py) {
  if (!std::isfinite(px) || !std::isfinite(py) || s.points() == 0) return {};
  const series_index& index = index_of(s);
  search find(s, index, t, m, px, py);
  for (std::size_t c = 0; c < s.curves.size(); ++c)
    if (s.curves[c].y.size() >= s.points()) find.curve(c);
  return find.result();
}

}  // namespace aview::plot
