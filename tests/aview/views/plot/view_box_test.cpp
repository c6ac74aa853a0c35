// Views: zoom and pan keep what they promise, the history goes back and forward, the nearest
// point is the one a brute-force search finds, and the polylines break at gaps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "aview/views/plot/series.h"
#include "aview/views/plot/view_box.h"

namespace aview::plot {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

view_mapping mapping(view_box v) {
  return {v, {50, 20, 1050, 820}};
}  // 1000 x 800 pixels

TEST(Series, VectorAndGraphViewsOfASnapshot) {
  array_snapshot a;
  a.rows = 3, a.columns = 2, a.row_lower = 0, a.column_lower = 5;
  a.values = {1, 10, 100, 2, 20, 200};  // column 5: (1, 10, 100), column 6: (2, 20, 200)
  plot_series v = make_series(a, plot_mode::vector);
  EXPECT_EQ(v.x, (std::vector<double>{1, 2}));
  ASSERT_EQ(v.curves.size(), 2u);
  EXPECT_EQ(v.curves[0].row, 1);
  EXPECT_EQ(v.curves[1].y, (std::vector<double>{100, 200}));
  EXPECT_EQ(v.column(0), 5);
  EXPECT_EQ(v.column(1), 6);
  EXPECT_EQ(v.x_label, "row 0");
  EXPECT_EQ(v.y_label, "rows 1..2");

  plot_series g = make_series(a, plot_mode::graph);
  EXPECT_EQ(g.x, (std::vector<double>{5, 6}));
  ASSERT_EQ(g.curves.size(), 3u);
  EXPECT_EQ(g.curves[0].y, (std::vector<double>{1, 2}));
  EXPECT_EQ(g.x_label, "column");

  a.rows = 1, a.values = {3, 4};
  plot_series single = make_series(a, plot_mode::vector);  // one row: against the column index
  EXPECT_EQ(single.x, (std::vector<double>{5, 6}));
  EXPECT_EQ(single.curves.size(), 1u);

  a.values.pop_back();  // fewer values than the shape: nothing to draw, no overrun
  EXPECT_TRUE(make_series(a, plot_mode::graph).curves.empty());
}

TEST(View, ZoomKeepsThePointUnderTheCursor) {
  view_box v{-5, 5, -1, 2};
  view_box z = zoom_about(v, 1.5, 0.25, 0.5, 0.8);
  EXPECT_DOUBLE_EQ(z.x1 - z.x0, 5);
  EXPECT_DOUBLE_EQ(z.y1 - z.y0, 2.4);
  // The relative position of (1.5, 0.25) in the box is unchanged.
  EXPECT_DOUBLE_EQ((1.5 - z.x0) / (z.x1 - z.x0), (1.5 - v.x0) / (v.x1 - v.x0));
  EXPECT_DOUBLE_EQ((0.25 - z.y0) / (z.y1 - z.y0), (0.25 - v.y0) / (v.y1 - v.y0));
}

TEST(View, RectangleAndPanInPixels) {
  view_mapping m = mapping({0, 10, 0, 8});             // 100 px per unit
  view_box r = zoom_to_pixels(m, 250, 420, 150, 620);  // corners in any order
  EXPECT_DOUBLE_EQ(r.x0, 1);
  EXPECT_DOUBLE_EQ(r.x1, 2);
  EXPECT_DOUBLE_EQ(r.y0, 2);
  EXPECT_DOUBLE_EQ(r.y1, 4);
  view_box p = pan_pixels(m, 100, -200);  // drag right and up: content follows the mouse
  EXPECT_DOUBLE_EQ(p.x0, -1);
  EXPECT_DOUBLE_EQ(p.y0, -2);
  EXPECT_DOUBLE_EQ(p.y1, 6);
}

TEST(View, ZoomStopsWhereDoublesRunOut) {
  view_box v{1, 1 + 1e-12, 0, 1};
  for (int i = 0; i < 200; ++i) v = zoom_about(v, 1, 0.5, 0.5, 0.5);
  EXPECT_LT(v.x0, v.x1);
  EXPECT_LT(v.y0, v.y1);
  view_mapping m = mapping(v);
  EXPECT_LT(m.x_at(50), m.x_at(1050));  // distinct pixels still map to distinct x
  view_box wide{-1e308, 1e308, 0, 1};
  view_box w = zoom_about(wide, 0, 0, 4, 4);  // would overflow: stays as it was
  EXPECT_EQ(w, wide);
  EXPECT_EQ(sanitize({nan, 1, 0, 1}, v), v);
}

// Lower bounds near the top of the int32 range: the index axis goes on past it.
TEST(Series, IndicesPastTheInt32Range) {
  array_snapshot a;
  a.rows = 3, a.columns = 3, a.row_lower = 2147483646, a.column_lower = 2147483646;
  a.values.assign(9, 1.0);
  plot_series g = make_series(a, plot_mode::graph);
  EXPECT_EQ(g.x, (std::vector<double>{2147483646.0, 2147483647.0, 2147483648.0}));
  EXPECT_EQ(g.column(0), 2147483646);
  EXPECT_EQ(g.column(1), 2147483647);
  EXPECT_EQ(g.column(2), 2147483648);
  ASSERT_EQ(g.curves.size(), 3u);
  EXPECT_EQ(g.curves[2].row, 2147483648);
  EXPECT_EQ(g.y_label, "rows 2147483646..2147483648");
  axis_range x = fit_x(g, 0);
  EXPECT_EQ(x.lo, 2147483646.0);
  EXPECT_EQ(x.hi, 2147483648.0);
  plot_series v = make_series(a, plot_mode::vector);
  EXPECT_EQ(v.curves.back().row, 2147483648);
}

// "-" pressed over and over: the view grows until an end would leave the doubles, then
// stays; the mapping of that view still puts every visible x on the screen where it
// belongs, and panning and zooming in still work there.
TEST(View, ZoomOutStopsAtTheLimitOfTheDoubles) {
  const struct {
    view_box start;
    double x, u;  // the point zoomed about
  } cases[] = {
      {{0, 10, 0, 8}, 5, 4},
      {{-3e305, 3e305, -1, 1}, 0, 0},
      {{1, 2, 1e300, 1e301}, 1.5, 1e300},
      {{-5, 5, -1, 1}, 4.9, -0.9},
  };
  for (const auto& c : cases) {
    view_box v = c.start;
    for (int i = 0; i < 3000; ++i) {
      v = zoom_about(v, c.x, c.u, 2, 2);
      ASSERT_TRUE(std::isfinite(v.x0) && std::isfinite(v.x1) && std::isfinite(v.y0) &&
                  std::isfinite(v.y1));
      ASSERT_LT(v.x0, v.x1);
      ASSERT_LT(v.y0, v.y1);
    }
    EXPECT_EQ(zoom_about(v, c.x, c.u, 2, 2), v) << "stopped";
    EXPECT_GT(std::max({-v.x0, v.x1, -v.y0, v.y1}), 1e307) << "grew as far as it could";
    view_mapping m = mapping(v);
    EXPECT_DOUBLE_EQ(m.px(v.x0), 50);
    EXPECT_DOUBLE_EQ(m.px(v.x1), 1050);
    EXPECT_DOUBLE_EQ(m.py(v.y0), 820);
    EXPECT_DOUBLE_EQ(m.py(v.y1), 20);
    for (double x : {0.0, c.x, v.x0 / 2 + v.x1 / 2}) {
      double p = m.px(x);
      EXPECT_TRUE(p >= 50 && p <= 1050) << x << " at " << p;
      EXPECT_NEAR(m.x_at(p), x, std::abs(v.x1 / 2 - v.x0 / 2) * 1e-12) << p;
    }
    view_box panned = pan_pixels(m, 100, 50);
    EXPECT_TRUE(std::isfinite(panned.x0) && std::isfinite(panned.x1) && panned.x0 < panned.x1);
    view_box in = zoom_about(v, m.x_at(300), m.u_at(300), 0.5, 0.5);
    EXPECT_LT(in.x1 / 2 - in.x0 / 2, (v.x1 / 2 - v.x0 / 2) * 0.6) << in.x0 << " " << in.x1;
  }
  // A fit of data at both ends of the doubles shows all of it, not a fallback.
  plot_series s;
  s.x = {0, 1, 2, 3};
  s.first_column = 1;
  s.curves.push_back({2, {1e308, -1e308, 1e308, -1e308}});
  view_box f = fit_view(s, {});
  EXPECT_LE(f.y0, -1e308);
  EXPECT_GE(f.y1, 1e308);
  view_mapping m = mapping(f);
  EXPECT_TRUE(m.py(1e308) >= 20 && m.py(1e308) < 420) << m.py(1e308);
  EXPECT_TRUE(m.py(-1e308) <= 820 && m.py(-1e308) > 420) << m.py(-1e308);
}

TEST(History, BackForwardAndANewViewDropsTheLaterOnes) {
  view_history h;
  const view_box a{0, 1, 0, 1}, b{0, 2, 0, 2}, c{0, 3, 0, 3}, d{0, 4, 0, 4};
  h.reset(a);
  EXPECT_FALSE(h.can_back());
  EXPECT_FALSE(h.back());
  h.go(b);
  h.go(c);
  h.go(c);  // the same view again is no new step
  ASSERT_TRUE(h.back());
  EXPECT_EQ(h.current(), b);
  ASSERT_TRUE(h.back());
  EXPECT_EQ(h.current(), a);
  EXPECT_FALSE(h.back());
  ASSERT_TRUE(h.forward());
  EXPECT_EQ(h.current(), b);
  h.go(d);
  EXPECT_FALSE(h.can_forward());
  ASSERT_TRUE(h.back());
  EXPECT_EQ(h.current(), b);
  h.replace(c);
  EXPECT_EQ(h.current(), c);
  ASSERT_TRUE(h.forward());
  EXPECT_EQ(h.current(), d);
}

TEST(Nearest, MatchesABruteForceSearch) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> u(-6, 6), pix(0, 1100);
  plot_series s;
  for (int i = 0; i < 500; ++i) s.x.push_back(u(rng));
  for (int c = 0; c < 2; ++c) {
    curve k{c + 2, {}};
    for (int i = 0; i < 500; ++i) k.y.push_back(i % 37 == 0 ? nan : u(rng));
    s.curves.push_back(k);
  }
  axis_transform t;
  view_mapping m = mapping({-5, 5, -5, 5});
  for (int trial = 0; trial < 200; ++trial) {
    double px = pix(rng), py = pix(rng);
    nearest_hit hit = find_nearest(s, t, m, px, py);
    double best = INFINITY;
    std::size_t bi = 0, bc = 0;
    for (std::size_t c = 0; c < 2; ++c)
      for (std::size_t i = 0; i < 500; ++i) {
        double x = s.x[i], y = s.curves[c].y[i];
        if (!(x >= -5 && x <= 5 && y >= -5 && y <= 5)) continue;  // only what is visible
        double d = std::hypot(m.px(x) - px, m.py(y) - py);
        if (d < best) best = d, bi = i, bc = c;
      }
    ASSERT_TRUE(hit.found);
    EXPECT_EQ(hit.point, bi) << "at (" << px << ", " << py << ")";
    EXPECT_EQ(hit.curve, bc);
    EXPECT_NEAR(hit.distance, best, 1e-9);
  }
}

TEST(Nearest, MeasuresOnTheScreenAndThroughTheTransform) {
  plot_series s;
  s.x = {0, 1, 2};
  s.first_column = 1;
  s.curves.push_back({2, {1, 1000, -5}});
  // Near (1, 10) in data units, but the log axis puts 10 far below 1000 on the screen.
  axis_transform log{y_scale::log, 1};
  view_mapping m = mapping({0, 2, 0, 3});
  nearest_hit hit = find_nearest(s, log, m, m.px(0.1), m.py(std::log10(10.0)));
  ASSERT_TRUE(hit.found);
  EXPECT_EQ(hit.point, 0u);  // y = 1 is one decade away; -5 has no place on a log axis
  nearest_hit none = find_nearest(s, log, mapping({5, 6, 0, 3}), 500, 400);
  EXPECT_FALSE(none.found);
}

TEST(Polylines, GapsSinglesAndClipping) {
  view_mapping m = mapping({0, 10, 0, 8});
  polylines out;
  std::vector<double> x{0, 1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<double> y{1, 2, nan, 3, nan, 4, 5, 6, 7};
  build_polylines(x, y, {}, m, 2, out);
  EXPECT_EQ(out.counts, (std::vector<std::size_t>{2, 4}));
  ASSERT_EQ(out.singles.size(), 1u);
  EXPECT_DOUBLE_EQ(out.singles[0].x, m.px(3));

  // A spike far above the area is cut at the widened edge, both ways.
  build_polylines({4, 5, 6}, {1, 1e12, 1}, {}, m, 2, out);
  ASSERT_EQ(out.counts, (std::vector<std::size_t>{2, 2}));
  for (const fpoint& p : out.points) {
    EXPECT_GE(p.y, m.area.top - 2 - 1e-9);
    EXPECT_LE(p.y, m.area.bottom + 2 + 1e-9);
  }
  EXPECT_NEAR(out.points[1].y, m.area.top - 2, 1e-6);
  EXPECT_DOUBLE_EQ(out.points[3].x, m.px(6));

  // Entirely outside: nothing.
  build_polylines({20, 21}, {1, 2}, {}, m, 2, out);
  EXPECT_TRUE(out.points.empty());
  EXPECT_TRUE(out.singles.empty());
}

}  // namespace
}  // namespace aview::plot
