// Thinning a polyline to per-column extremes: the picture the rasterizer makes from the
// thinned polylines is the one it makes from every point, and the thinning keeps what it
// promises (order, first and last, short columns untouched).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "aview/views/plot/column_reduce.h"
#include "aview/views/plot/curve_lines.h"
#include "aview/views/plot/raster.h"
#include "aview/views/plot/view_box.h"
#include "tests/aview/views/plot/test_image.h"

namespace aview::plot {
namespace {

std::vector<fpoint> reduce(const std::vector<fpoint>& in) {
  std::vector<fpoint> out;
  column_reducer r;
  r.start(out);
  for (const fpoint& p : in) r.add(p);
  r.finish();
  return out;
}

TEST(ColumnReduce, ColumnsOfUpToEightPointsAreKeptAsTheyAre) {
  const std::vector<fpoint> in = {{0.1, 5}, {0.2, 1}, {0.3, 9}, {0.4, 2}, {0.5, 7},
                                  {0.6, 0}, {0.7, 3}, {0.9, 2}, {1.2, 3}, {2.5, 4}};
  const std::vector<fpoint> out = reduce(in);
  ASSERT_EQ(out.size(), in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    EXPECT_EQ(out[i].x, in[i].x);
    EXPECT_EQ(out[i].y, in[i].y);
  }
}

// Positions far off the canvas or not a number fall into the end columns instead of making
// the column number undefined; every such point is still kept.
TEST(ColumnReduce, PositionsBeyondAnyColumnShareTheEndColumns) {
  const double nan = std::nan("");
  const std::vector<fpoint> in = {{-1e300, 1}, {-HUGE_VAL, 2}, {nan, 3}, {0.5, 4},
                                  {1e300, 5},  {HUGE_VAL, 6},  {2e19, 7}};
  const std::vector<fpoint> out = reduce(in);
  ASSERT_EQ(out.size(), in.size());
  for (std::size_t i = 0; i < in.size(); ++i) EXPECT_EQ(out[i].y, in[i].y) << i;
}

TEST(ColumnReduce, ABusyColumnKeepsEndsAndExtremesWithTheirNeighboursInOrder) {
  struct row {
    std::vector<double> ys;        // one column, x rising inside it
    std::vector<double> expected;  // y of what is kept
  };
  const row rows[] = {
      {{5, 4, 4, 7, 1, 8, 3, 6, 6, 2, 5}, {5, 7, 1, 8, 3, 5}},
      {{5, 4, 9, 4, 4, 4, 6, 0, 3, 3, 6}, {5, 4, 9, 4, 6, 0, 3, 6}},  // highest before lowest
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {0, 1, 2, 8, 9, 10}},  // lowest and highest by the ends
      {{5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}, {5, 5, 5, 5}},
  };
  for (const row& r : rows) {
    std::vector<fpoint> in;
    for (std::size_t i = 0; i < r.ys.size(); ++i)
      in.push_back({10 + 0.05 * static_cast<double>(i), r.ys[i]});
    const std::vector<fpoint> out = reduce(in);
    std::vector<double> ys;
    for (std::size_t i = 0; i < out.size(); ++i) {
      ys.push_back(out[i].y);
      if (i > 0) {
        EXPECT_LT(out[i - 1].x, out[i].x);  // in their order, none twice
      }
    }
    EXPECT_EQ(ys, r.expected) << r.ys[1];
  }
}

enum class from { every_point, thinned_scan, index };

// Renders one curve from every point, from the thinned polylines of a scan, or from those
// the series's index gives.
image render(const std::vector<double>& x, const std::vector<double>& y, from how,
             std::size_t& kept) {
  const int width = 240, height = 120;
  view_mapping m;
  m.view = {0, 1, -1.6, 1.6};
  m.area = {10, 10, width - 10.0, height - 10.0};
  polylines lines;
  if (how == from::index) {
    plot_series s;
    s.x = x;
    s.curves.push_back({1, y});
    build_curve_polylines(s, 0, {}, m, 4, lines);
  } else {
    build_polylines(x, y, {}, m, 4, lines, how == from::thinned_scan);
  }
  kept = lines.points.size();
  image im(width, height);
  rasterizer r;
  r.stroke(im.c, {0, 0, width, height}, lines.points.data(), lines.counts.data(),
           lines.counts.size(), 1.6, 0x1F5FBF);
  if (!lines.singles.empty())
    r.dots(im.c, {0, 0, width, height}, lines.singles.data(), lines.singles.size(), 1.6, 0x1F5FBF);
  return im;
}

// Curves with one to a few hundred points per pixel column. Peaks and smooth stretches come
// out as they are up to rounding of the coverage; a column crossed back and forth a hundred
// times is filled edge to edge by every point, by its extremes only along their strokes, so
// a few pixels at the column's sides differ there: the strokes of the steps left out inside
// a column reach a little into its neighbours' pixels, which no choice of a few points per
// column can reproduce.
TEST(ColumnReduce, ThinnedCurvesDrawThePictureOfEveryPoint) {
  struct shape {
    const char* name;
    double (*f)(double, int);
    int worst;               // largest difference of a colour channel, of 255
    std::size_t far_pixels;  // pixels that differ by more than 64
  };
  const shape shapes[] = {
      {"smooth", [](double t, int) { return std::cos(5 * t) * t; }, 1, 0},
      {"spikes", [](double t, int i) { return i % 997 == 0 ? 1.5 : 0.2 * t; }, 0, 0},
      {"gaps", [](double t, int i) { return i % 5000 < 40 ? NAN : std::sin(30 * t); }, 16, 0},
      {"noise", [](double t, int i) { return std::sin(9 * t) + 0.4 * std::sin(i * 12.9898); }, 255,
       40},
  };
  const std::size_t n = 40000;  // about 180 points per pixel column
  for (const shape& sh : shapes) {
    std::vector<double> x(n), y(n);
    for (std::size_t i = 0; i < n; ++i) {
      x[i] = static_cast<double>(i) / static_cast<double>(n - 1);
      y[i] = sh.f(x[i], static_cast<int>(i));
    }
    std::size_t all = 0, kept = 0, indexed = 0;
    const image full = render(x, y, from::every_point, all);
    const image thin = render(x, y, from::thinned_scan, kept);
    EXPECT_LT(kept * 10, all) << sh.name;
    // The curve stays inside the plot: the index gives the scan's polylines, to the bit.
    const image fast = render(x, y, from::index, indexed);
    EXPECT_EQ(indexed, kept) << sh.name;
    EXPECT_TRUE(fast.px == thin.px) << sh.name;
    int worst = 0;
    std::size_t far = 0;
    for (std::size_t i = 0; i < full.px.size(); ++i) {
      const int d = channel_difference(full.px[i], thin.px[i]);
      worst = std::max(worst, d);
      far += d > 64;
    }
    EXPECT_LE(worst, sh.worst) << sh.name;
    EXPECT_LE(far, sh.far_pixels) << sh.name;
  }
}

}  // namespace
}  // namespace aview::plot
