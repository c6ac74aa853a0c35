// What a pass over values saw of the valid ones (finite, or above zero for a log axis)
// besides their extremes: for choosing and offering a y scale. The min/max pyramid takes it
// in its build, and the y profile of several series is the sum of theirs.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace aview::plot {

struct value_census {
  bool any_positive = false, any_negative = false;
  std::size_t valid = 0;
  std::size_t not_positive = 0;  // valid values <= 0, which a log axis leaves out
  double min_abs_nonzero = 0;    // smallest |v| > 0
  double max_abs = 0;
};

// Counts one valid value x in `seen`.
inline void count_value(value_census& seen, double x) {
  ++seen.valid;
  if (x > 0)
    seen.any_positive = true;
  else
    ++seen.not_positive;
  if (x < 0) seen.any_negative = true;
  const double a = std::abs(x);
  seen.max_abs = std::max(seen.max_abs, a);
  if (a > 0 && (seen.min_abs_nonzero == 0 || a < seen.min_abs_nonzero)) seen.min_abs_nonzero = a;
}

// Adds the census of other values to `into`.
inline void add_census(value_census& into, const value_census& more) {
  into.valid += more.valid;
  into.not_positive += more.not_positive;
  into.any_positive = into.any_positive || more.any_positive;
  into.any_negative = into.any_negative || more.any_negative;
  into.max_abs = std::max(into.max_abs, more.max_abs);
  const double a = more.min_abs_nonzero;
  if (a > 0 && (into.min_abs_nonzero == 0 || a < into.min_abs_nonzero)) into.min_abs_nonzero = a;
}

}  // namespace aview::plot
