// The series taken out of a snapshot: the same values whether copied, read in place or
// counted, copies that keep their own values, a series that notices its snapshot's values
// moved, and the y profile counted in the index's pass.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "aview/core/written_ranges.h"
#include "aview/views/plot/axis.h"
#include "aview/views/plot/series.h"
#include "aview/views/plot/series_index.h"
#include "tests/aview/views/plot/same_series.h"

namespace aview::plot {
namespace {

array_snapshot table(int32_t rows, int32_t columns, int32_t column_lower) {
  array_snapshot a;
  a.rows = rows, a.columns = columns, a.column_lower = column_lower, a.row_lower = 3;
  for (int32_t i = 0; i < rows * columns; ++i) a.values.push_back(std::sin(i) * 1e3 - 0.25 * i);
  return a;
}

TEST(Series, ReadInPlaceCopiedOrCountedGivesTheSnapshotsValues) {
  struct shape {
    int32_t rows;
    plot_mode mode;
  };
  for (const shape& sh : {shape{1, plot_mode::vector}, shape{2, plot_mode::vector},
                          shape{3, plot_mode::graph}, shape{1, plot_mode::graph}})
    for (int32_t lower : {1, -7, 2000000000})
      for (bool in_place : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << sh.rows << " rows, lower " << lower << ", in place " << in_place);
        const array_snapshot a = table(sh.rows, 50, lower);
        const plot_series s = make_series(a, sh.mode, in_place);
        const bool against_row_one = sh.mode == plot_mode::vector && sh.rows >= 2;
        ASSERT_EQ(s.points(), 50u);
        ASSERT_EQ(s.curves.size(), static_cast<std::size_t>(sh.rows - (against_row_one ? 1 : 0)));
        for (std::size_t i = 0; i < s.points(); ++i) {
          const double x = against_row_one ? a.at(0, static_cast<int32_t>(i))
                                           : static_cast<double>(int64_t{lower} + int64_t(i));
          EXPECT_TRUE(same_bits(s.x[i], x)) << i;
          for (std::size_t k = 0; k < s.curves.size(); ++k)
            EXPECT_TRUE(same_bits(s.curves[k].y[i],
                                  a.at(static_cast<int32_t>(k + (against_row_one ? 1 : 0)),
                                       static_cast<int32_t>(i))));
        }
        EXPECT_EQ(s.x.counted(), !against_row_one);
        // In place, every row is read where it lies, one element every `rows`.
        for (std::size_t k = 0; k < s.curves.size(); ++k) {
          const double* row = a.values.data() + k + (against_row_one ? 1 : 0);
          EXPECT_EQ(s.curves[k].y.data() == row, in_place);
          if (in_place) {
            EXPECT_EQ(s.curves[k].y.stride(), static_cast<std::size_t>(sh.rows));
          }
        }
        if (against_row_one) {
          EXPECT_EQ(s.x.data() == a.values.data(), in_place);
        }
        EXPECT_FALSE(lost_in_place(s, a));
      }
}

// Row 1 is x of a taller array: whether it rises is seen while the rows are copied (read in
// place, when the index is built), and the index trusts that only while the values stay.
TEST(Series, XSeenRisingWhenTakenIsWhatTheIndexFinds) {
  const double nan = std::nan("");
  const struct {
    std::vector<double> x;
    bool rises;
  } rows[] = {{{1, 2, 2, 3}, true},      {{-5}, true},
              {{1, 3, 2}, false},        {{1, nan, 2}, false},
              {{1, 2, HUGE_VAL}, false}, {{-HUGE_VAL, 0}, false},
              {{0.0, -0.0, 0.0}, true},  {{nan}, false}};
  for (const auto& r : rows)
    for (bool in_place : {false, true}) {
      array_snapshot a;
      a.rows = 2, a.columns = static_cast<int32_t>(r.x.size());
      for (double x : r.x) a.values.push_back(x), a.values.push_back(x * 2);
      plot_series s = make_series(a, plot_mode::vector, in_place);
      EXPECT_EQ(s.x.known_rising(), r.rises && !in_place) << testing::PrintToString(r.x);
      EXPECT_EQ(index_of(s).x_rising, r.rises) << testing::PrintToString(r.x);
      if (!r.rises) continue;
      s.x.push_back(-1e300);  // no longer rising, and no longer known to
      forget_index(s);
      s.curves[0].y.push_back(0);
      EXPECT_FALSE(s.x.known_rising());
      EXPECT_FALSE(index_of(s).x_rising);
    }
}

TEST(Series, InPlaceValuesThatMovedAreNoticed) {
  array_snapshot a = table(1, 20, 1);
  const plot_series read = make_series(a, plot_mode::vector, true);
  const plot_series copied = make_series(a, plot_mode::vector, false);
  a.values.assign(1000, 1.0);  // another size: the vector holds other memory
  EXPECT_TRUE(lost_in_place(read, a));
  EXPECT_FALSE(lost_in_place(copied, a));
  a.values.resize(20);
  EXPECT_TRUE(lost_in_place(read, a));
}

TEST(Series, CopiesHoldTheirOwnValues) {
  series_values held = std::vector<double>{1, 2, 3};
  series_values copy = held;
  held.push_back(4);
  EXPECT_EQ(copy, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(held, (std::vector<double>{1, 2, 3, 4}));
  EXPECT_NE(copy.data(), held.data());
  series_values moved = std::move(held);
  EXPECT_EQ(moved, (std::vector<double>{1, 2, 3, 4}));
  EXPECT_TRUE(held.empty());  // NOLINT: moved from on purpose

  // Counted and read-in-place values become held ones when added to.
  series_values counted = series_values::counting(-2, 3);
  counted.push_back(7);
  EXPECT_EQ(counted, (std::vector<double>{-2, -1, 0, 7}));
  const std::vector<double> outside{5, 6};
  series_values borrowed = series_values::in_place(outside.data(), outside.size());
  borrowed.push_back(8);
  EXPECT_EQ(borrowed, (std::vector<double>{5, 6, 8}));
  EXPECT_EQ(outside, (std::vector<double>{5, 6}));
}

TEST(Series, ProfileFollowsTheValuesIncludingGapsZerosAndBothSigns) {
  const double nan = std::nan("");
  struct row {
    std::vector<double> y;
    value_census want;  // any_positive, any_negative, valid, not_positive, min |y| > 0, max |y|
  };
  const row rows[] = {
      {{nan, -0.0, 0.0, 1e-300, -5, HUGE_VAL, 3}, {true, true, 5, 3, 1e-300, 5}},
      {{nan, -HUGE_VAL}, {false, false, 0, 0, 0, 0}},
      {{2, 4, 0.5}, {true, false, 3, 0, 0.5, 4}},
      {{-2, 0}, {false, true, 2, 2, 2, 2}},
  };
  for (const row& r : rows) {
    array_snapshot a;
    a.rows = 1, a.columns = static_cast<int32_t>(r.y.size()), a.values = r.y;
    const value_census p = profile_y(make_series(a, plot_mode::vector, true));
    EXPECT_EQ(p.valid, r.want.valid);
    EXPECT_EQ(p.any_positive, r.want.any_positive);
    EXPECT_EQ(p.any_negative, r.want.any_negative);
    EXPECT_EQ(p.min_abs_nonzero, r.want.min_abs_nonzero);
    EXPECT_EQ(p.max_abs, r.want.max_abs);
    EXPECT_EQ(p.not_positive, r.want.not_positive);
  }
  // Values changed in place: the series forgets its index, and the profile follows.
  array_snapshot a;
  a.rows = 1, a.columns = 3, a.values = {1, 2, 3};
  const plot_series s = make_series(a, plot_mode::vector, true);
  EXPECT_FALSE(profile_y(s).any_negative);
  a.values[1] = -9;
  forget_index(s);
  EXPECT_TRUE(profile_y(s).any_negative);
  EXPECT_EQ(profile_y(s).max_abs, 9);
}

// A series read in place whose snapshot was written in a few elements: its index, built
// before, follows them and answers what an index built on the new values answers (fit,
// profile, every pyramid block), for rows 1 and 2 (x, then y) and for x that stops rising.
TEST(Series, AnIndexFollowsWrittenElementsAsAFreshOneWouldBe) {
  const double nan = std::nan("");
  struct write {
    const char* what;
    int32_t rows;
    std::size_t element;
    double value;
    bool index_kept;  // the index followed the write rather than being dropped
  };
  const write writes[] = {
      {"y, first", 1, 0, 9.5, true},
      {"y, last", 1, 4999, -9.5, true},
      {"y, a NaN", 1, 8, nan, true},
      {"y, an infinity", 1, 4096, HUGE_VAL, true},
      {"y of a 2-row array, a new maximum", 2, 2 * 100 + 1, 1e9, true},
      {"y of a 2-row array, the last", 2, 2 * 4999 + 1, -1e9, true},
      {"x of a 2-row array, still rising", 2, 2 * 100, 0.5 * (2 * 100) + 0.25, true},
      {"x of a 2-row array, turning back", 2, 2 * 100, -1, false},
  };
  for (const write& w : writes) {
    SCOPED_TRACE(w.what);
    array_snapshot a;
    a.rows = w.rows, a.columns = 5000;
    for (int32_t i = 0; i < w.rows * a.columns; ++i)
      a.values.push_back(w.rows == 2 && i % 2 == 0 ? 0.5 * i : std::sin(i) - 0.001 * i);
    note_replaced(a);
    const plot_series s = make_series(a, plot_mode::vector, true);
    const axis_transform linear, log{y_scale::log, 1};
    fit_y(s, linear, 0), fit_y(s, log, 0), fit_x(s, 0);  // every pyramid built
    const series_index* before = s.index.built.get();
    ASSERT_NE(before, nullptr);

    a.values[w.element] = w.value;
    note_written(a, {{w.element, w.element + 1}});
    ASSERT_TRUE(follow_written(s, a, a.written));
    EXPECT_EQ(s.index.built.get() == before, w.index_kept);

    array_snapshot copy = a;
    const plot_series fresh = make_series(copy, plot_mode::vector, true);
    expect_same_fits_and_census(s, fresh);
    const series_index &i = index_of(s), &j = index_of(fresh);
    EXPECT_EQ(i.x_rising, j.x_rising);
    for (y_scale scale : {y_scale::linear, y_scale::log}) {
      const min_max_pyramid &u = i.y(0, scale), &v = j.y(0, scale);
      ASSERT_EQ(u.levels(), v.levels());
      for (std::size_t l = 0; l < u.levels(); ++l)
        for (std::size_t b = 0; b < u.level(l).size(); ++b) {
          ASSERT_EQ(u.level(l)[b].low, v.level(l)[b].low);
          ASSERT_EQ(u.level(l)[b].high, v.level(l)[b].high);
        }
    }
  }
}

}  // namespace
}  // namespace aview::plot
