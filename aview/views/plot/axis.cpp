#include "aview/views/plot/axis.h"

#include <algorithm>
#include <cmath>

namespace aview::plot {
namespace {

bool finite(double v) {
  return std::isfinite(v);
}

axis_range padded_range(double lo, double hi, double pad, double empty_half) {
  if (!(lo <= hi)) return {0, 1};
  if (hi - lo <= 0 || !finite(hi - lo)) {
    // A single value: centre a window of its own size (or of one unit for zero).
    double half = lo != 0 ? std::abs(lo) * 0.1 : empty_half;
    // Near the largest doubles the window goes to the side that has room.
    if (!finite(lo + half)) return {lo - 2 * half, lo};
    if (!finite(lo - half)) return {lo, lo + 2 * half};
    return {lo - half, lo + half};
  }
  double d = (hi - lo) * pad;
  if (!finite(lo - d) || !finite(hi + d)) d = 0;
  return {lo - d, hi + d};
}

// Ticks at integer multiples of a 1-2-5 step in value space, mapped through the transform.
std::vector<tick> value_ticks(const axis_transform& t, double lo, double hi, int max_major) {
  std::vector<tick> out;
  double vlo = t.inverse(lo), vhi = t.inverse(hi);
  if (vlo > vhi) std::swap(vlo, vhi);
  if (!finite(vlo) || !finite(vhi) || !(vhi > vlo)) return out;
  double step = nice_step(vhi - vlo, max_major);
  if (!(step > 0) || !finite(step)) return out;
  double top = std::max(std::abs(vlo), std::abs(vhi));
  // A hair of tolerance so that ends like 0.35 / 0.05 = 6.9999... still get their tick.
  // The tolerance grows with the multiple: near 1e7 steps a quotient is off by 1e-9 already.
  auto slack = [](double q) { return 1e-9 + std::abs(q) * 1e-12; };
  double qlo = vlo / step, qhi = vhi / step;
  double k0 = std::ceil(qlo - slack(qlo)), k1 = std::floor(qhi + slack(qhi));
  if (!(k1 - k0 < 1000)) return out;
  for (double k = k0; k <= k1; k += 1) {
    double v = k * step;
    if (std::abs(v) < step * 1e-9) v = 0;
    double u = t.forward(v);
    if (!finite(u)) continue;
    out.push_back({u, format_tick(v, step, top), true});
  }
  return out;
}

std::string decade_label(double v) {
  // Plain for 0.001..1000, else "1e6".
  double e = std::round(std::log10(std::abs(v)));
  std::string sign = v < 0 ? "-" : "";
  if (e >= -3 && e <= 3) return format_tick(v, std::pow(10.0, std::min(e, 0.0)), 1);
  return sign + "1e" + std::to_string(static_cast<int>(e));
}

// Decade ticks for wide log and symlog ranges.
std::vector<tick> decade_ticks(const axis_transform& t, double lo, double hi, int max_major) {
  std::vector<tick> out;
  if (t.scale == y_scale::log) {
    double e0 = std::ceil(lo), e1 = std::floor(hi);
    int every = 1;
    while ((e1 - e0) / every + 1 > max_major) every = every == 1 ? 2 : every == 2 ? 5 : every * 2;
    for (double e = std::floor(lo); e <= e1; e += 1) {
      if (e >= lo && std::fmod(e, every) == 0)
        out.push_back({e, decade_label(std::pow(10.0, e)), true});
      if (every == 1)
        for (int m = 2; m <= 9; ++m) {
          double u = e + std::log10(static_cast<double>(m));
          if (u >= lo && u <= hi) out.push_back({u, "", false});
        }
    }
    return out;
  }
  // Symlog: 0 and +-c * 10^k.
  double vlo = t.inverse(lo), vhi = t.inverse(hi);
  double top = std::max(std::abs(vlo), std::abs(vhi));
  int kmax = static_cast<int>(std::ceil(std::log10(top / t.c))) + 1;
  std::vector<double> values;
  for (int k = kmax; k >= 0; --k) values.push_back(-t.c * std::pow(10.0, k));
  values.push_back(0);
  for (int k = 0; k <= kmax; ++k) values.push_back(t.c * std::pow(10.0, k));
  std::vector<double> inside;
  for (double v : values) {
    double u = t.forward(v);
    if (u >= lo && u <= hi) inside.push_back(v);
  }
  int every = 1;
  auto count = [&](int e) {
    int n = 0;
    for (double v : inside)
      if (v == 0 || static_cast<long>(std::round(std::log10(std::abs(v) / t.c))) % e == 0) ++n;
    return n;
  };
  while (count(every) > max_major && every < 1000)
    every = every == 1 ? 2 : every == 2 ? 5 : every * 2;
  for (double v : inside) {
    long k = v == 0 ? 0 : static_cast<long>(std::round(std::log10(std::abs(v) / t.c)));
    // +-c sits only log10(2) from 0: a label there would run into the one at 0.
    bool major = v == 0 || (k % every == 0 && k != 0);
    out.push_back({t.forward(v), major ? (v == 0 ? "0" : decade_label(v)) : "", major});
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
    case y_scale::symlog:
      return std::copysign(std::log1p(std::abs(v) / c) / std::log(10.0), v);
  }
  return v;
}

double axis_transform::inverse(double u) const {
  switch (scale) {
    case y_scale::linear:
      return u;
    case y_scale::log:
      return std::pow(10.0, u);
    case y_scale::symlog:
      return std::copysign(c * std::expm1(std::abs(u) * std::log(10.0)), u);
  }
  return u;
}

y_profile profile_y(const plot_series& s) {
  y_profile p;
  for (const auto& k : s.curves)
    for (double v : k.y) {
      if (!finite(v)) continue;
      p.any_finite = true;
      if (v > 0) p.any_positive = true;
      if (v < 0) p.any_negative = true;
      double a = std::abs(v);
      p.max_abs = std::max(p.max_abs, a);
      if (a > 0 && (p.min_abs_nonzero == 0 || a < p.min_abs_nonzero)) p.min_abs_nonzero = a;
    }
  return p;
}

bool suggest_symlog(const y_profile& p) {
  return p.any_positive && p.any_negative && p.min_abs_nonzero > 0 &&
         p.max_abs / p.min_abs_nonzero >= 1e4;
}

double symlog_constant(const y_profile& p) {
  if (!(p.max_abs > 0)) return 1;
  double m = std::max(p.min_abs_nonzero, p.max_abs * 1e-10);
  double c = std::pow(10.0, std::floor(std::log10(m)));
  return c > 0 && finite(c) ? c : 1;
}

axis_range fit_x(const plot_series& s, double pad) {
  double lo = INFINITY, hi = -INFINITY;
  for (double v : s.x)
    if (finite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  if (lo > hi) return {0, 1};
  return padded_range(lo, hi, pad, 1);
}

axis_range fit_y(const plot_series& s, const axis_transform& t, double pad) {
  double lo = INFINITY, hi = -INFINITY;
  for (const auto& k : s.curves)
    for (double v : k.y) {
      double u = t.forward(v);
      if (finite(u)) lo = std::min(lo, u), hi = std::max(hi, u);
    }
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
