// The grid, the zero lines, the frame and the rasterizer at view boxes and positions near the
// ends of the doubles: every write stays inside the canvas (guard pages on both sides), and
// what is in view still lands where it belongs.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

#include "aview/views/plot/canvas_renderer.h"
#include "aview/views/plot/grid.h"
#include "guarded_canvas.h"

namespace aview::plot {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr int width = 640, height = 400;  // a whole number of pages

// The plot area inside the canvas, as the painter lays it out.
view_mapping mapping(view_box v) {
  return {v, {60, 30, 620, 370}};
}

std::vector<tick> hostile_ticks() {
  std::vector<tick> t;
  for (double at :
       {0.0, 1.0, -1.0, 3e305, -3e305, 1e308, -1e308, DBL_MAX, -DBL_MAX, nan, inf, -inf, 5e-324})
    t.push_back({at, "x", true}), t.push_back({at, "", false});
  return t;
}

TEST(Painter, GridAndFrameStayInsideTheCanvasNearOverflow) {
  const view_box boxes[] = {
      {-3e305, 3e305, -3e305, 3e305},          // where the zero line used to overflow
      {-1e308, 1e308, -1e308, 1e308},          // spans beyond the largest double
      {-DBL_MAX, DBL_MAX, -DBL_MAX, DBL_MAX},  // the most zoomed-out view
      {-DBL_MAX, 1, -1, DBL_MAX},              // zero far from the middle
      {1e308, DBL_MAX, -DBL_MAX, -1e308},      // zero out of view
      {-1e-300, 1e-300, -5e-324 * 1e10, 5e-324 * 1e10},
  };
  for (const auto& v : boxes) {
    guarded_canvas g(width, height);
    ASSERT_TRUE(g.ok());
    const view_mapping m = mapping(v);
    std::vector<tick> xt = make_ticks(axis_transform{}, v.x0, v.x1, 6);
    std::vector<tick> yt = make_ticks(axis_transform{}, v.y0, v.y1, 6);
    for (const auto& t : hostile_ticks()) xt.push_back(t), yt.push_back(t);
    rasterizer raster;
    canvas_renderer r(g.c, raster);
    draw_grid(r, m, xt, yt);
    draw_frame_and_ticks(r, m, xt, yt, 5, 3);
    // Nothing outside the plot area and its tick marks.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const bool near_area = x >= 50 && x <= 620 && y >= 30 && y <= 376;
        if (!near_area) {
          ASSERT_EQ(g.at(x, y), 0xFFFFFFu) << x << ", " << y << " for " << v.x0;
        }
      }
    // The frame is there.
    EXPECT_EQ(g.at(60, 200), frame_colour);
    EXPECT_EQ(g.at(620, 200), frame_colour);
    EXPECT_EQ(g.at(300, 30), frame_colour);
    EXPECT_EQ(g.at(300, 370), frame_colour);
  }
}

TEST(Painter, ZeroLinesSitWhereZeroIsEvenWhenTheSpanOverflows) {
  for (double e : {1.0, 3e305, 1e308, DBL_MAX}) {
    guarded_canvas g(width, height);
    ASSERT_TRUE(g.ok());
    const view_mapping m = mapping({-e, e, -e, e});
    rasterizer raster;
    canvas_renderer r(g.c, raster);
    draw_grid(r, m, {}, {});
    // The middle of the area: x = 340, y = 200.
    EXPECT_EQ(g.at(340, 100), zero_line) << e;
    EXPECT_EQ(g.at(200, 200), zero_line) << e;
    EXPECT_EQ(g.count(zero_line), (620 - 61) + (370 - 31) - 1) << e;
  }
}

TEST(Painter, PixelPositionsPastTheIntRangeLandOffTheCanvas) {
  const struct {
    double p;
    bool off;
  } cases[] = {{0.4, false},     {-0.6, false}, {1e9, true},  {-1e9, true}, {3e305, true},
               {-DBL_MAX, true}, {inf, true},   {-inf, true}, {nan, true}};
  for (const auto& c : cases) {
    int v = to_pixel(c.p);
    if (c.off) {
      EXPECT_TRUE(v < -100000 || v > 100000) << c.p;
    } else {
      EXPECT_EQ(v, static_cast<int>(std::lround(c.p))) << c.p;
    }
  }
  guarded_canvas g(width, height);
  ASSERT_TRUE(g.ok());
  // Reversed, empty and huge rectangles write nothing outside; the huge one covers all.
  fill(g.c, 10, 10, -2147483647, 20, 0);
  fill(g.c, 10, 10, 20, -2147483647, 0);
  blend_fill(g.c, 2147483647, 0, -2147483647, 10, 0, 128);
  EXPECT_EQ(g.count(0xFFFFFF), width * height);
  fill(g.c, -2147483647, -2147483647, 2147483647, 2147483647, 0x123456);
  EXPECT_EQ(g.count(0x123456), width * height);
}

TEST(Raster, ShapesFarOffTheCanvasOrNotFiniteStayInside) {
  guarded_canvas g(width, height);
  ASSERT_TRUE(g.ok());
  rasterizer r;
  const clip_box all{0, 0, width, height};
  const double distant[] = {0, 200, -1e300, 1e300, -DBL_MAX, DBL_MAX, 3e9, -3e9, nan, inf, -inf};
  std::vector<fpoint> pts;
  for (double a : distant)
    for (double b : distant) pts.push_back({a, b});
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    const std::size_t two[] = {2};
    r.stroke(g.c, all, &pts[i], two, 1, 1.5, 0x000000);
  }
  r.dots(g.c, all, pts.data(), pts.size(), 2.5, 0x000000);
  for (const auto& p : pts) r.ring(g.c, all, p, 5.5, 1.3, 0x000000);
  // Hostile sizes and a clip box larger than the canvas.
  const fpoint centre[] = {{320, 200}, {330, 210}};
  const std::size_t two[] = {2};
  const clip_box wide{-2147483647, -2147483647, 2147483647, 2147483647};
  for (double size : {nan, inf, -1.0, 1e300}) {
    r.stroke(g.c, wide, centre, two, 1, size, 0x000000);
    r.dots(g.c, wide, centre, 2, size, 0x000000);
    r.ring(g.c, wide, centre[0], size, size, 0x000000);
  }
  SUCCEED() << "no write outside the canvas";
}

TEST(Raster, ALineFromFarAwayIsDrawnWhereItCrossesTheCanvas) {
  const struct {
    fpoint a, b;
    int x, y;  // a pixel it must cover
  } cases[] = {
      {{-1e300, 100.5}, {1e300, 100.5}, 320, 100},  // horizontal through the canvas
      {{200.5, -3e9}, {200.5, 3e9}, 200, 300},      // vertical, past the int range
      {{-DBL_MAX / 4, 50.5}, {600.5, 50.5}, 10, 50},
  };
  for (const auto& c : cases) {
    guarded_canvas g(width, height);
    ASSERT_TRUE(g.ok());
    rasterizer r;
    const fpoint pts[] = {c.a, c.b};
    const std::size_t two[] = {2};
    r.stroke(g.c, {0, 0, width, height}, pts, two, 1, 2, 0x000000);
    EXPECT_EQ(g.at(c.x, c.y), 0x000000u) << c.x << ", " << c.y;
  }
}

}  // namespace
}  // namespace aview::plot
