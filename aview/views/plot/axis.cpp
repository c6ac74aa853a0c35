#include "aview/views/plot/axis.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "aview/views/plot/series_index.h"

namespace aview::plot {
namespace {

bool finite(double v) {
  return std::isfinite(v);
}

constexpr double largest = std::numeric_limits<double>::max();

axis_range padded_range(double lo, double hi, double pad, double empty_half) {
  if (!(lo <= hi)) return {0, 1};
  if (hi == lo) {
    // A single value: centre a window of its own size (or of one unit for zero).
    double half = lo != 0 ? std::abs(lo) * 0.1 : empty_half;
    // Near the largest doubles the window goes to the side that has room.
    if (!finite(lo + half)) return {lo - 2 * half, lo};
    if (!finite(lo - half)) return {lo, lo + 2 * half};
    return {lo - half, lo + half};
  }
  // The span itself may exceed the largest double (-1e308..1e308): pad by halves, and let
  // the ends stop at the largest doubles.
  double d = (hi / 2 - lo / 2) * 2 * pad;
  if (!finite(d)) d = hi / 2 - lo / 2;
  return {std::max(lo - d, -largest), std::min(hi + d, largest)};
}

// Ticks at integer multiples of a 1-2-5 step in value space, mapped through the transform.
std::vector<tick> value_ticks(const axis_transform& t, double lo, double hi, int max_major) {
  std::vector<tick> out;
  double vlo = t.inverse(lo), vhi = t.inverse(hi);
  if (vlo > vhi) std::swap(vlo, vhi);
  if (!finite(vlo) || !finite(vhi) || !(vhi > vlo)) return out;
  double step = finite(vhi - vlo) ? nice_step(vhi - vlo, max_major)
                                  : nice_step(vhi / 2 - vlo / 2, std::max(1, max_major / 2));
  if (!(step > 0) || !finite(step)) return out;
  double top = std::max(std::abs(vlo), std::abs(vhi));
  // A hair of tolerance so that ends like 0.35 / 0.05 = 6.9999... still get their tick.
  // The tolerance grows with the multiple as the quotient's rounding error does (a few ulps
  // of it), never to a whole step: a narrow range far from 0 has quotients near 1e13.
  auto slack = [](double q) { return 1e-9 + std::abs(q) * 1e-15; };
  double qlo = vlo / step, qhi = vhi / step;
  double k0 = std::ceil(qlo - slack(qlo)), k1 = std::floor(qhi + slack(qhi));
  if (!(k1 - k0 < 1000)) return out;
  // Counted, not stepped: past 2^53 adding 1 to a multiple gives the same multiple (a log
  // axis a few ulps wide about 1 has steps below the ulp of its values).
  const auto count = static_cast<int>(k1 - k0) + 1;
  double previous = NAN;
  for (int j = 0; j < count; ++j) {
    double v = (k0 + j) * step;
    if (v == previous) continue;
    previous = v;
    if (std::abs(v) < step * 1e-9) v = 0;
    double u = t.forward(v);
    if (!finite(u)) continue;
    // The tolerance above and the transform's rounding may put an end tick a hair outside.
    const double hair = (hi / 2 - lo / 2) * 1e-6;
    if (u < lo) u = lo - u <= hair ? lo : u;
    if (u > hi) u = u - hi <= hair ? hi : u;
    if (u < lo || u > hi) continue;
    out.push_back({u, format_tick(v, step, top), true});
  }
  return out;
}

// "1e6" for 10^e, plain for 0.001..1000. Takes the exponent, not the value: a zoomed-out
// log axis reaches decades no double holds.
std::string decade_label(double e, bool negative) {
  std::string sign = negative ? "-" : "";
  if (e >= -3 && e <= 3) {
    double v = std::pow(10.0, e);
    return format_tick(negative ? -v : v, std::pow(10.0, std::min(e, 0.0)), 1);
  }
  // Exponents past what digits can show exactly (a zoomed-out axis) in short form: "1e1e+300".
  // Below 1e15 the whole exponent, which 17 significant digits write in full.
  return sign + "1e" + format_value(e, std::abs(e) < 1e15 ? full_digits : short_digits);
}

// The 1-2-5 strides 1, 2, 5, 10, 20, 50, ... as doubles (whole numbers all of them).
double stride_at(int i) {
  static constexpr double mantissa[] = {1, 2, 5};
  return mantissa[i % 3] * std::pow(10.0, i / 3);
}

// Every how many decades a label goes: the smallest 1-2-5 stride that puts at most
// `max_major` labels on `half_decades` * 2 decades (halves: the count may exceed the largest
// double). Returns the index for stride_at.
int decade_stride(double half_decades, int max_major) {
  int i = 0;
  while (half_decades / stride_at(i) * 2 + 1 > max_major && stride_at(i + 1) < largest) ++i;
  return i;
}

// Labelled decades at multiples of `every` in [lo, hi], minor ticks at 2..9 when every
// decade has a label.
std::vector<tick> log_ticks(double lo, double hi, double every) {
  std::vector<tick> out;
  const double e1 = std::floor(hi);
  double e = std::floor(lo);
  if (every != 1) {
    // The first multiple of `every` at or above lo; beyond 1e22 `every` is not exact (and
    // pow differs between C libraries), so the quotient is checked both ways.
    e = std::ceil(lo / every) * every;
    if (e - every >= lo) e -= every;
    if (e < lo) e += every;
  }
  for (; e <= e1; e += every) {
    if (e >= lo) out.push_back({e, decade_label(e, false), true});
    if (every == 1)
      for (int m = 2; m <= 9; ++m) {
        double u = e + std::log10(static_cast<double>(m));
        if (u >= lo && u <= hi) out.push_back({u, "", false});
      }
    if (e + every == e) break;  // beyond 2^53 the step is lost in rounding
  }
  return out;
}

std::size_t majors_of(const std::vector<tick>& ticks) {
  std::size_t n = 0;
  for (const auto& k : ticks) n += k.major ? 1 : 0;
  return n;
}

// Decade ticks for wide log and symlog ranges. At most about `max_major` labelled ones and a
// few unlabelled ones each, whatever the range.
std::vector<tick> decade_ticks(const axis_transform& t, double lo, double hi, int max_major) {
  if (t.scale == y_scale::log) {
    const double half = std::floor(hi) / 2 - std::ceil(lo) / 2;
    const int i = decade_stride(half, max_major);
    auto out = log_ticks(lo, hi, stride_at(i));
    // A stride as long as the range may leave a single label: the next shorter one gives
    // two or three.
    if (majors_of(out) < 2 && i > 0) out = log_ticks(lo, hi, stride_at(i - 1));
    if (majors_of(out) < 2 && std::ceil(lo) < std::floor(hi)) {
      // Rounding left one label at most: the two ends' decades.
      out = {{std::ceil(lo), decade_label(std::ceil(lo), false), true},
             {std::floor(hi), decade_label(std::floor(hi), false), true}};
    }
    return out;
  }
  // Symlog: 0 and +-c * 10^k, k from 0 up to the decade of the larger end; no double lies
  // beyond the largest one, however far the axis reaches.
  std::vector<tick> out;
  double vlo = t.inverse(lo), vhi = t.inverse(hi);
  double top = std::min(std::max(std::abs(vlo), std::abs(vhi)), largest);
  if (!(top > 0) || !(t.c > 0) || !finite(t.c)) return out;
  const double decades = std::log10(top) - std::log10(t.c);
  const int kmax = static_cast<int>(std::clamp(std::ceil(decades), 0.0, 700.0)) + 1;
  // c * 10^k and its k, also where 10^k alone overflows (a denormal c).
  const double log_c = std::log10(t.c);
  auto at_decade = [&](int k) {
    double v = t.c * std::pow(10.0, k);
    return finite(v) ? v : std::pow(10.0, k + log_c);
  };
  auto decade = [&](double v) {
    double q = std::abs(v) / t.c;
    return static_cast<long>(
        std::round(finite(q) ? std::log10(q) : std::log10(std::abs(v)) - log_c));
  };
  std::vector<double> values;
  for (int k = kmax; k >= 0; --k) values.push_back(-at_decade(k));
  values.push_back(0);
  for (int k = 0; k <= kmax; ++k) values.push_back(at_decade(k));
  std::vector<double> inside;
  for (double v : values) {
    if (!finite(v)) continue;
    double u = t.forward(v);
    if (u >= lo && u <= hi) inside.push_back(v);
  }
  // +-c sits only log10(2) from 0: a label there would run into the one at 0.
  auto is_major = [&](double v, long every) {
    if (v == 0) return true;
    long k = decade(v);
    return k % every == 0 && k != 0;
  };
  auto count = [&](long every) {
    std::size_t n = 0;
    for (double v : inside) n += is_major(v, every) ? 1 : 0;
    return n;
  };
  int i = 0;
  while (count(static_cast<long>(stride_at(i))) > static_cast<std::size_t>(max_major) &&
         stride_at(i) < 2000)
    ++i;
  // Labels come in pairs about 0: one stride shorter when the chosen one leaves only "0",
  // if that does not crowd the axis.
  if (i > 0 && count(static_cast<long>(stride_at(i))) < 2 &&
      count(static_cast<long>(stride_at(i - 1))) <= static_cast<std::size_t>(max_major) + 1)
    --i;
  const long every = static_cast<long>(stride_at(i));
  for (double v : inside) {
    const bool major = is_major(v, every);
    // Unlabelled decades only while they are a few per label.
    if (!major && every > 5) continue;
    std::string label;
    if (major) label = v == 0 ? "0" : decade_label(std::round(std::log10(std::abs(v))), v < 0);
    out.push_back({t.forward(v), label, major});
  }
  return out;
}

}  // namespace

double axis_transform::forward(double v) const {
  switch (scale) {
    case y_scale::linear:
      return v;
    case y_scale::log:
      return v > 0 ? std::log10(v) : std::nan("");
    case y_scale::symlog: {
      const double q = std::abs(v) / c;
      // Far beyond a tiny threshold |v| / c overflows; the 1 is lost there anyway.
      if (!finite(q) && finite(v)) return std::copysign(std::log10(std::abs(v)) - std::log10(c), v);
      return std::copysign(std::log1p(q) / std::log(10.0), v);
    }
  }
  return v;
}

double axis_transform::inverse(double u) const {
  switch (scale) {
    case y_scale::linear:
      return u;
    case y_scale::log:
      return std::pow(10.0, u);
    case y_scale::symlog: {
      const double g = std::expm1(std::abs(u) * std::log(10.0));
      if (!finite(g) && finite(u))
        return std::copysign(std::pow(10.0, std::abs(u) + std::log10(c)), u);
      return std::copysign(c * g, u);
    }
  }
  return u;
}

value_census profile_y(const plot_series& s) {
  const plot_series* one[] = {&s};
  return profile_y(one);
}

value_census profile_y(std::span<const plot_series* const> all) {
  value_census p;
  for (const plot_series* s : all)
    for (std::size_t c = 0; c < s->curves.size(); ++c) {
      const curve& k = s->curves[c];
      if (!k.y.empty() && k.y.size() == s->points()) {
        // Counted while the series's index was built (drawing needs it anyway): one pass.
        add_census(p, index_of(*s).y(c, y_scale::linear).census());
        continue;
      }
      for (double v : k.y)
        if (finite(v)) count_value(p, v);
    }
  return p;
}

bool suggest_symlog(const value_census& p) {
  return p.any_positive && p.any_negative && p.min_abs_nonzero > 0 &&
         p.max_abs / p.min_abs_nonzero >= 1e4;
}

double symlog_constant(const value_census& p) {
  if (!(p.max_abs > 0)) return 1;
  double m = std::max(p.min_abs_nonzero, p.max_abs * 1e-10);
  double c = std::pow(10.0, std::floor(std::log10(m)));
  return c > 0 && finite(c) ? c : 1;
}

// The ends come from the series's index (built here if it is not yet; drawing needs it
// anyway): the extremes of x, and those of each curve's y, which the transforms keep in
// order. The same ranges as a scan of every value.
axis_range fit_x(const plot_series& s, double pad) {
  const plot_series* one[] = {&s};
  return fit_x(one, pad);
}

axis_range fit_y(const plot_series& s, const axis_transform& t, double pad) {
  const plot_series* one[] = {&s};
  return fit_y(one, t, pad);
}

namespace {

void widen_x(const plot_series& s, double& lo, double& hi) {
  if (s.points() == 0) return;
  const series_index& index = index_of(s);
  if (index.x_rising) {
    lo = std::min(lo, s.x.front()), hi = std::max(hi, s.x.back());
  } else if (index.x.levels() > 0) {
    const min_max_pyramid::extremes e = index.x.level(index.x.levels() - 1)[0];
    if (e.low != min_max_pyramid::none)
      lo = std::min(lo, s.x[e.low]), hi = std::max(hi, s.x[e.high]);
  }
}

void widen_y(const plot_series& s, const axis_transform& t, double& lo, double& hi) {
  const series_index* index = s.points() > 0 ? &index_of(s) : nullptr;
  for (std::size_t c = 0; c < s.curves.size(); ++c) {
    const curve& k = s.curves[c];
    if (index == nullptr || k.y.size() < s.points()) {
      for (double v : k.y) {
        double u = t.forward(v);
        if (finite(u)) lo = std::min(lo, u), hi = std::max(hi, u);
      }
      continue;
    }
    const min_max_pyramid& ys = index->y(c, t.scale);
    if (ys.levels() == 0) continue;
    const min_max_pyramid::extremes e = ys.level(ys.levels() - 1)[0];
    if (e.low == min_max_pyramid::none) continue;
    for (uint32_t i : {e.low, e.high}) {
      const double u = t.forward(k.y[i]);
      if (finite(u)) lo = std::min(lo, u), hi = std::max(hi, u);
    }
  }
}

}  // namespace

axis_range fit_x(std::span<const plot_series* const> all, double pad) {
  double lo = INFINITY, hi = -INFINITY;
  for (const plot_series* s : all) widen_x(*s, lo, hi);
  if (lo > hi) return {0, 1};
  return padded_range(lo, hi, pad, 1);
}

axis_range fit_y(std::span<const plot_series* const> all, const axis_transform& t, double pad) {
  double lo = INFINITY, hi = -INFINITY;
  for (const plot_series* s : all) widen_y(*s, t, lo, hi);
  if (lo > hi) return {0, 1};
  if (t.scale != y_scale::linear && hi == lo) return {lo - 0.5, hi + 0.5};
  return padded_range(lo, hi, pad, 1);
}

double nice_step(double span, int max_major) {
  if (!(span > 0) || !finite(span)) return 0;
  double raw = span / std::max(1, max_major);
  double mag = std::pow(10.0, std::floor(std::log10(raw)));
  double norm = raw / mag;
  const double slack = 1 + 1e-9;  // raw = 1e-7 may come out a hair above its decade
  double f = norm <= slack ? 1 : norm <= 2 * slack ? 2 : norm <= 5 * slack ? 5 : 10;
  return f * mag;
}

std::vector<tick> make_ticks(const axis_transform& t, double lo, double hi, int max_major) {
  if (!finite(lo) || !finite(hi) || !(hi > lo)) return {};
  max_major = std::max(2, max_major);
  if (t.scale != y_scale::linear && hi - lo >= 1.5) {
    auto d = decade_ticks(t, lo, hi, max_major);
    int majors = 0;
    for (const auto& k : d) majors += k.major ? 1 : 0;
    if (majors >= 2) return d;
  }
  return value_ticks(t, lo, hi, max_major);
}

}  // namespace aview::plot
