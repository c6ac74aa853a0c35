#include "aview/views/plot/curve_lines.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "aview/views/plot/column_reduce.h"
#include "aview/views/plot/run_extremes.h"
#include "aview/views/plot/series_index.h"

namespace aview::plot {
namespace {

bool finite(double v) {
  return std::isfinite(v);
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

bool inside(const screen_rect& box, fpoint p) {
  return p.x >= box.left && p.x <= box.right && p.y >= box.top && p.y <= box.bottom;
}

// Pixel points in, clipped polylines out: the one pipeline of both ways of building.
class line_builder {
 public:
  line_builder(const screen_rect& box, polylines& out, bool per_column)
      : box_(box), out_(out), per_column_(per_column) {
    out_.clear();
  }

  // A point that is not one: the polyline ends.
  void gap() {
    close();
    have_prev_ = false;
  }

  void point(fpoint p) {
    if (!finite(p.x) || !finite(p.y)) {
      gap();
      return;
    }
    if (!have_prev_) {
      have_prev_ = true;
      prev_ = p;
      prev_open_ = false;
      if (inside(box_, p)) {
        // Start a polyline here; a lone point stays a single if nothing follows.
        open(p);
        prev_open_ = true;
      }
      return;
    }
    double t0 = 0, t1 = 1;
    // Both ends inside: what clip() would find, without its divisions.
    const bool both_inside = prev_open_ && inside(box_, p);
    if (!both_inside && !clip(prev_, p, box_, t0, t1)) {
      close();
      prev_ = p, prev_open_ = false;
      return;
    }
    fpoint a{prev_.x + t0 * (p.x - prev_.x), prev_.y + t0 * (p.y - prev_.y)};
    fpoint b{prev_.x + t1 * (p.x - prev_.x), prev_.y + t1 * (p.y - prev_.y)};
    if (!prev_open_ || t0 > 0) {
      close();
      open(a);
    }
    extend(b);
    prev_open_ = t1 == 1;
    if (!prev_open_) close();
    prev_ = p;
  }

  // The latest point is inside the box and ends the open polyline.
  bool open_inside() const { return have_prev_ && prev_open_; }

  // Points that all lie inside the box, in the latest point's column, told by their digest.
  void run(const column_reducer::run& r) {
    run_ += r.count;
    reducer_.add_run(r);
    prev_ = r.last;
  }

  void finish() { close(); }

  // How many of out.points stay there whatever follows: a polyline of one point so far is
  // moved to the singles when it ends.
  std::size_t settled() const { return run_ == 1 ? begin_ : out_.points.size(); }

 private:
  void open(fpoint p) {
    begin_ = out_.points.size();
    run_ = 1;
    if (per_column_) {
      reducer_.start(out_.points);
      reducer_.add(p);
    } else {
      out_.points.push_back(p);
    }
  }
  void extend(fpoint p) {
    ++run_;
    if (per_column_)
      reducer_.add(p);
    else
      out_.points.push_back(p);
  }
  void close() {
    if (run_ > 0 && per_column_) reducer_.finish();
    if (run_ == 1) {
      out_.singles.push_back(out_.points.back());
      out_.points.pop_back();
    } else if (run_ > 1) {
      out_.counts.push_back(out_.points.size() - begin_);
    }
    run_ = 0;
  }

  const screen_rect box_;
  polylines& out_;
  const bool per_column_;
  column_reducer reducer_;
  std::size_t begin_ = 0;  // first point of the open polyline in out.points
  std::size_t run_ = 0;    // points added to the open polyline
  bool have_prev_ = false;
  fpoint prev_;
  bool prev_open_ = false;  // prev_ is the end of the open polyline
};

screen_rect widened(const view_mapping& m, double margin) {
  return {m.area.left - margin, m.area.top - margin, m.area.right + margin, m.area.bottom + margin};
}

// The first i in [lo, hi) with pred(i), for a predicate false then true along i.
template <class Pred>
std::size_t first_where(std::size_t lo, std::size_t hi, Pred pred) {
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (pred(mid))
      hi = mid;
    else
      lo = mid + 1;
  }
  return lo;
}

// A column of more points than this is taken from the index; fewer go point by point.
constexpr std::size_t dense = 16;

}  // namespace

void build_polylines(const series_values& x, const series_values& y, const axis_transform& t,
                     const view_mapping& m, double margin, polylines& out, bool per_column) {
  line_builder b(widened(m, margin), out, per_column);
  const std::size_t n = std::min(x.size(), y.size());
  const bool linear = t.scale == y_scale::linear;
  for (std::size_t i = 0; i < n; ++i) {
    const double u = linear ? y[i] : t.forward(y[i]);
    if (!finite(x[i]) || !finite(u))
      b.gap();
    else
      b.point({m.px(x[i]), m.py(u)});
  }
  b.finish();
}

namespace {

// One curve of a series whose x rises, walked pixel column by pixel column through its index:
// the polylines of any stretch of its columns, from where one column meets the one before,
// are those the whole walk gives there, as the line builder's state at a column's first point
// is what the point before it makes it.
class column_walk {
 public:
  column_walk(const plot_series& s, std::size_t curve, const axis_transform& t,
              const view_mapping& m, double margin)
      : x_(s.x),
        y_(s.curves[curve].y),
        n_(s.points()),
        ys_(index_of(s).y(curve, t.scale)),
        t_(t),
        m_(m),
        box_(widened(m, margin)),
        linear_(t.scale == y_scale::linear) {
    // From the last point left of the box to the first one right of it: the points before and
    // after give segments that miss the box, which draw nothing.
    const std::size_t first_in = first_at_or_past(0, box_.left);
    past_ = first_where(first_in, n_, [&](std::size_t i) { return m_.px(x_[i]) > box_.right; });
    lo_ = first_in > 0 ? first_in - 1 : 0;
    hi_ = std::min(past_, n_ - 1);
  }

  const screen_rect& box() const { return box_; }
  std::size_t lo() const { return lo_; }
  std::size_t hi() const { return hi_; }
  fpoint pixel(std::size_t i) const { return {m_.px(x_[i]), m_.py(u_at(i))}; }
  // The first index from `from` whose pixel x is at least `at`, or n.
  std::size_t first_at_or_past(std::size_t from, double at) const {
    return first_where(from, n_, [&](std::size_t i) { return m_.px(x_[i]) >= at; });
  }

  // Points from .. to (within lo .. hi) into the builder, `from` the first point of the walk
  // or the last of its column; after each step done() may end it early.
  template <class Done>
  void walk(line_builder& b, std::size_t from, std::size_t to, bool batched, Done&& done) const;

 private:
  double u_at(std::size_t i) const { return linear_ ? y_[i] : t_.forward(y_[i]); }
  int64_t column(std::size_t i) const { return pixel_column(m_.px(x_[i])); }
  std::size_t column_end(std::size_t i, std::size_t& width) const;
  // Up to the next gap, and not past the box's right side (that point is cut to it).
  std::size_t stop_of(std::size_t i, std::size_t end) const {
    return std::min({end, past_, ys_.next_invalid(i + 1)});
  }

  const series_values& x_;
  const series_values& y_;
  const std::size_t n_;
  const min_max_pyramid& ys_;
  const axis_transform& t_;
  const view_mapping& m_;
  const screen_rect box_;
  const bool linear_;
  std::size_t past_ = 0, lo_ = 0, hi_ = 0;
};

// The first index past i's column, or hi + 1. The last column's width guesses where it ends,
// which two looks confirm where the columns hold about as many points each; otherwise
// galloping from what is known, then halving.
std::size_t column_walk::column_end(std::size_t i, std::size_t& width) const {
  const int64_t c = column(i);
  auto other = [&](std::size_t j) { return column(j) != c; };
  std::size_t end = 0, step = 1, known = i;  // known: the last index in the column
  const std::size_t guess = i + width;
  if (width > 0 && guess <= hi_ && other(guess)) {
    end = guess == i + 1 || !other(guess - 1) ? guess : first_where(i + 1, guess, other);
  } else {
    if (width > 0 && guess <= hi_) known = guess;
    while (known + step <= hi_ && !other(known + step)) known += step, step *= 2;
    end = first_where(known + 1, std::min(known + step, hi_ + 1), other);
  }
  width = end - i;
  return end;
}

template <class Done>
void column_walk::walk(line_builder& b, std::size_t from, std::size_t to, bool batched,
                       Done&& done) const {
  // Many points a column: every column's stretch first, then the extremes of all of them at
  // once (run_extremes.h). starts[k] is where column k begins, from `from`.
  std::vector<std::size_t> starts;
  std::vector<run_query> middles;  // of column k, when dense and without a gap
  const double columns = box_.right - box_.left + 2;
  if (batched && static_cast<double>(to - from) > 2 * dense * columns) {
    const auto most = static_cast<std::size_t>(4 * columns) + 64;
    std::size_t width = 0, j = from;
    while (j <= to && starts.size() < most) {
      starts.push_back(j);
      j = column_end(j, width);
      const std::size_t stop = stop_of(starts.back(), j);
      // A stretch with a gap is not asked for: its extremes are found by the loop below.
      middles.push_back(stop == j && stop >= starts.back() + 1 + dense
                            ? run_query{starts.back() + 1, stop - 1, {}}
                            : run_query{});
    }
    starts.push_back(j);  // where the last column ends, never a start
    find_in_valid_runs(ys_, y_.data(), y_.stride(), middles.data(), middles.size());
  }

  std::size_t i = from;
  std::size_t width = 0;  // points in the last column looked at
  std::size_t at = 0;     // the first of starts not below i
  while (i <= to && !done()) {
    if (!ys_.valid(i)) {
      b.gap();
      ++i;
      continue;
    }
    b.point(pixel(i));
    while (at < starts.size() && starts[at] < i) ++at;
    const bool known = at + 1 < starts.size() && starts[at] == i;
    const std::size_t end = known ? starts[at + 1] : column_end(i, width);
    const std::size_t stop = stop_of(i, end);
    if (stop < i + 1 + dense) {
      ++i;
      continue;
    }
    // q_1..q_k are the points i + 1 .. stop - 1.
    // Before the next gap: every point of the stretch counts.
    const min_max_pyramid::extremes middle = known && middles[at].b == stop - 1
                                                 ? middles[at].found
                                                 : find_in_valid_run(ys_, i + 1, stop - 1);
    const std::size_t last = stop - 1;
    const double u_high = std::max(u_at(middle.high), u_at(last));
    const double u_low = std::min(u_at(middle.low), u_at(last));
    const bool all_inside = m_.px(x_[i + 1]) >= box_.left && m_.px(x_[last]) <= box_.right &&
                            m_.py(u_high) >= box_.top && m_.py(u_low) <= box_.bottom;
    if (all_inside && b.open_inside()) {
      // Pixel y grows downwards: the highest value is the lowest pixel y.
      column_reducer::run r;
      r.count = last - i;
      r.second = pixel(i + 1);
      r.low_at = middle.high - i;
      r.low_before = pixel(middle.high - 1), r.low = pixel(middle.high),
      r.low_after = pixel(middle.high + 1);
      r.high_at = middle.low - i;
      r.high_before = pixel(middle.low - 1), r.high = pixel(middle.low),
      r.high_after = pixel(middle.low + 1);
      r.before_last = pixel(last - 1), r.last = pixel(last);
      b.run(r);
      i = stop;
    } else if (all_inside) {
      ++i;  // the next point opens a polyline inside; the rest of the column follows it
    } else {
      // The column leaves the box: its ends and extremes with the true segments into and out
      // of each of them reach every pixel of the column that all its points reach.
      std::size_t keep[] = {i + 1,           middle.high - 1, middle.high,
                            middle.high + 1, middle.low - 1,  middle.low,
                            middle.low + 1,  last - 1,        last};
      std::sort(std::begin(keep), std::end(keep));
      for (std::size_t k = 0; k < std::size(keep); ++k)
        if (keep[k] > i && (k == 0 || keep[k] != keep[k - 1])) b.point(pixel(keep[k]));
      i = stop;
    }
  }
}

bool walkable(const plot_series& s, std::size_t curve) {
  return s.points() > 0 && s.curves[curve].y.size() >= s.points() && index_of(s).x_rising;
}

}  // namespace

void build_curve_polylines(const plot_series& s, std::size_t curve, const axis_transform& t,
                           const view_mapping& m, double margin, polylines& out) {
  if (!walkable(s, curve)) {
    build_polylines(s.x, s.curves[curve].y, t, m, margin, out);
    return;
  }
  const column_walk w(s, curve, t, m, margin);
  line_builder b(w.box(), out, true);
  w.walk(b, w.lo(), w.hi(), true, [] { return false; });
  b.finish();
}

bool keeps_point_in(const plot_series& s, std::size_t curve, const axis_transform& t,
                    const view_mapping& m, double margin, const screen_rect& r) {
  if (!walkable(s, curve) || !(r.left <= r.right)) return false;
  const column_walk w(s, curve, t, m, margin);
  // The columns across r, from the point before the first of them.
  const std::size_t first = w.first_at_or_past(0, std::floor(r.left));
  const std::size_t from = std::max(w.lo(), first > 0 ? first - 1 : 0);
  const std::size_t to = std::min(w.hi(), w.first_at_or_past(first, std::floor(r.right) + 1));
  if (from > w.hi()) return false;
  polylines out;
  line_builder b(w.box(), out, true);
  std::size_t looked = 0;
  auto found = [&] {
    for (const std::size_t settled = b.settled(); looked < settled; ++looked)
      if (inside(r, out.points[looked])) return true;
    return false;
  };
  w.walk(b, from, to, false, found);
  b.finish();
  return found();
}

}  // namespace aview::plot
