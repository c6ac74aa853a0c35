// A formula beside the data:
// 1. the reference curve sampled at the view's column centres, gaps where it is not
//    finite or has no place on the axis, right when zoomed far in, kept while the view's
//    x range and width stay;
// 2. the error series, y - f(x) and |y - f(x)|, against values worked out here from the
//    table, the log axis's count of exact zeros, and the cache computing once per key and
//    following values written in place as a computation anew would give them;
// 3. the largest error and where (ties to the first point), and its texts;
// 4. the error view's CSV.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "aview/core/number_format.h"
#include "aview/core/written_ranges.h"
#include "aview/views/plot/axis.h"
#include "aview/views/plot/curve_lines.h"
#include "aview/views/plot/error_csv.h"
#include "aview/views/plot/error_series.h"
#include "aview/views/plot/reference_curve.h"
#include "aview/views/plot/series_index.h"
#include "tests/aview/views/plot/same_series.h"

namespace aview::plot {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

formula read(const char* text) {
  formula_result r = parse_formula(text);
  EXPECT_TRUE(r.value.has_value()) << text << ": " << r.error.message();
  return r.value ? *r.value : formula{};
}

bool same(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) ||
         std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b);
}

view_mapping mapping(double x0, double x1, double width, double y0 = -1, double y1 = 1) {
  view_mapping m;
  m.view = {x0, x1, y0, y1};
  m.area = {10, 10, 10 + width, 110};
  return m;
}

TEST(ReferenceCurve, SamplesOncePerColumnAtItsCentre) {
  const formula f = read("1/(1+x^2)");
  reference_samples s;
  sample_reference(f, -5, 5, 10, s);
  ASSERT_EQ(s.x.size(), 10u);
  ASSERT_EQ(s.y.size(), 10u);
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_DOUBLE_EQ(s.x[i], -4.5 + static_cast<double>(i));
    EXPECT_TRUE(same(s.y[i], 1 / (1 + s.x[i] * s.x[i]))) << i;
  }
  EXPECT_EQ(pixel_columns(mapping(0, 1, 640)), 640u);
  EXPECT_EQ(pixel_columns(mapping(0, 1, 0)), 1u);
}

TEST(ReferenceCurve, GapsWhereTheFormulaIsNotFinite) {
  struct gap_case {
    const char* text;
    double x0, x1;
    std::size_t columns;
    std::vector<bool> finite;  // per sample
  };
  const gap_case cases[] = {
      {"sqrt(x)", -1, 1, 4, {false, false, true, true}},
      {"1/x", -1, 1, 3, {true, false, true}},  // the middle centre is 0 exactly
      {"log(x)", -2, 2, 4, {false, false, true, true}},
      {"exp(x)", 700, 720, 4, {true, true, false, false}},  // overflows past 709.78
      {"tan(x)*0+1/(x-1)", 0, 2, 2, {true, true}},
      {"asin(x)", -3, 3, 3, {false, true, false}},
  };
  for (const gap_case& c : cases) {
    SCOPED_TRACE(c.text);
    reference_samples s;
    sample_reference(read(c.text), c.x0, c.x1, c.columns, s);
    ASSERT_EQ(s.y.size(), c.finite.size());
    for (std::size_t i = 0; i < s.y.size(); ++i) {
      EXPECT_EQ(std::isfinite(s.y[i]), c.finite[i]) << i;
      if (!c.finite[i]) {
        EXPECT_TRUE(std::isnan(s.y[i])) << i;  // an infinity too
      }
    }
  }
}

TEST(ReferenceCurve, PolylinesBreakAtGapsAndWhereTheLogAxisHasNoPlace) {
  const formula root = read("sqrt(x)");
  reference_curve curve;
  polylines out;
  // 100 columns over [-1, 1]: the left half is no number.
  curve.polylines_for(root, axis_transform{}, mapping(-1, 1, 100, -0.5, 1.5), 0, out);
  ASSERT_EQ(out.counts.size(), 1u);
  EXPECT_EQ(out.counts[0], 50u);
  EXPECT_GE(out.points.front().x, 60.0);  // the column centres right of x = 0
  EXPECT_TRUE(out.singles.empty());

  // 1/x over three columns: two single points either side of the gap at 0.
  curve.polylines_for(read("1/x"), axis_transform{}, mapping(-1, 1, 3, -3, 3), 0, out);
  EXPECT_TRUE(out.counts.empty());
  EXPECT_EQ(out.singles.size(), 2u);

  // x on a log axis over [-1, 1]: only x > 0 is drawn.
  axis_transform log;
  log.scale = y_scale::log;
  curve.polylines_for(read("x"), log, mapping(-1, 1, 200, -3, 0), 0, out);
  ASSERT_EQ(out.counts.size(), 1u);
  EXPECT_EQ(out.counts[0], 100u);
}

TEST(ReferenceCurve, RightWhenZoomedFarIn) {
  // A view a few hundred doubles wide about 1, far narrower than any data's spacing: each
  // column still has its own x and the formula's value there.
  const double x0 = 1, x1 = 1 + 400 * std::numeric_limits<double>::epsilon();
  const formula f = read("(x-1)*1e15");
  reference_samples s;
  sample_reference(f, x0, x1, 100, s);
  for (std::size_t i = 0; i < s.x.size(); ++i) {
    EXPECT_GE(s.x[i], x0);
    EXPECT_LE(s.x[i], x1);
    if (i > 0) {
      EXPECT_GT(s.x[i], s.x[i - 1]) << i;
    }
    EXPECT_TRUE(same(s.y[i], (s.x[i] - 1) * 1e15)) << i;
  }
  // And over the widest view there is: centres finite, none out of order.
  sample_reference(f, -1.7e308, 1.7e308, 50, s);
  for (std::size_t i = 0; i < s.x.size(); ++i) {
    EXPECT_TRUE(std::isfinite(s.x[i])) << i;
    if (i > 0) {
      EXPECT_GT(s.x[i], s.x[i - 1]) << i;
    }
  }
}

TEST(ReferenceCurve, SampledAgainOnlyForANewRangeWidthOrFormula) {
  const formula f = read("x^2"), g = read("x^3");
  reference_curve curve;
  const double* first = curve.samples(f, mapping(0, 2, 10)).y.data();
  EXPECT_EQ(curve.samples(f, mapping(0, 2, 10, -5, 5)).y[9], 1.9 * 1.9);  // y pan: the same
  EXPECT_EQ(curve.samples(f, mapping(0, 2, 10)).y.data(), first);
  EXPECT_EQ(curve.samples(f, mapping(0, 4, 10)).x[0], 0.2);
  EXPECT_EQ(curve.samples(f, mapping(0, 4, 20)).x.size(), 20u);
  EXPECT_EQ(curve.samples(g, mapping(0, 4, 20)).y[0], 0.1 * 0.1 * 0.1);
}

TEST(ReferenceCurve, LegendAndTitleTexts) {
  EXPECT_EQ(reference_legend_text("1/(1+x^2)"), L"f(x) = 1/(1+x^2)");
  EXPECT_EQ(error_title_text("1/(1+x^2)"), L"error to f(x) = 1/(1+x^2)");
  // The minus sign as typed, a tab as the blank it reads as.
  EXPECT_EQ(reference_legend_text("1\xe2\x88\x92x\t/2"), L"f(x) = 1\u2212x /2");
}

// A 2 x n table (x, y) as the viewer gets it, column by column.
array_snapshot xy_table(const std::vector<double>& x, const std::vector<double>& y) {
  array_snapshot a;
  a.name = "t";
  a.rows = 2, a.columns = static_cast<int32_t>(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) a.values.push_back(x[i]), a.values.push_back(y[i]);
  return a;
}

double runge(double x) {
  return 1 / (1 + x * x);
}

TEST(ErrorSeries, IsYMinusFAtEachPointAndItsSizeOnALogAxis) {
  const std::vector<double> x{-2, -1, 0, 1, 2, 3};
  const std::vector<double> y{runge(-2), 0.25, nan, runge(1) + 1e-3, -7, runge(3)};
  const array_snapshot a = xy_table(x, y);
  const plot_series s = make_series(a, plot_mode::vector, true);
  std::vector<largest_error> largest;
  const plot_series e = error_series(s, read("1/(1+x^2)"), largest);
  ASSERT_EQ(e.curves.size(), 1u);
  ASSERT_EQ(e.points(), x.size());
  EXPECT_EQ(e.curves[0].row, 2);
  for (std::size_t i = 0; i < x.size(); ++i) {
    EXPECT_TRUE(same(e.x[i], x[i])) << i;
    EXPECT_TRUE(same(e.curves[0].y[i], y[i] - runge(x[i]))) << i;
  }
  // The series holds its own x: it outlives the one it came from.
  EXPECT_NE(e.x.data(), s.x.data());
  EXPECT_TRUE(index_of(e).x_rising);

  const plot_series m = magnitude_series(e);
  for (std::size_t i = 0; i < x.size(); ++i)
    EXPECT_TRUE(same(m.curves[0].y[i], std::abs(y[i] - runge(x[i])))) << i;
  // Two exact zeros (x = -2 and x = 3) are what the log axis leaves out and counts; the
  // NaN is a gap, not a value.
  const value_census p = profile_y(m);
  EXPECT_EQ(p.not_positive, 2u);
  EXPECT_TRUE(p.any_positive);
  axis_transform log;
  log.scale = y_scale::log;
  const axis_range r = fit_y(m, log, 0);
  EXPECT_DOUBLE_EQ(r.lo, std::log10(std::abs(runge(1) + 1e-3 - runge(1))));
  EXPECT_DOUBLE_EQ(r.hi, std::log10(7 + runge(2)));
}

TEST(ErrorSeries, OverflowAndNonFiniteValuesAreGaps) {
  const std::vector<double> x{0, 1, 2, 0.5};
  const std::vector<double> y{-1.7e308, INFINITY, 1, 2};
  const array_snapshot a = xy_table(x, y);
  std::vector<largest_error> largest;
  // f(0) = 1.7e308: the difference overflows; f is infinite at 2.
  const formula f = read("1.7e308*(1-x)+1/(x-2)");
  const plot_series g = error_series(make_series(a, plot_mode::vector), f, largest);
  EXPECT_TRUE(std::isnan(g.curves[0].y[0]));  // -1.7e308 - 1.7e308 overflows
  EXPECT_TRUE(std::isnan(g.curves[0].y[1]));  // y is infinite
  EXPECT_TRUE(std::isnan(g.curves[0].y[2]));  // f is infinite
  EXPECT_TRUE(std::isfinite(g.curves[0].y[3]));
  ASSERT_TRUE(largest[0].found);
  EXPECT_EQ(largest[0].point, 3u);
}

TEST(ErrorSeries, EveryCurveAgainstItsOwnPointsAndAColumnIndex) {
  // Three rows: x and two curves; and a single row, drawn against the column index.
  array_snapshot a;
  a.rows = 3, a.columns = 5, a.column_lower = -2;
  for (int c = 0; c < 5; ++c) a.values.insert(a.values.end(), {0.5 * c, std::sin(c), std::cos(c)});
  std::vector<largest_error> largest;
  const plot_series e = error_series(make_series(a, plot_mode::vector), read("x/2"), largest);
  ASSERT_EQ(e.curves.size(), 2u);
  ASSERT_EQ(largest.size(), 2u);
  for (std::size_t c = 0; c < 5; ++c) {
    EXPECT_TRUE(same(e.curves[0].y[c],
                     a.at(1, static_cast<int32_t>(c)) - a.at(0, static_cast<int32_t>(c)) / 2));
    EXPECT_TRUE(same(e.curves[1].y[c],
                     a.at(2, static_cast<int32_t>(c)) - a.at(0, static_cast<int32_t>(c)) / 2));
  }
  array_snapshot one;
  one.rows = 1, one.columns = 4, one.column_lower = 10;
  one.values = {10, 12, 11, 13};
  const plot_series k = error_series(make_series(one, plot_mode::vector), read("x"), largest);
  EXPECT_TRUE(k.x.counted());
  EXPECT_EQ(k.curves[0].y, (std::vector<double>{0, 1, -1, 0}));
  EXPECT_EQ(largest[0].point, 1u);  // |1| at 11 and |-1| at 12: the first
  EXPECT_EQ(largest[0].x, 11);
}

// The largest |y - f(x)| by a plain scan, as a reader of the table would find it.
largest_error scan_largest(const std::vector<double>& x, const std::vector<double>& y,
                           double (*f)(double)) {
  largest_error best;
  for (std::size_t i = 0; i < x.size(); ++i) {
    const double d = std::abs(y[i] - f(x[i]));
    if (std::isfinite(d) && (!best.found || d > best.value)) best = {true, i, x[i], d};
  }
  return best;
}

TEST(ErrorNumbers, TheLargestAndWhereAgainstAScanOfTheTable) {
  // An interpolant-like table: 1001 points on [-5, 5] with an error growing to the ends.
  std::vector<double> x, y;
  for (int j = 0; j <= 1000; ++j) {
    const double t = -5 + j * 0.01;
    x.push_back(t);
    y.push_back(runge(t) + 0.02 * t * t * t * std::sin(7 * t));
  }
  const array_snapshot a = xy_table(x, y);
  std::vector<largest_error> largest;
  error_series(make_series(a, plot_mode::vector, true), read("1/(1+x^2)"), largest);
  const largest_error want = scan_largest(x, y, runge);
  ASSERT_TRUE(largest[0].found);
  EXPECT_EQ(largest[0].point, want.point);
  EXPECT_TRUE(same(largest[0].x, want.x));
  EXPECT_TRUE(same(largest[0].value, want.value));
  std::wstring text = L"max ";
  for (char c : format_value(want.value, 6)) text += c == '-' ? L'\x2212' : wchar_t(c);
  text += L" at x = ";
  for (char c : format_value(want.x, 6)) text += c == '-' ? L'\x2212' : wchar_t(c);
  EXPECT_EQ(largest_error_text(largest[0]), text);
  EXPECT_EQ(largest_error_status(largest[0]), L"max |error| " + text.substr(4));
}

TEST(ErrorNumbers, TiesGoToTheFirstPoint) {
  struct tie_case {
    std::vector<double> y;  // against f = 0 at x = 0, 1, 2, ...
    std::size_t point;
  };
  const tie_case cases[] = {
      {{1, -3, 3, 2}, 1},        // -3 before +3
      {{3, 1, -3, 3}, 0},        // +3 before -3
      {{nan, 2, nan, -2}, 1},    // gaps skipped
      {{0, 0, 0}, 0},            // all exact
      {{-0.0, 0.0, 5e-324}, 2},  // the smallest double is above both zeros
  };
  for (const tie_case& c : cases) {
    std::vector<double> x(c.y.size());
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<double>(i);
    std::vector<largest_error> largest;
    error_series(make_series(xy_table(x, c.y), plot_mode::vector), read("0"), largest);
    ASSERT_TRUE(largest[0].found);
    EXPECT_EQ(largest[0].point, c.point);
  }
  std::vector<largest_error> none;
  error_series(make_series(xy_table({0, 1}, {nan, nan}), plot_mode::vector), read("x"), none);
  EXPECT_FALSE(none[0].found);
  EXPECT_EQ(largest_error_text(none[0]), L"");
}

TEST(ErrorNumbers, TextsWithSixDigitsAndTheAxesMinusSign) {
  struct text_case {
    largest_error e;
    const wchar_t* legend;
    const wchar_t* status;
  };
  const text_case cases[] = {
      {{true, 3, -4.699699, 1.915629871},
       L"max 1.91563 at x = \x2212"
       L"4.6997",
       L"max |error| 1.91563 at x = \x2212"
       L"4.6997"},
      {{true, 0, 0, 0}, L"max 0 at x = 0", L"max |error| 0 at x = 0"},
      {{true, 0, 1e7, 1.5e-17},
       L"max 1.5e\x2212"
       L"17 at x = 1e+07",
       L"max |error| 1.5e\x2212"
       L"17 at x = 1e+07"},
  };
  for (const text_case& c : cases) {
    EXPECT_EQ(largest_error_text(c.e), c.legend);
    EXPECT_EQ(largest_error_status(c.e), c.status);
  }
}

TEST(ErrorCache, ComputesOncePerSnapshotAndFormula) {
  array_snapshot a = xy_table({0, 1, 2}, {0, 1, 5});
  const plot_series s = make_series(a, plot_mode::vector, true);
  const formula square = read("x^2"), cube = read("x^3");
  error_cache cache;
  const error_key key{0, &a, 1, 3};
  const plot_series* first = &cache.of(key, s, square).errors;
  EXPECT_EQ(first->curves[0].y, (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(&cache.of(key, s, square).errors, first);
  EXPECT_EQ(&cache.shown(key, s, square, y_scale::linear), first);
  EXPECT_EQ(&cache.shown(key, s, square, y_scale::symlog), first);
  EXPECT_EQ(cache.computed(), 1u);
  // The log axis draws the sizes, made from the errors without another evaluation.
  EXPECT_EQ(cache.shown(key, s, square, y_scale::log).curves[0].y, (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(cache.computed(), 1u);

  // An earlier run beside it keeps its own; a new formula or revision computes anew.
  const array_snapshot b = xy_table({0, 1, 2}, {1, 1, 1});
  const plot_series t = make_series(b, plot_mode::vector);
  EXPECT_EQ(cache.of({7, &b, 0, 3}, t, square).largest[0].point, 2u);
  EXPECT_EQ(cache.computed(), 2u);
  EXPECT_EQ(cache.of(key, s, cube).errors.curves[0].y, (std::vector<double>{0, 0, -3}));
  EXPECT_EQ(cache.computed(), 3u);
  a.values[5] = 9;
  EXPECT_EQ(cache.of({0, &a, 2, 3}, s, cube).errors.curves[0].y, (std::vector<double>{0, 0, 1}));
  EXPECT_EQ(cache.computed(), 4u);
  cache.of({7, &b, 0, 3}, t, square);
  EXPECT_EQ(cache.computed(), 4u);
}

// A table of three blocks of points and a part, x rising over [-5, 5] in row 1 (where it has
// more than one row), each curve f plus a little noise, the first with its largest error 2 at
// column 5000 and the next 1.5 at 9000 (other blocks), the second with 3 at column 100.
constexpr std::size_t written_columns = 3 * 4096 + 500;
double x_of(std::size_t j) {
  return -5 + 10.0 * static_cast<double>(j) / (written_columns - 1);
}
double y_of(std::size_t curve, std::size_t j) {
  const double noise =
      0.01 * std::sin(static_cast<double>(j) * 12.9898 + static_cast<double>(curve));
  const double bump = curve == 0 ? (j == 5000 ? 2 : j == 9000 ? -1.5 : 0) : j == 100 ? 3 : 0;
  return runge(x_of(j)) + noise + bump;
}
array_snapshot written_table(int32_t rows) {
  array_snapshot a;
  a.name = "t";
  a.rows = rows, a.columns = static_cast<int32_t>(written_columns);
  for (std::size_t j = 0; j < written_columns; ++j) {
    if (rows > 1) a.values.push_back(x_of(j));
    for (int32_t k = 0; k < std::max(rows - 1, 1); ++k)
      a.values.push_back(y_of(static_cast<std::size_t>(k), j));
  }
  note_replaced(a);
  return a;
}

// Everything the window asks of a series: the fits and the census, and every pyramid.
void use_index(const plot_series& s) {
  const axis_transform linear, log{y_scale::log, 1};
  fit_x(s, 0), fit_y(s, linear, 0), fit_y(s, log, 0);
  for (std::size_t k = 0; k < s.curves.size(); ++k)
    index_of(s).y(k, y_scale::linear), index_of(s).y(k, y_scale::log);
}

void expect_same_pyramid(const min_max_pyramid& u, const min_max_pyramid& v) {
  ASSERT_EQ(u.levels(), v.levels());
  for (std::size_t l = 0; l < u.levels(); ++l) {
    ASSERT_EQ(u.level(l).size(), v.level(l).size());
    for (std::size_t b = 0; b < u.level(l).size(); ++b) {
      ASSERT_EQ(u.level(l)[b].low, v.level(l)[b].low) << l << " " << b;
      ASSERT_EQ(u.level(l)[b].high, v.level(l)[b].high) << l << " " << b;
    }
  }
}

// Two series the same to the bit, and their indexes answering alike.
void expect_same_series(const plot_series& got, const plot_series& want) {
  ASSERT_EQ(got.points(), want.points());
  ASSERT_EQ(got.curves.size(), want.curves.size());
  for (std::size_t p = 0; p < want.points(); ++p) ASSERT_TRUE(same_bits(got.x[p], want.x[p])) << p;
  for (std::size_t k = 0; k < want.curves.size(); ++k)
    for (std::size_t p = 0; p < want.points(); ++p)
      ASSERT_TRUE(same_bits(got.curves[k].y[p], want.curves[k].y[p])) << k << " " << p;
  const series_index &i = index_of(got), &j = index_of(want);
  ASSERT_EQ(i.x_rising, j.x_rising);
  if (!i.x_rising) expect_same_pyramid(i.x, j.x);
  for (std::size_t k = 0; k < want.curves.size(); ++k)
    for (y_scale scale : {y_scale::linear, y_scale::log})
      expect_same_pyramid(i.y(k, scale), j.y(k, scale));
  expect_same_fits_and_census(got, want);
}

// The cache's errors of `a` as they are now, against those computed anew from a copy of it.
void expect_as_computed_anew(error_cache& cache, const array_snapshot& a, const plot_series& s,
                             const formula& f, bool sizes) {
  const error_key key{0, &a, a.revision, s.points()};
  const error_cache::entry& got = cache.of(key, s, f);
  array_snapshot copy = a;
  const plot_series t = make_series(copy, plot_mode::vector, true);
  error_cache anew;
  const error_cache::entry& want = anew.of({0, &copy, copy.revision, t.points()}, t, f);
  if (sizes) {
    cache.shown(key, s, f, y_scale::log);
    anew.shown(want.key, t, f, y_scale::log);
  }
  ASSERT_EQ(got.magnitudes_made, sizes);
  expect_same_series(got.errors, want.errors);
  if (sizes) expect_same_series(got.magnitudes, want.magnitudes);
  ASSERT_EQ(got.largest.size(), want.largest.size());
  for (std::size_t k = 0; k < want.largest.size(); ++k) {
    SCOPED_TRACE(testing::Message() << "curve " << k);
    EXPECT_EQ(got.largest[k].found, want.largest[k].found);
    EXPECT_EQ(got.largest[k].point, want.largest[k].point);
    EXPECT_TRUE(same_bits(got.largest[k].x, want.largest[k].x));
    EXPECT_TRUE(same_bits(got.largest[k].value, want.largest[k].value));
  }
}

struct element_write {  // consecutive elements from (row, column) on, 0-based
  int32_t row;
  std::size_t column;
  std::vector<double> values;
};

// Values written into a table on show, its series following them (follow_written): the
// cache's errors follow them at the columns written, without a computation in full, and are
// then to the bit those computed anew from the values now, with the sizes on a log axis,
// the largest error of each curve and where, and what their indexes answer.
TEST(ErrorCache, ValuesWrittenInPlaceAreFollowedAsAComputationAnewWouldGiveThem) {
  const double inf = std::numeric_limits<double>::infinity();
  struct write_case {
    const char* what;
    int32_t rows;
    std::vector<element_write> writes;
    std::size_t largest;     // the first curve's largest error after it, as a check of the case
    bool index_kept = true;  // the errors' index followed rather than dropped
  };
  const write_case cases[] = {
      {"one point", 2, {{1, 77, {0.3}}}, 5000},
      {"a range across the end of a block",
       1,
       {{0, 4092, {0.5, -0.5, 0.25, 1, 0, -1, 0.75, 2.5}}},
       4099},
      {"both curves of a column", 3, {{1, 300, {0.5, 4}}}, 5000},
      {"the largest lowered: the next one, in another block", 2, {{1, 5000, {0}}}, 9000},
      {"the largest raised", 2, {{1, 5000, {7}}}, 5000},
      {"a larger one in the last block", 2, {{1, 12700, {-9}}}, 12700},
      {"a NaN at the largest", 2, {{1, 5000, {nan}}}, 9000},
      {"an infinity at the next largest", 1, {{0, 9000, {inf}}}, 5000},
      {"x, still rising", 2, {{0, 2000, {x_of(2000) + 1e-5}}}, 5000},
      {"x at the largest, still rising", 2, {{0, 5000, {x_of(5000) + 1e-5}}}, 5000},
      {"x turning back", 2, {{0, 2000, {7}}}, 5000, false},
      {"the largest's x and y before it: a tie, the first point's",
       2,
       {{0, 4500, {x_of(5000), y_of(0, 5000)}}},
       4500,
       false},
      {"the largest's x and y after it: the first point's still",
       2,
       {{0, 11000, {x_of(5000), y_of(0, 5000)}}},
       5000,
       false},
      {"several places, one element the same",
       3,
       {{1, 10, {1}}, {2, 6000, {-2}}, {0, 8000, {x_of(8000)}}},
       5000},
  };
  const formula f = read("1/(1+x^2)");
  for (bool sizes : {false, true})
    for (const write_case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (sizes ? ", the sizes made" : ""));
      array_snapshot a = written_table(c.rows);
      const plot_series s = make_series(a, plot_mode::vector, true);
      error_cache cache;
      const error_cache::entry& e = cache.of({0, &a, a.revision, s.points()}, s, f);
      if (sizes) cache.shown(e.key, s, f, y_scale::log);
      use_index(e.errors);
      if (sizes) use_index(e.magnitudes);
      const series_index* index = e.errors.index.built.get();

      std::vector<element_range> written;
      const auto rows = static_cast<std::size_t>(c.rows);
      for (const element_write& w : c.writes) {
        const std::size_t at = w.column * rows + static_cast<std::size_t>(w.row);
        std::copy(w.values.begin(), w.values.end(),
                  a.values.begin() + static_cast<std::ptrdiff_t>(at));
        written.push_back({at, at + w.values.size()});
      }
      note_written(a, written);
      ASSERT_TRUE(follow_written(s, a, a.written));
      ASSERT_TRUE(cache.follow_written({0, &a, a.revision, s.points()}, s, f, a));
      EXPECT_EQ(cache.computed(), 1u);
      EXPECT_EQ(e.errors.index.built.get() == index, c.index_kept);
      expect_as_computed_anew(cache, a, s, f, sizes);
      EXPECT_EQ(cache.computed(), 1u) << "asked at the new revision: no computation in full";
      EXPECT_EQ(e.largest[0].point, c.largest);
    }
}

// Many writes one after another, each followed, of every kind: points and ranges of x and y,
// gaps, infinities, the largest error's value written elsewhere, and the largest taken down.
TEST(ErrorCache, RandomWritesFollowedOneAfterAnother) {
  const formula f = read("1/(1+x^2)");
  for (int32_t rows : {1, 2, 3}) {
    SCOPED_TRACE(testing::Message() << rows << " rows");
    std::mt19937 random(20240611u + static_cast<unsigned>(rows));
    array_snapshot a = written_table(rows);
    const plot_series s = make_series(a, plot_mode::vector, true);
    error_cache cache;
    const error_cache::entry& e = cache.of({0, &a, a.revision, s.points()}, s, f);
    cache.shown(e.key, s, f, y_scale::log);
    use_index(e.errors), use_index(e.magnitudes);
    const auto r = static_cast<std::size_t>(rows);
    std::uniform_int_distribution<std::size_t> column(0, written_columns - 1), kind(0, 5),
        length(1, 40);
    std::uniform_real_distribution<double> value(-3, 3);
    for (int step = 0; step < 60; ++step) {
      SCOPED_TRACE(testing::Message() << "step " << step);
      const std::size_t j = column(random), k = rows > 2 ? static_cast<std::size_t>(step) % 2 : 0;
      const auto y_at = [&](std::size_t point) { return point * r + (rows > 1 ? k + 1 : 0); };
      std::size_t at = y_at(j), end = at + 1;
      switch (kind(random)) {
        case 0:
          a.values[at] = value(random);
          break;
        case 1:  // over columns and rows, x (kept rising) too where there is one
          end = std::min(a.values.size(), at + length(random));
          for (std::size_t i = at; i < end; ++i)
            a.values[i] = rows > 1 && i % r == 0 ? x_of(i / r) : value(random);
          break;
        case 2:
          a.values[at] = step % 2 ? nan : -std::numeric_limits<double>::infinity();
          break;
        case 3:  // the value of the curve's largest error
          a.values[at] = e.largest[k].found ? a.values[y_at(e.largest[k].point)] : 1;
          break;
        case 4: {  // the largest taken down to no error at all
          const std::size_t p = e.largest[k].found ? e.largest[k].point : j;
          at = y_at(p), end = at + 1;
          a.values[at] = f(rows > 1 ? a.values[p * r] : static_cast<double>(p + 1));
          break;
        }
        default:  // x, a little or far, where there is one
          if (rows > 1) at = j * r, end = at + 1;
          a.values[at] = rows > 1 && step % 3 != 0 ? x_of(j) + 1e-7 * value(random) : value(random);
      }
      note_written(a, {{at, end}});
      ASSERT_TRUE(follow_written(s, a, a.written));
      ASSERT_TRUE(cache.follow_written({0, &a, a.revision, s.points()}, s, f, a));
      expect_as_computed_anew(cache, a, s, f, true);
    }
    EXPECT_EQ(cache.computed(), 1u);
  }
}

// Where the errors cannot be told what changed, they are computed in full on the next ask.
TEST(ErrorCache, ComputedInFullWhereWritesCannotBeFollowed) {
  const formula f = read("1/(1+x^2)"), g = read("x/2");
  enum class change { replaced, much_written, new_formula, other_snapshot, record_restarted };
  const struct {
    const char* what;
    change how;
  } cases[] = {
      {"values taken anew", change::replaced},
      {"much written", change::much_written},
      {"a new formula", change::new_formula},
      {"another snapshot", change::other_snapshot},
      {"the record of writes started after the errors were made", change::record_restarted},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    array_snapshot a = written_table(2), other = a;
    const plot_series s = make_series(a, plot_mode::vector, true);
    error_cache cache;
    cache.of({0, &a, a.revision, s.points()}, s, f);
    a.values[3] = 9;
    const formula* with = &f;
    const array_snapshot* data = &a;
    switch (c.how) {
      case change::replaced:
        note_replaced(a);
        break;
      case change::much_written:
        for (std::size_t i = 0; i < a.values.size() / 4; ++i) a.values[i] += 1;
        note_written(a, {{0, a.values.size() / 4}});
        break;
      case change::new_formula:
        note_written(a, {{3, 4}});
        with = &g;
        break;
      case change::other_snapshot:
        note_written(a, {{3, 4}});
        data = &other;
        break;
      case change::record_restarted: {
        note_written(a, {{3, 4}});
        // More separate ranges than the record keeps: it starts again with the last.
        std::vector<element_range> scattered;
        for (std::size_t i = 0; i < 300; ++i) {
          const std::size_t at = 101 + 2 * 8 * i;
          a.values[at] = 1;
          scattered.push_back({at, at + 1});
        }
        note_written(a, scattered);
        a.values[5] = 9;
        note_written(a, {{5, 6}});
        ASSERT_GT(a.written_since, 1u);
        break;
      }
    }
    const error_key now{0, data, a.revision, s.points()};
    EXPECT_FALSE(cache.follow_written(now, s, *with, a));
    follow_written(s, a, a.written);
    if (data == &a) expect_as_computed_anew(cache, a, s, *with, false);
    EXPECT_EQ(cache.computed(), data == &a ? 2u : 1u);
  }
  // Errors of a snapshot of another shape, under the same key.
  array_snapshot a = written_table(2), b = written_table(3);
  const plot_series s = make_series(a, plot_mode::vector, true),
                    t = make_series(b, plot_mode::vector, true);
  error_cache cache;
  cache.of({0, &a, a.revision, s.points()}, s, f);
  b.values[3] = 1;
  note_written(b, {{3, 4}});
  EXPECT_FALSE(cache.follow_written({0, &a, b.revision, t.points()}, t, f, b));
}

TEST(ErrorCsv, TheTableAndAColumnOfErrors) {
  array_snapshot a = xy_table({-1, 0, 2}, {0.5, 1.25, -3});
  a.column_lower = 0;
  EXPECT_EQ(error_csv_text(a, read("1/(1+x^2)")),
            "column,row 1,row 2,error\r\n"
            "0,-1,0.5,0\r\n"
            "1,0,1.25,0.25\r\n"
            "2,2,-3,-3.2000000000000002\r\n");
  array_snapshot b;
  b.rows = 3, b.columns = 1, b.row_lower = 0;
  b.values = {2, 4, nan};
  EXPECT_EQ(error_csv_text(b, read("x")),
            "column,row 0,row 1,row 2,error row 1,error row 2\r\n"
            "1,2,4,nan,2,nan\r\n");
  EXPECT_EQ(error_csv_text(array_snapshot{}, read("x")), "");
}

}  // namespace
}  // namespace aview::plot
