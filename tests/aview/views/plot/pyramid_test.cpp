// The series index against plain scans: the pyramid's extremes of any range, the polylines
// built from it against those of every point, and the nearest point against a scan of
// every point, on random data and on data made to trip it (gaps of NaN, runs of equal
// values and of equal x, x that turns back, a log axis that drops points).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "aview/views/plot/curve_lines.h"
#include "aview/views/plot/min_max_pyramid.h"
#include "aview/views/plot/raster.h"
#include "aview/views/plot/series_index.h"
#include "aview/views/plot/view_box.h"
#include "tests/aview/views/plot/test_image.h"

namespace aview::plot {
namespace {

const double nan = std::nan("");

// Values of several kinds, chosen by `kind`, from a fixed seed.
std::vector<double> values(std::size_t n, int kind, uint32_t seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> u(-1, 1);
  std::vector<double> v(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / static_cast<double>(std::max<std::size_t>(1, n - 1));
    switch (kind) {
      case 0:  // noise
        v[i] = u(rng);
        break;
      case 1:  // few distinct values: ties everywhere
        v[i] = std::round(u(rng) * 2);
        break;
      case 2:  // gaps: single NaNs, runs of them, infinities
        v[i] = rng() % 7 == 0 ? nan : rng() % 50 == 0 ? HUGE_VAL : std::sin(40 * t) + 0.3 * u(rng);
        if (i % 1000 < 30) v[i] = nan;
        break;
      case 3:  // a smooth curve with spikes, and values of both signs (a log axis drops some)
        v[i] = i % 997 == 0 ? 50 : std::cos(7 * t) + 0.01 * u(rng);
        break;
      default:  // nothing valid
        v[i] = nan;
        break;
    }
  }
  return v;
}

bool valid_in(double v, validity which) {
  return which == validity::finite ? std::isfinite(v) : std::isfinite(v) && v > 0;
}

TEST(Pyramid, RangeExtremesAreThoseOfAScan) {
  std::mt19937 rng(7);
  for (std::size_t n : {1u, 7u, 8u, 9u, 64u, 1000u, 4099u})
    for (int kind = 0; kind <= 4; ++kind)
      for (validity which : {validity::finite, validity::positive}) {
        const std::vector<double> v = values(n, kind, static_cast<uint32_t>(n * 10 + kind));
        min_max_pyramid p;
        p.build(v.data(), v.size(), which);
        for (int q = 0; q < 300; ++q) {
          std::size_t a = rng() % (n + 1), b = rng() % (n + 1);
          if (q == 0) a = 0, b = n;
          if (a > b) std::swap(a, b);
          uint32_t low = min_max_pyramid::none, high = min_max_pyramid::none;
          for (std::size_t i = a; i < b; ++i) {
            if (!valid_in(v[i], which)) continue;
            if (low == min_max_pyramid::none || v[i] < v[low]) low = static_cast<uint32_t>(i);
            if (high == min_max_pyramid::none || v[i] > v[high]) high = static_cast<uint32_t>(i);
          }
          const min_max_pyramid::extremes e = p.find(a, b);
          ASSERT_EQ(e.low, low) << "n " << n << " kind " << kind << " [" << a << ", " << b << ")";
          ASSERT_EQ(e.high, high) << "n " << n << " kind " << kind << " [" << a << ", " << b << ")";
          std::size_t next = a;
          while (next < n && valid_in(v[next], which)) ++next;
          ASSERT_EQ(p.next_invalid(a), next) << a;
        }
      }
}

// Everything a pyramid answers, compared with another's: every block of every level, the
// gaps and the census.
void expect_same_pyramid(const min_max_pyramid& a, const min_max_pyramid& b) {
  ASSERT_EQ(a.size(), b.size());
  ASSERT_EQ(a.levels(), b.levels());
  for (std::size_t l = 0; l < a.levels(); ++l)
    for (std::size_t j = 0; j < a.level(l).size(); ++j) {
      ASSERT_EQ(a.level(l)[j].low, b.level(l)[j].low) << "level " << l << " block " << j;
      ASSERT_EQ(a.level(l)[j].high, b.level(l)[j].high) << "level " << l << " block " << j;
    }
  for (std::size_t i = 0, k = 0; i <= a.size(); i = k + 1) {
    k = a.next_invalid(i);
    ASSERT_EQ(k, b.next_invalid(i)) << i;
  }
  const value_census &x = a.census(), &y = b.census();
  EXPECT_EQ(x.valid, y.valid);
  EXPECT_EQ(x.not_positive, y.not_positive);
  EXPECT_EQ(x.any_positive, y.any_positive);
  EXPECT_EQ(x.any_negative, y.any_negative);
  EXPECT_EQ(x.min_abs_nonzero, y.min_abs_nonzero);
  EXPECT_EQ(x.max_abs, y.max_abs);
}

// Values written in place after a build, the pyramid told which: it is then the pyramid a
// build on the new values gives, wherever the write falls and whatever it does to the
// extremes, the gaps and the census; with one element every `stride` as well.
TEST(Pyramid, AnUpdateAfterAWriteIsABuildOfTheNewValues) {
  const double inf = HUGE_VAL;
  struct write {
    const char* what;
    std::size_t at;  // from the end where `from_end`
    bool from_end;
    double value;
    std::size_t count = 1;
  };
  const write writes[] = {
      {"first", 0, false, 0.25},
      {"last", 1, true, -0.75},
      {"end of a block", 7, false, 3.5},
      {"start of a block", 8, false, -3.5},
      {"end of a census block", 4095, false, 0.5},
      {"start of a census block", 4096, false, -0.0},
      {"a new maximum", 1234, false, 1e6},
      {"a new minimum", 2345, false, -1e6},
      {"a tie with the maximum, earlier", 3, false, 1e6},
      {"a NaN", 999, false, nan},
      {"an infinity", 1000, false, inf},
      {"minus infinity at the end", 1, true, -inf},
      {"a run across blocks", 4090, false, 2.0, 20},
      {"a zero", 17, false, 0.0},
      {"a tiny value", 18, false, 1e-300},
      {"the whole of a block", 16, false, 7.0, 8},
  };
  for (std::size_t n : {9u, 4099u, 9000u})
    for (int kind : {0, 1, 2, 3, 4})
      for (validity which : {validity::finite, validity::positive})
        for (std::size_t stride : {1u, 3u}) {
          std::vector<double> v = values(n * stride, kind, static_cast<uint32_t>(n + kind));
          // Earlier writes stay: each update starts from the last one.
          min_max_pyramid kept;
          kept.build(v.data(), n, which, stride);
          if (stride > 1) {
            // Built while looking at another row's order: the same pyramid, and the order
            // a scan sees (the values here rise nowhere, a counted row everywhere).
            std::vector<double> rows = v;
            for (std::size_t i = 0; i < n; ++i) rows[i * stride + 1] = 0.5 * static_cast<double>(i);
            min_max_pyramid seen;
            EXPECT_TRUE(seen.build_and_see_rising(v.data(), n, which, stride, rows.data() + 1));
            expect_same_pyramid(seen, kept);
            bool rising = true;
            for (std::size_t i = 0; i < n; ++i)
              rising = rising && std::isfinite(v[i * stride]) &&
                       (i == 0 || !(v[i * stride] < v[(i - 1) * stride]));
            EXPECT_EQ(seen.build_and_see_rising(rows.data() + 1, n, which, stride, v.data()),
                      rising);
          }
          for (const write& w : writes) {
            const std::size_t at = w.from_end ? n - std::min(n, w.at) : w.at;
            if (at >= n) continue;
            const std::size_t end = std::min(n, at + w.count);
            SCOPED_TRACE(testing::Message()
                         << w.what << ", n " << n << ", kind " << kind << ", stride " << stride
                         << ", positive " << (which == validity::positive));
            for (std::size_t i = at; i < end; ++i) v[i * stride] = w.value;
            kept.update(at, end);
            min_max_pyramid fresh;
            fresh.build(v.data(), n, which, stride);
            expect_same_pyramid(kept, fresh);
            if (testing::Test::HasFatalFailure()) return;
          }
          // And back: a gap that vanishes, extremes that fall back to the old ones.
          const std::vector<double> before =
              values(n * stride, kind, static_cast<uint32_t>(n + kind));
          for (std::size_t i = 0; i < n; i += 97) {
            const std::size_t end = std::min(n, i + 50);
            for (std::size_t k = i; k < end; ++k) v[k * stride] = before[k * stride];
            kept.update(i, end);
          }
          for (std::size_t k = 0; k < n; ++k) v[k * stride] = before[k * stride];
          kept.update(0, n);
          min_max_pyramid fresh;
          fresh.build(v.data(), n, which, stride);
          expect_same_pyramid(kept, fresh);
        }
}

// A series of one curve against x.
plot_series one_curve(std::vector<double> x, std::vector<double> y) {
  plot_series s;
  s.x = std::move(x);
  curve k;
  k.y = std::move(y);
  s.curves.push_back(std::move(k));
  return s;
}

std::vector<double> rising_x(std::size_t n, int kind, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<double> x(n);
  double at = -3;
  for (std::size_t i = 0; i < n; ++i) {
    x[i] = at;
    // kind 1: runs of equal x; otherwise even steps.
    if (kind != 1 || rng() % 4 == 0) at += 6.0 / static_cast<double>(n);
  }
  return x;
}

void expect_same(const polylines& a, const polylines& b, const char* what) {
  ASSERT_EQ(a.counts, b.counts) << what;
  ASSERT_EQ(a.points.size(), b.points.size()) << what;
  for (std::size_t i = 0; i < a.points.size(); ++i) {
    ASSERT_EQ(a.points[i].x, b.points[i].x) << what << " point " << i;
    ASSERT_EQ(a.points[i].y, b.points[i].y) << what << " point " << i;
  }
  ASSERT_EQ(a.singles.size(), b.singles.size()) << what;
  for (std::size_t i = 0; i < a.singles.size(); ++i) {
    ASSERT_EQ(a.singles[i].x, b.singles[i].x) << what << " single " << i;
    ASSERT_EQ(a.singles[i].y, b.singles[i].y) << what << " single " << i;
  }
}

view_mapping mapping_of(const view_box& v) {
  return {v, {10.5, 10, 250.5, 130}};
}

// Each shape of data of the polylines' tests, at each size: the kinds of y and of x, on each
// axis, named for a failure's message.
template <class Test>
void for_each_shape(std::initializer_list<std::size_t> sizes, Test&& test) {
  for (std::size_t n : sizes)
    for (int ykind = 0; ykind <= 4; ++ykind)
      for (int xkind : {0, 1})
        for (y_scale scale : {y_scale::linear, y_scale::log, y_scale::symlog}) {
          const auto seed = static_cast<uint32_t>(n + 10 * ykind + xkind);
          const plot_series s = one_curve(rising_x(n, xkind, seed), values(n, ykind, seed));
          test(s, axis_transform{scale, 0.01},
               "n " + std::to_string(n) + " y " + std::to_string(ykind) + " x " +
                   std::to_string(xkind) + " scale " + std::to_string(static_cast<int>(scale)));
        }
}

// Where every point of a column stays inside the area (the fitted view, and views narrowed in
// x only), the index gives the very polylines of the scan: the same points, bit for bit.
TEST(CurveLines, FromTheIndexTheScansPolylinesWhereTheCurveStaysInside) {
  for_each_shape({50u, 3000u, 100000u}, [](const plot_series& s, const axis_transform& t,
                                           const std::string& what) {
    const view_box fit = fit_view(s, t);
    const view_box views[] = {
        fit,
        {fit.x0 + (fit.x1 - fit.x0) * 0.3, fit.x0 + (fit.x1 - fit.x0) * 0.35, fit.y0, fit.y1},
        {fit.x0 - 1, fit.x0 + (fit.x1 - fit.x0) * 0.01, fit.y0, fit.y1},
        {fit.x1 - (fit.x1 - fit.x0) * 0.2, fit.x1 + 5, fit.y0, fit.y1},
    };
    for (const view_box& v : views) {
      const view_mapping m = mapping_of(v);
      polylines scan, indexed;
      build_polylines(s.x, s.curves[0].y, t, m, 4, scan);
      build_curve_polylines(s, 0, t, m, 4, indexed);
      expect_same(scan, indexed, what.c_str());
    }
  });
}

image draw(const polylines& lines) {
  const int width = 260, height = 140;
  image im(width, height);
  rasterizer r;
  const clip_box clip{11, 11, 250, 130};
  r.stroke(im.c, clip, lines.points.data(), lines.counts.data(), lines.counts.size(), 1.6,
           0x1F5FBF);
  r.dots(im.c, clip, lines.singles.data(), lines.singles.size(), 1.6, 0x1F5FBF);
  return im;
}

// Zoomed in both ways, dense columns leave the area above and below. There the index draws a
// column's ends and extremes with the true segments into and out of each, cut at the area's
// edge, where the scan thins the cut pieces column by column: neither is every point's
// picture to the bit, as the steps left out inside a column shade the column's sides a
// little (anti-aliasing of a pixel's edge). The index's picture is held to bounds taken
// from this data, and to no more pixels off than the thinned scan's.
TEST(CurveLines, ZoomedColumnsThatLeaveTheAreaDrawWhatEveryPointDraws) {
  const std::size_t n = 60000;  // about 250 points per pixel column at the fit
  struct shape {
    int kind;
    int worst;               // largest difference of a colour channel, of 255
    std::size_t far_pixels;  // pixels that differ by more than 64
  };
  struct difference {
    int worst = 0;
    std::size_t far = 0;
  };
  auto compare = [](const image& a, const image& b) {
    difference d;
    for (std::size_t i = 0; i < a.px.size(); ++i) {
      const int c = channel_difference(a.px[i], b.px[i]);
      d.worst = std::max(d.worst, c);
      d.far += c > 64;
    }
    return d;
  };
  for (const shape& sh : {shape{0, 64, 0}, shape{2, 64, 0}, shape{3, 40, 0}}) {
    const plot_series s = one_curve(rising_x(n, 0, 5), values(n, sh.kind, 5));
    const axis_transform t;
    const view_box fit = fit_view(s, t);
    for (double zoom : {0.5, 0.2}) {
      const view_box v = zoom_about(fit, 0.1, 0.2, zoom, zoom);
      const view_mapping m = mapping_of(v);
      polylines every, thinned, indexed;
      build_polylines(s.x, s.curves[0].y, t, m, 4, every, false);
      build_polylines(s.x, s.curves[0].y, t, m, 4, thinned, true);
      build_curve_polylines(s, 0, t, m, 4, indexed);
      // (Gaps every few points leave little to thin.)
      if (sh.kind != 2) {
        EXPECT_LT(indexed.points.size() * 5, every.points.size()) << sh.kind;
      }
      const image full = draw(every);
      const difference fast = compare(full, draw(indexed)), scan = compare(full, draw(thinned));
      EXPECT_LE(fast.worst, sh.worst) << "kind " << sh.kind << " zoom " << zoom;
      EXPECT_LE(fast.far, sh.far_pixels) << "kind " << sh.kind << " zoom " << zoom;
      EXPECT_LE(fast.far, scan.far) << "kind " << sh.kind << " zoom " << zoom;
    }
  }
}

// Whether the polylines hold a point inside a rectangle, found by building them across the
// rectangle's columns alone, is what the whole polylines say: whatever the data (gaps, ties,
// a log axis that drops points), the view (columns that leave the area) and the rectangle
// (inside the area, across its edges, from a pixel column's edge to one point). Where x turns
// back there is no such answer.
TEST(CurveLines, APointInsideARectangleFoundFromItsColumnsIsOneOfTheWholeLines) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(0, 1);
  std::size_t found = 0;
  for_each_shape({1u, 2u, 40u, 3000u, 60000u}, [&](const plot_series& s, const axis_transform& t,
                                                   const std::string& what) {
    const std::size_t n = s.points();
    const view_box fit = fit_view(s, t);
    const view_box views[] = {fit, zoom_about(fit, 0.1, 0.2, 0.5, 0.5),
                              zoom_about(fit, -2, 0.7, 0.05, 0.3)};
    for (const view_box& v : views) {
      const view_mapping m = mapping_of(v);
      polylines lines;
      build_curve_polylines(s, 0, t, m, 4, lines);
      for (int k = 0; k < 48; ++k) {
        const double w = u(rng) * 120, h = u(rng) * 60;
        const double left = 5 + u(rng) * 250, top = 5 + u(rng) * 130;
        screen_rect r{left, top, left + w, top + h};
        if (k >= 40) {
          // The first points, whose column may hold the one before, and points at random.
          const std::size_t i = k < 44 ? std::min<std::size_t>(k - 39, n - 1)
                                       : static_cast<std::size_t>(u(rng) * (n - 1));
          const double y = s.curves[0].y[i];
          const fpoint q{m.px(s.x[i]), m.py(t.scale == y_scale::linear ? y : t.forward(y))};
          r = {std::floor(q.x), q.y, q.x, q.y};
        }
        const bool any =
            std::any_of(lines.points.begin(), lines.points.end(), [&](const fpoint& q) {
              return q.x >= r.left && q.x <= r.right && q.y >= r.top && q.y <= r.bottom;
            });
        ASSERT_EQ(keeps_point_in(s, 0, t, m, 4, r), any)
            << what << " view " << (&v - views) << " rectangle " << r.left << "," << r.top << " "
            << r.right - r.left << " x " << r.bottom - r.top;
        found += any;
      }
    }
  });
  EXPECT_GT(found, 1000u);
  std::vector<double> x = rising_x(1000, 0, 3);
  std::swap(x[10], x[11]);
  const plot_series back = one_curve(x, values(1000, 0, 3));
  const view_mapping m = mapping_of(fit_view(back, {}));
  EXPECT_FALSE(keeps_point_in(back, 0, {}, m, 4, {0, 0, 300, 200}));
}

// What the search did before it had an index: every point, in order, strictly nearer.
nearest_hit scan_nearest(const plot_series& s, const axis_transform& t, const view_mapping& m,
                         double px, double py) {
  nearest_hit best;
  double best_d2 = INFINITY;
  for (std::size_t c = 0; c < s.curves.size(); ++c)
    for (std::size_t i = 0; i < s.points(); ++i) {
      const double x = s.x[i];
      if (!(x >= m.view.x0 && x <= m.view.x1)) continue;
      const double u = t.forward(s.curves[c].y[i]);
      if (!(u >= m.view.y0 && u <= m.view.y1)) continue;
      const double dx = m.px(x) - px, dy = m.py(u) - py;
      const double d2 = dx * dx + dy * dy;
      if (d2 < best_d2) best_d2 = d2, best = {true, i, c, std::sqrt(d2)};
    }
  return best;
}

TEST(Nearest, FromTheIndexTheScansPoint) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> u(0, 1);
  for (std::size_t n : {1u, 9u, 500u, 20000u})
    for (int xkind = 0; xkind <= 2; ++xkind)
      for (y_scale scale : {y_scale::linear, y_scale::log}) {
        const auto seed = static_cast<uint32_t>(n + xkind);
        // x rising, rising with repeats, or turning back on itself with gaps (a spiral).
        std::vector<double> x = rising_x(n, xkind == 1, seed);
        if (xkind == 2)
          for (std::size_t i = 0; i < n; ++i)
            x[i] = i % 13 == 0 ? nan : std::cos(static_cast<double>(i) * 0.01) * (1 + 1e-4 * i);
        plot_series s = one_curve(x, values(n, 2, seed));
        curve second;
        second.y = values(n, xkind == 1 ? 1 : 3, seed + 1);  // ties with the first curve
        s.curves.push_back(second);
        const axis_transform t{scale, 1};
        const view_box fit = fit_view(s, t);
        for (int q = 0; q < 60; ++q) {
          view_box v = fit;
          if (q % 3 == 1) v = zoom_about(fit, fit.x0 + u(rng) * (fit.x1 - fit.x0), fit.y0, 0.1, 1);
          if (q % 3 == 2) v = zoom_about(fit, fit.x0, fit.y0 + u(rng) * (fit.y1 - fit.y0), 1, 0.05);
          const view_mapping m = mapping_of(v);
          const double px = 10 + 245 * u(rng), py = 5 + 130 * u(rng);
          const nearest_hit want = scan_nearest(s, t, m, px, py);
          const nearest_hit got = find_nearest(s, t, m, px, py);
          ASSERT_EQ(got.found, want.found) << n << " " << xkind << " " << q;
          if (!want.found) continue;
          ASSERT_EQ(got.curve, want.curve) << n << " " << xkind << " " << q;
          ASSERT_EQ(got.point, want.point) << n << " " << xkind << " " << q;
          ASSERT_EQ(got.distance, want.distance);
        }
      }
}

// The index belongs to the vectors it was built from: a series given new ones builds anew.
TEST(Nearest, AnIndexFollowsTheSeriesVectors) {
  plot_series s = one_curve({0, 1, 2, 3}, {0, 1, 0, 1});
  const view_mapping m = mapping_of({-1, 4, -1, 2});
  EXPECT_EQ(find_nearest(s, {}, m, m.px(3), m.py(1)).point, 3u);
  s.x = {3, 2, 1, 0};
  EXPECT_EQ(find_nearest(s, {}, m, m.px(3), m.py(1)).point, 0u);
  plot_series copy = s;
  copy.curves[0].y = {1, 1, 1, 5};
  EXPECT_EQ(find_nearest(copy, {}, m, m.px(3), m.py(1)).point, 0u);
  EXPECT_EQ(find_nearest(copy, {}, m, m.px(0), m.py(1.5)).point, 2u);
}

}  // namespace
}  // namespace aview::plot
