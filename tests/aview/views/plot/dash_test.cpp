// Dashed lines cut into polylines of their own, and the canvas renderer drawing them: dashes
// of the pattern's length along each polyline, turning its corners, with the gaps left bare.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "aview/views/plot/canvas_renderer.h"
#include "aview/views/plot/dash.h"

namespace aview::plot {
namespace {

// Sums the straight distances between consecutive points, so fewer than two points give 0 and
// {0,0},{3,0},{3,3} gives 6.
double length_of(const fpoint* p, std::size_t n) {
  double s = 0;
  for (std::size_t i = 1; i < n; ++i) s += std::hypot(p[i].x - p[i - 1].x, p[i].y - p[i - 1].y);
  return s;
}

// Each case splits its points into polylines by counts, and lengths lists the expected dash
// lengths in order. For the straight line of 20 with {4, 2}, the dashes cover 0–4, 6–10, 12–16 and
// 18–20, giving 4, 4, 4, 2. At the corner, which is 6 long with {4, 1}, the first dash runs 3
// along x and 1 up, then a gap, then a last dash of 1.
TEST(Dashes, CutAlongEachPolylineFromItsStart) {
  const struct {
    const char* what;
    std::vector<fpoint> points;
    std::vector<std::size_t> counts;
    dash_pattern dash;
    std::vector<double> lengths;  // of the dashes, in order
  } cases[] = {
      {"a straight line", {{0, 0}, {20, 0}}, {2}, {4, 2}, {4, 4, 4, 2}},
      {"a dash turns a corner", {{0, 0}, {3, 0}, {3, 3}}, {3}, {4, 1}, {4, 1}},
      {"each polyline starts anew", {{0, 0}, {5, 0}, {0, 9}, {5, 9}}, {2, 2}, {3, 3}, {3, 3}},
      {"solid: as it is", {{0, 0}, {7, 0}, {7, 7}}, {3}, {}, {14}},
      {"a space to the end", {{0, 0}, {5, 0}}, {2}, {2, 10}, {2}},
      {"finer than a pixel: solid", {{0, 0}, {10, 0}}, {2}, {0.25, 0.25}, {10}},
      {"not a number: solid", {{0, 0}, {10, 0}}, {2}, {NAN, 2}, {10}},
  };
  for (const auto& c : cases) {
    polylines out;
    dash_polylines(c.points.data(), c.counts.data(), c.counts.size(), c.dash, out);
    ASSERT_EQ(out.counts.size(), c.lengths.size()) << c.what;
    std::size_t at = 0;
    for (std::size_t i = 0; i < out.counts.size(); ++i) {
      // A dash of fewer than two points would draw nothing, so none may be emitted.
      EXPECT_GE(out.counts[i], 2u) << c.what;
      EXPECT_NEAR(length_of(out.points.data() + at, out.counts[i]), c.lengths[i], 1e-12)
          << c.what << ", dash " << i;
      at += out.counts[i];
    }
    // The counts must use up every output point, leaving none unclaimed.
    EXPECT_EQ(at, out.points.size()) << c.what;
  }
}

// The line starts at x = 2 with the pattern {8, 8}: a dash over 2–10, a gap over 10–18 and a dash
// over 18–26, hence the probes at 6, 14 and 22 on row 10.
TEST(Dashes, TheCanvasLeavesTheGapsBare) {
  std::vector<uint32_t> pixels(100 * 20, 0xFFFFFF);
  canvas cv{pixels.data(), 100, 20, 100};
  rasterizer raster;
  canvas_renderer r(cv, raster);
  const fpoint line[] = {{2, 10.5}, {98, 10.5}};
  const std::size_t n[] = {2};
  r.polyline(line, n, 1, {0x000000, 2, {8, 8}});
  auto drawn = [&](int x) { return pixels[10 * 100 + x] != 0xFFFFFF; };
  EXPECT_TRUE(drawn(6)) << "inside the first dash";
  EXPECT_FALSE(drawn(14)) << "in the first gap";
  EXPECT_TRUE(drawn(22)) << "inside the second dash";
  // Clipped: nothing left of the clip.
  std::fill(pixels.begin(), pixels.end(), 0xFFFFFF);
  r.clip({50, 0, 100, 20});
  r.polyline(line, n, 1, {0x000000, 2, {}});
  EXPECT_FALSE(drawn(40));
  EXPECT_TRUE(drawn(60));
}

}  // namespace
}  // namespace aview::plot
