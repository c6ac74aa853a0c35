// Axis geometry: the y transform (linear, log, symmetric log), the fitted data range and
// "nice" ticks with their labels. Ranges are in axis units, i.e. after the transform.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "aview/core/number_format.h"
#include "aview/views/plot/plot_types.h"
#include "aview/views/plot/series.h"
#include "aview/views/plot/value_census.h"

namespace aview::plot {

// u = v (linear), u = log10 v (log; v <= 0 has no place: NaN), or
// u = sign(v) * log10(1 + |v| / c) (symlog: linear near 0 within about c, log beyond).
struct axis_transform {
  y_scale scale = y_scale::linear;
  double c = 1;  // symlog threshold, a power of ten

  double forward(double v) const;
  double inverse(double u) const;
};

struct axis_range {
  double lo = 0;
  double hi = 1;
};

// What the y data is like, for choosing and offering a scale: the census of its finite
// values, from each curve's index.
value_census profile_y(const plot_series& s);
// The same over several series drawn together (the table on show and earlier runs).
value_census profile_y(std::span<const plot_series* const> all);

// Data spanning at least four decades on both sides of zero: plain log cannot show it.
bool suggest_symlog(const value_census& p);
// The symlog threshold: the decade of the smallest nonzero |y|, kept within 1e-10 of the
// largest so that a stray tiny value does not waste the axis.
double symlog_constant(const value_census& p);

// The range that holds every finite value (non-finite ones are ignored), widened when it
// is empty or a single value. `pad` is a fraction of the span added on both sides.
axis_range fit_x(const plot_series& s, double pad);
axis_range fit_y(const plot_series& s, const axis_transform& t, double pad);
axis_range fit_x(std::span<const plot_series* const> all, double pad);
axis_range fit_y(std::span<const plot_series* const> all, const axis_transform& t, double pad);

struct tick {
  double at = 0;      // axis units
  std::string label;  // empty for minor ticks
  bool major = true;
};

// Ticks within [lo, hi] (axis units), at most about `max_major` labelled ones: 1-2-5 steps
// for linear axes and narrow log ranges, decades (with minor ticks) for wide log and
// symlog ranges. Returns none for an empty or non-finite range.
std::vector<tick> make_ticks(const axis_transform& t, double lo, double hi, int max_major);

// 1-2-5 step of about `span / max_major`.
double nice_step(double span, int max_major);
// format_tick and format_value, which ticks and the status bar use: core/number_format.h.

}  // namespace aview::plot
