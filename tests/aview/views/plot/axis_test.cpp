// Axis geometry: the y transforms, the fitted ranges on awkward data, and the ticks.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <set>

#include "aview/views/plot/axis.h"

namespace aview::plot {
namespace {

// Non-finite inputs for the fits; NaN is also what the log transform's forward gives for values at
// or below zero, as the transform test checks.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double tiny = std::numeric_limits<double>::denorm_min();  // what 1e-324 reads as at best

// Builds a series with a single curve over the x values; the tests fill x and y to equal length,
// so point i pairs x[i] with y[i].
plot_series one_curve(std::vector<double> x, std::vector<double> y) {
  plot_series s;
  s.x = std::move(x);
  s.curves.push_back({2, std::move(y)});
  return s;
}

// Keeps only the major ticks' labels, in the order make_ticks returns them, so the comparisons
// below ignore minor ticks.
std::vector<std::string> labels(const std::vector<tick>& ticks) {
  std::vector<std::string> out;
  for (const auto& t : ticks)
    if (t.major) out.push_back(t.label);
  return out;
}

// For each scale, forward must rise strictly along values sorted from -5e6 to 5e6, through zero
// and magnitudes down to 1e-7, and inverse must undo it to about 12 significant digits.
TEST(AxisTransform, RoundTripsAndKeepsOrder) {
  for (y_scale scale : {y_scale::linear, y_scale::log, y_scale::symlog}) {
    axis_transform t{scale, 1e-3};
    double previous = -inf;
    for (double v : {-5e6, -1.0, -1e-3, -1e-7, 0.0, 1e-7, 1e-3, 0.5, 1.0, 42.0, 5e6}) {
      double u = t.forward(v);
      // Log has no value for v <= 0, so forward gives NaN; previous is left unchanged, and the
      // order check resumes at the first positive value.
      if (scale == y_scale::log && v <= 0) {
        EXPECT_TRUE(std::isnan(u)) << v;
        continue;
      }
      ASSERT_TRUE(std::isfinite(u)) << v;
      EXPECT_GT(u, previous) << "scale " << static_cast<int>(scale) << " v " << v;
      previous = u;
      // The relative part, abs(v) * 1e-12, is zero at v = 0, so 1e-300 is added to make that case
      // an almost exact check.
      EXPECT_NEAR(t.inverse(u), v, std::abs(v) * 1e-12 + 1e-300) << v;
    }
  }
}

TEST(AxisTransform, SymlogIsOddAndLogarithmicFarOut) {
  axis_transform t{y_scale::symlog, 1e-2};
  // With constant 1e-2, 0 must map to exactly 0 and -3 to the exact negation of 3, bit for bit
  // rather than within a tolerance.
  EXPECT_EQ(t.forward(0), 0);
  EXPECT_EQ(t.forward(-3.0), -t.forward(3.0));
  // Each decade beyond the threshold takes about one unit.
  EXPECT_NEAR(t.forward(1e6) - t.forward(1e5), 1.0, 1e-6);
}

TEST(Fit, IgnoresNanAndInfinities) {
  // Each axis counts its own finite values, whatever the other coordinate holds. x keeps 0, 1, 2,
  // 3 although y is NaN at x = 0, and y keeps 1, 1, 3, 2 although their x include NaN and inf. So
  // x is [0, 3] with no margin, and y is [1, 3] widened by 0.05 of its span 2, that is 0.1 each
  // side, to [0.9, 3.1].
  auto s = one_curve({nan, 0, 1, inf, 2, -inf, 3}, {1, nan, 1, 3, inf, -inf, 2});
  axis_range x = fit_x(s, 0);
  EXPECT_EQ(x.lo, 0);
  EXPECT_EQ(x.hi, 3);
  axis_range y = fit_y(s, {}, 0.05);
  EXPECT_DOUBLE_EQ(y.lo, 1 - 0.1);
  EXPECT_DOUBLE_EQ(y.hi, 3 + 0.1);
}

TEST(Fit, DegenerateDataGetsAUsableRange) {
  // expect_inside is a value the fitted y range must hold; for the all-NaN and empty cases, where
  // no finite value exists, it is 0.5.
  struct fit_case {
    const char* what;
    std::vector<double> y;
    double expect_inside;
  };
  const fit_case cases[] = {
      {"single point", {7.5}, 7.5},
      {"constant row", {2, 2, 2, 2}, 2},
      {"constant zero", {0, 0, 0}, 0},
      {"constant tiny", {1e-300, 1e-300}, 1e-300},
      {"constant huge", {1.7e308, 1.7e308}, 1.7e308},
      {"all NaN", {nan, nan}, 0.5},
      {"no points", {}, 0.5},
  };
  for (const auto& c : cases) {
    std::vector<double> x(c.y.size());
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = 4;  // the x extent is a single value too
    auto s = one_curve(x, c.y);
    // Both the y fit, with a 0.05 margin, and the x fit, with none, face a zero span here and must
    // still give a finite range with lo strictly below hi; for 1.7e308 that widening must not
    // reach infinity.
    for (auto r : {fit_y(s, {}, 0.05), fit_x(s, 0)}) {
      EXPECT_TRUE(std::isfinite(r.lo) && std::isfinite(r.hi)) << c.what;
      EXPECT_LT(r.lo, r.hi) << c.what << ": [" << r.lo << ", " << r.hi << "]";
    }
    axis_range y = fit_y(s, {}, 0.05);
    EXPECT_LE(y.lo, c.expect_inside) << c.what;
    EXPECT_GE(y.hi, c.expect_inside) << c.what;
    // At least two labelled major ticks on the fitted range, so even a widened single value gets a
    // readable axis.
    EXPECT_GE(labels(make_ticks({}, y.lo, y.hi, 6)).size(), 2u)
        << c.what << ": [" << y.lo << ", " << y.hi << "]";
  }
}

TEST(Fit, LogSkipsValuesWithoutALogarithm) {
  // Under log, -5 and 0 have no logarithm and are dropped; 10 and 1000 remain, and the range comes
  // back in axis units, log10, as [1, 3] since the margin is 0.
  auto s = one_curve({1, 2, 3, 4}, {-5, 0, 10, 1000});
  axis_range y = fit_y(s, {y_scale::log, 1}, 0);
  EXPECT_DOUBLE_EQ(y.lo, 1);
  EXPECT_DOUBLE_EQ(y.hi, 3);
}

// Values from 1e-4 to 1e6 in magnitude with both signs, as a high-degree interpolant has.
plot_series ten_decades() {
  std::vector<double> x, y;
  for (int k = 0; k <= 40; ++k) {
    // k steps in quarter decades, so magnitudes go from 10^-4 at k = 0 to 10^6 at k = 40, and each
    // odd k is negated: 41 points alternating in sign.
    double v = std::pow(10.0, -4 + k * 0.25) * (k % 2 ? -1 : 1);
    x.push_back(k);
    y.push_back(v);
  }
  return one_curve(x, y);
}

TEST(Symlog, OfferedForManyDecadesWithBothSigns) {
  auto s = ten_decades();
  value_census p = profile_y(s);
  // Many decades with both signs suggest symlog, and the constant here equals the smallest
  // magnitude present, 1e-4.
  EXPECT_TRUE(suggest_symlog(p));
  EXPECT_DOUBLE_EQ(symlog_constant(p), 1e-4);
  EXPECT_FALSE(suggest_symlog(profile_y(one_curve({1, 2}, {1e-4, 1e6}))));  // one sign: log
  // Both signs but a single magnitude, 1, spans no decades, so symlog is not suggested either.
  EXPECT_FALSE(suggest_symlog(profile_y(one_curve({1, 2}, {-1, 1}))));
}

TEST(Symlog, TicksAreDecadesOnBothSidesOfZero) {
  auto s = ten_decades();
  axis_transform t{y_scale::symlog, symlog_constant(profile_y(s))};
  axis_range r = fit_y(s, t, 0.05);
  auto ticks = make_ticks(t, r.lo, r.hi, 8);
  auto l = labels(ticks);
  ASSERT_GE(l.size(), 5u);
  EXPECT_LE(l.size(), 9u);
  EXPECT_NE(std::find(l.begin(), l.end(), "0"), l.end());
  bool negative = false, positive = false;
  for (const auto& k : ticks) {
    if (!k.major) continue;
    // Each major tick is mapped back to a value; a nonzero one must lie within 1e-9 of a whole
    // decade, and zero is left out since its logarithm is not finite.
    double v = t.inverse(k.at);
    // The comma joins two updates in one statement; both flags are set from the same v.
    negative |= v<0, positive |= v> 0;
    if (v != 0) {
      double decade = std::log10(std::abs(v));
      EXPECT_NEAR(decade, std::round(decade), 1e-9) << k.label;
    }
  }
  EXPECT_TRUE(negative && positive);
  // Labelled ticks keep about a decade apart, also next to 0, so their labels do not collide.
  double previous = -INFINITY;
  for (const auto& k : ticks) {
    if (!k.major) continue;
    EXPECT_GE(k.at - previous, 0.9) << k.label;
    previous = k.at;
  }
}

// Data at the ends of the doubles, of both signs: the fit holds all of it even though its
// span exceeds the largest double, and the axis still gets labels.
TEST(Fit, HugeValuesOfBothSignsAreAllInRange) {
  // Each case's x is a copy of its y, so fit_x meets the same extremes. A span such as -DBL_MAX to
  // DBL_MAX is 2 * DBL_MAX wide and overflows to infinity if taken as hi - lo, yet every value
  // must lie inside a finite range.
  const std::vector<double> cases[] = {
      {1e308, -1e308, 1e308, -1e308},
      {-DBL_MAX, DBL_MAX},
      {-1e308, 0, 3e305},
      {DBL_MAX, 1, -1e-300},
  };
  for (const auto& y : cases) {
    auto s = one_curve(std::vector<double>(y), y);
    for (axis_range r : {fit_y(s, {}, 0.05), fit_x(s, 0)}) {
      ASSERT_TRUE(std::isfinite(r.lo) && std::isfinite(r.hi)) << y[0];
      for (double v : y) {
        EXPECT_LE(r.lo, v) << y[0];
        EXPECT_GE(r.hi, v) << y[0];
      }
      EXPECT_GE(labels(make_ticks({}, r.lo, r.hi, 6)).size(), 2u)
          << "[" << r.lo << ", " << r.hi << "]";
    }
  }
}

// Zoomed far out on a log or symlog axis, or data from the smallest denormal to 1e308: the
// number of ticks follows the room for labels, not the number of decades.
TEST(Ticks, BoundedOnHugeLogAndSymlogRanges) {
  // Profiles of data reaching from 1e308 down to the smallest denormal, one with both signs and
  // one starting at 0; their symlog constants set several of the cases below.
  const value_census wide = profile_y(one_curve({1, 2, 3}, {-1e308, tiny, 1e308}));
  const value_census zero_up = profile_y(one_curve({1, 2, 3}, {0, tiny, 1e308}));
  const struct {
    axis_transform t;
    double lo, hi;  // axis units
  } cases[] = {
      {{y_scale::log, 1}, std::log10(tiny), std::log10(1e308)},
      {{y_scale::log, 1}, -1e6, 1e6},
      {{y_scale::log, 1}, -3e15, 7e15},
      {{y_scale::log, 1}, -1e300, 1e300},
      {{y_scale::log, 1}, 1e300, 1e301},
      {{y_scale::log, 1}, -DBL_MAX, DBL_MAX},
      {{y_scale::symlog, symlog_constant(wide)},
       0,
       axis_transform{y_scale::symlog, symlog_constant(wide)}.forward(1e308)},
      {{y_scale::symlog, 5e-324},
       axis_transform{y_scale::symlog, 5e-324}.forward(tiny),
       axis_transform{y_scale::symlog, 5e-324}.forward(1e308)},
      {{y_scale::symlog, 5e-324},
       axis_transform{y_scale::symlog, 5e-324}.forward(-1e308),
       axis_transform{y_scale::symlog, 5e-324}.forward(1e308)},
      {{y_scale::symlog, symlog_constant(zero_up)},
       0,
       axis_transform{y_scale::symlog, symlog_constant(zero_up)}.forward(1e308)},
      {{y_scale::symlog, symlog_constant(zero_up)},
       fit_y(one_curve({1, 2, 3}, {0, tiny, 1e308}), {y_scale::symlog, symlog_constant(zero_up)},
             0.05)
           .lo,
       fit_y(one_curve({1, 2, 3}, {0, tiny, 1e308}), {y_scale::symlog, symlog_constant(zero_up)},
             0.05)
           .hi},
      {{y_scale::symlog, 1}, -1e6, 1e6},
      {{y_scale::symlog, 1}, -1e300, 1e300},
      {{y_scale::symlog, 1e-300}, -DBL_MAX, DBL_MAX},
  };
  for (const auto& c : cases)
    for (int max_major : {2, 6, 12}) {
      auto ticks = make_ticks(c.t, c.lo, c.hi, max_major);
      std::size_t majors = 0;
      for (const auto& k : ticks) {
        // Halving before subtracting avoids overflow. For -DBL_MAX..DBL_MAX, hi - lo is infinite
        // and would accept any tick, while hi/2 - lo/2 is DBL_MAX, which gives a slack of about
        // 3.6e299.
        const double slack = (c.hi / 2 - c.lo / 2) * 2e-9;
        EXPECT_GE(k.at, c.lo - slack);
        EXPECT_LE(k.at, c.hi + slack);
        if (!k.major) continue;
        ++majors;
        EXPECT_FALSE(k.label.empty());
        // Even on ranges whose exponents run into the hundreds, each label must stay within 16
        // characters.
        EXPECT_LE(k.label.size(), 16u) << k.label;
      }
      const std::string what = "scale " + std::to_string(static_cast<int>(c.t.scale)) + " [" +
                               std::to_string(c.lo) + ", " + std::to_string(c.hi) + "] at most " +
                               std::to_string(max_major);
      // The major count stays between 2 and max_major + 1 whatever the number of decades; all
      // ticks, minors included, stay within nine times max_major + 1.
      EXPECT_LE(majors, static_cast<std::size_t>(max_major) + 1) << what;
      EXPECT_GE(majors, 2u) << what;
      EXPECT_LE(ticks.size(), static_cast<std::size_t>(max_major + 1) * 9) << what;
    }
}

// Ranges a few hundred ulps wide far from 0 (as deep zooms give): every tick inside.
TEST(Ticks, NarrowRangesFarFromZeroKeepTheirTicksInside) {
  const struct {
    axis_transform t;
    double lo, hi;
  } cases[] = {
      {{}, 22.249999999998888, 22.250000000001112},
      {{}, 19.749999999999012, 19.750000000000988},
      {{y_scale::log, 1}, 0.068181818181870163, 0.068181818181876991},
      {{}, -1e6 - 1e-7, -1e6 + 1e-7},
  };
  // The first range is about 2.2e-12 wide near 22.25, where one ulp is about 3.6e-15, so roughly
  // 600 ulps. No slack is allowed here: every tick must lie within [lo, hi] exactly.
  for (const auto& c : cases)
    for (int max_major : {2, 6}) {
      auto ticks = make_ticks(c.t, c.lo, c.hi, max_major);
      EXPECT_FALSE(ticks.empty());
      for (const auto& k : ticks) {
        EXPECT_GE(k.at, c.lo) << k.label;
        EXPECT_LE(k.at, c.hi) << k.label;
      }
      // Minor ticks included, there are no more than max_major + 1 ticks in all.
      EXPECT_LE(ticks.size(), static_cast<std::size_t>(max_major) + 1);
    }
}

// A log axis a few ulps wide about 0 (values a few ulps from 1) has a tick step below the
// ulp of its values: the multiples of the step lie past 2^53, where counting them by adding
// 1 stands still (this once never returned). The ticks come back, each once, inside.
TEST(Ticks, LogAxisFewUlpsAboutOneEnds) {
  for (double half : {1e-15, 5e-16, 2e-16, 1e-16, 5e-17, 1e-17, 1e-300})
    for (int max_major : {2, 5, 19}) {
      // In axis units the range is [-half, half]. With half = 1e-16 its ends map to within a
      // couple of ulps of 1, and with 1e-300 both ends are exactly 1 in value space.
      const auto ticks = make_ticks({y_scale::log, 1}, -half, half, max_major);
      for (std::size_t i = 0; i < ticks.size(); ++i) {
        EXPECT_GE(ticks[i].at, -half) << ticks[i].label;
        EXPECT_LE(ticks[i].at, half) << ticks[i].label;
        if (i > 0) {
          // Neighbouring ticks must not share a label, so no tick comes back twice.
          EXPECT_NE(ticks[i].label, ticks[i - 1].label) << half << " " << max_major;
        }
      }
      EXPECT_LE(ticks.size(), static_cast<std::size_t>(max_major) + 2) << half;
    }
}

TEST(Ticks, LinearStepsAreOneTwoFive) {
  struct tick_case {
    double lo, hi;
    int max_major;
    std::vector<std::string> expect;
  };
  // Steps are 1, 2 or 5 times a power of ten, the finest giving at most max_major + 1 labels. On
  // [-5, 5] with 5, step 1 would give 11 labels, so step 2 gives -4 to 4, five of them. On [0.1,
  // 0.35], step 0.05 gives six labels, both ends included since they are multiples of it.
  const tick_case cases[] = {
      {0, 10, 5, {"0", "2", "4", "6", "8", "10"}},
      {-5, 5, 5, {"-4", "-2", "0", "2", "4"}},
      {-0.05, 1.05, 6, {"0", "0.2", "0.4", "0.6", "0.8", "1"}},
      {0.1, 0.35, 5, {"0.1", "0.15", "0.2", "0.25", "0.3", "0.35"}},
      {-1e-5, 3e-5, 4, {"-1e-5", "0", "1e-5", "2e-5", "3e-5"}},
      {0, 5e6, 5, {"0", "1e6", "2e6", "3e6", "4e6", "5e6"}},
      {1, 1.0000004, 4, {"1", "1.0000001", "1.0000002", "1.0000003", "1.0000004"}},
  };
  for (const auto& c : cases) {
    auto l = labels(make_ticks({}, c.lo, c.hi, c.max_major));
    EXPECT_EQ(l, c.expect) << "[" << c.lo << ", " << c.hi << "]";
  }
}

TEST(Ticks, LogDecadesWithMinorTicks) {
  axis_transform t{y_scale::log, 1};
  // The ten gaps between the eleven decades from 1e-4 to 1e6 carry eight minor ticks each, hence
  // the expected 10 * 8.
  auto ticks = make_ticks(t, -4, 6, 12);
  EXPECT_EQ(labels(ticks), (std::vector<std::string>{"1e-4", "0.001", "0.01", "0.1", "1", "10",
                                                     "100", "1000", "1e4", "1e5", "1e6"}));
  std::size_t minor = 0;
  for (const auto& k : ticks) minor += k.major ? 0 : 1;
  EXPECT_EQ(minor, 10u * 8u);
  // Too many decades for the room: every other one or sparser, still decades.
  auto sparse = labels(make_ticks(t, -10, 10, 5));
  EXPECT_LE(sparse.size(), 6u);
  EXPECT_GE(sparse.size(), 3u);
  // Less than a decade: ordinary steps in value space.
  auto narrow = labels(make_ticks(t, std::log10(2.0), std::log10(9.0), 8));
  EXPECT_EQ(narrow, (std::vector<std::string>{"2", "3", "4", "5", "6", "7", "8", "9"}));
}

// Any range: ticks inside it, increasing, labels distinct, a bounded number of them.
TEST(Ticks, PropertiesOnRandomRanges) {
  // A fixed seed, so the same ranges are drawn on every run and a failure repeats.
  std::mt19937_64 rng(20261216);
  std::uniform_real_distribution<double> exponent(-12, 12), unit(-1, 1);
  for (int i = 0; i < 2000; ++i) {
    double scale = std::pow(10.0, exponent(rng));
    // b exceeds a by up to scale, plus scale * 1e-6, so the range is never empty before the
    // transform; since a lies within scale of 0, many ranges cross zero.
    double a = unit(rng) * scale, b = a + std::abs(unit(rng)) * scale + scale * 1e-6;
    for (y_scale sc : {y_scale::linear, y_scale::symlog}) {
      // The symlog constant is a random power of ten from 1e-12 to 1e11, drawn independently of
      // the range.
      axis_transform t{sc, std::pow(10.0, std::floor(exponent(rng)))};
      double lo = t.forward(a), hi = t.forward(b);
      // Rounding in forward can leave hi not above lo; such draws are skipped.
      if (!(hi > lo)) continue;
      auto ticks = make_ticks(t, lo, hi, 6);
      std::set<std::string> seen;
      double previous = -inf;
      int majors = 0;
      for (const auto& k : ticks) {
        // Ticks may stray past the ends only by a relative 1e-9 of the span.
        EXPECT_GE(k.at, lo - (hi - lo) * 1e-9);
        EXPECT_LE(k.at, hi + (hi - lo) * 1e-9);
        if (!k.major) continue;
        ++majors;
        EXPECT_GT(k.at, previous) << k.label;
        previous = k.at;
        EXPECT_TRUE(seen.insert(k.label).second)
            << "repeated label " << k.label << " on [" << a << ", " << b << "]";
      }
      EXPECT_LE(majors, 13) << "[" << a << ", " << b << "]";
      EXPECT_GE(majors, 1) << "[" << a << ", " << b << "] scale " << static_cast<int>(sc);
    }
  }
}

TEST(Format, TickLabels) {
  // format_tick writes exponents bare, as 2.5e6 and -2e-7, and plain decimals otherwise.
  // format_value gives six significant digits and a signed two-digit exponent, which is what
  // printf's %g prints for these values.
  EXPECT_EQ(format_tick(0, 0.1, 1), "0");
  EXPECT_EQ(format_tick(-0.5, 0.5, 1), "-0.5");
  EXPECT_EQ(format_tick(2.5e6, 5e5, 5e6), "2.5e6");
  EXPECT_EQ(format_tick(-2e-7, 1e-7, 5e-7), "-2e-7");
  EXPECT_EQ(format_tick(1234, 1, 2000), "1234");
  EXPECT_EQ(format_value(1.0 / 3), "0.333333");
  EXPECT_EQ(format_value(-2.5e-7), "-2.5e-07");
}

}  // namespace
}  // namespace aview::plot
