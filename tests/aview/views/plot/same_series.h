// What the plot reads of a series beside its values, compared bit for bit between a series
// that followed writes and one made afresh: the fits on a linear and a log axis, and the
// y census.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "aview/views/plot/axis.h"
#include "aview/views/plot/series.h"
#include "aview/views/plot/series_index.h"

namespace aview::plot {

inline bool same_bits(double a, double b) {
  return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

inline void expect_same_fits_and_census(const plot_series& got, const plot_series& want) {
  const axis_transform linear, log{y_scale::log, 1};
  for (const axis_transform& t : {linear, log}) {
    EXPECT_TRUE(same_bits(fit_y(got, t, 0).lo, fit_y(want, t, 0).lo));
    EXPECT_TRUE(same_bits(fit_y(got, t, 0).hi, fit_y(want, t, 0).hi));
  }
  EXPECT_TRUE(same_bits(fit_x(got, 0).lo, fit_x(want, 0).lo));
  EXPECT_TRUE(same_bits(fit_x(got, 0).hi, fit_x(want, 0).hi));
  const value_census p = profile_y(got), q = profile_y(want);
  EXPECT_EQ(p.valid, q.valid);
  EXPECT_EQ(p.not_positive, q.not_positive);
  EXPECT_EQ(p.any_negative, q.any_negative);
  EXPECT_TRUE(same_bits(p.max_abs, q.max_abs));
  EXPECT_TRUE(same_bits(p.min_abs_nonzero, q.min_abs_nonzero));
}

}  // namespace aview::plot
