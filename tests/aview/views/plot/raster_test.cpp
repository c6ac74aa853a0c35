// The anti-aliased rasterizer: lines land where they should, joints are not darker than
// segments, nothing is drawn outside the clip box.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "aview/views/plot/raster.h"
#include "tests/aview/views/plot/raster_reference.h"
#include "tests/aview/views/plot/test_image.h"

namespace aview::plot {
namespace {

TEST(Raster, HorizontalLineIsSolidInItsRowsAndCleanElsewhere) {
  image im(40, 20);
  rasterizer r;
  const fpoint pts[] = {{5, 10}, {35, 10}};
  const std::size_t counts[] = {2};
  r.stroke(im.c, {0, 0, 40, 20}, pts, counts, 1, 2, 0x000000);
  for (int x = 6; x < 34; ++x) {
    EXPECT_EQ(im.at(x, 9), 0x000000u) << x;
    EXPECT_EQ(im.at(x, 10), 0x000000u) << x;
    EXPECT_EQ(im.at(x, 7), 0xFFFFFFu) << x;
    EXPECT_EQ(im.at(x, 12), 0xFFFFFFu) << x;
  }
  EXPECT_EQ(im.at(2, 10), 0xFFFFFFu);
}

// Coverage is kept per row in blocks of pixels: every block a stroke touched is blended, on
// canvases of any width (past the first word of blocks too), and left clean for the next one.
TEST(Raster, EveryTouchedPixelIsBlendedOnceAtAnyCanvasWidth) {
  for (int w : {1, 3, 15, 17, 63, 64, 65, 130, 4095, 4097, 4200}) {
    image im(w, 9);
    rasterizer r;
    const fpoint first[] = {{-5, 3}, {w + 5.0, 3}}, second[] = {{-5, 6}, {w + 5.0, 6}};
    const std::size_t counts[] = {2};
    r.stroke(im.c, {0, 0, w, 9}, first, counts, 1, 2, 0x0000FF);
    r.stroke(im.c, {0, 0, w, 9}, second, counts, 1, 2, 0x00FF00);
    for (int x = 0; x < w; ++x) {
      ASSERT_EQ(im.at(x, 2), 0x0000FFu) << w << ": " << x;
      ASSERT_EQ(im.at(x, 3), 0x0000FFu) << w << ": " << x;
      ASSERT_EQ(im.at(x, 5), 0x00FF00u) << w << ": " << x;
      ASSERT_EQ(im.at(x, 6), 0x00FF00u) << w << ": " << x;
      ASSERT_EQ(im.at(x, 0), 0xFFFFFFu) << w << ": " << x;
      ASSERT_EQ(im.at(x, 8), 0xFFFFFFu) << w << ": " << x;
    }
  }
}

// A steep stroke along the last columns of a clip box a few pixels narrower than the canvas:
// nothing lands right of the box, however the box's width falls against groups of pixels.
TEST(Raster, SteepStrokesStopAtTheClipBoxsRightEdge) {
  for (int right = 20; right < 28; ++right) {
    image im(32, 30);
    rasterizer r;
    const fpoint pts[] = {{right - 0.5, 2}, {right - 1.0, 28}};
    const std::size_t counts[] = {2};
    r.stroke(im.c, {4, 0, right, 30}, pts, counts, 1, 3, 0xFF0000);
    for (int y = 0; y < 30; ++y)
      for (int x = right; x < 32; ++x) ASSERT_EQ(im.at(x, y), 0xFFFFFFu) << right << ": " << x;
    EXPECT_EQ(im.at(right - 1, 15), 0xFF0000u) << right;
  }
}

TEST(Raster, JointsOfAPolylineAreNotDarker) {
  image one(60, 20), many(60, 20);
  rasterizer r;
  const fpoint line[] = {{5, 10.3}, {55, 10.3}};
  std::vector<fpoint> pieces;
  for (int i = 0; i <= 50; ++i) pieces.push_back({5.0 + i, 10.3});
  const std::size_t one_count[] = {2};
  const std::size_t many_count[] = {pieces.size()};
  r.stroke(one.c, {0, 0, 60, 20}, line, one_count, 1, 1.5, 0x2060C0);
  r.stroke(many.c, {0, 0, 60, 20}, pieces.data(), many_count, 1, 1.5, 0x2060C0);
  EXPECT_EQ(one.px, many.px);
}

TEST(Raster, ClipBoxAndDiagonals) {
  image im(50, 50);
  rasterizer r;
  const fpoint pts[] = {{-100, -100}, {150, 150}};
  const std::size_t counts[] = {2};
  r.stroke(im.c, {10, 10, 40, 40}, pts, counts, 1, 1.5, 0xFF0000);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x) {
      bool in_clip = x >= 10 && x < 40 && y >= 10 && y < 40;
      if (!in_clip || std::abs(x - y) > 3) {
        EXPECT_EQ(im.at(x, y), 0xFFFFFFu) << x << "," << y;
      } else if (x == y) {
        EXPECT_EQ(im.at(x, y), 0xFF0000u) << x;
      }
    }
}

TEST(Raster, DotsAndRings) {
  image im(30, 30);
  rasterizer r;
  const fpoint centre{15.5, 15.5};  // the centre of pixel (15, 15)
  r.dots(im.c, {0, 0, 30, 30}, &centre, 1, 3, 0x00FF00);
  EXPECT_EQ(im.at(15, 15), 0x00FF00u);
  EXPECT_EQ(im.at(15, 20), 0xFFFFFFu);
  r.ring(im.c, {0, 0, 30, 30}, centre, 8, 1.5, 0x0000FF);
  EXPECT_EQ(im.at(15, 15), 0x00FF00u);  // the ring leaves its inside alone
  EXPECT_EQ(im.at(15 + 8, 15), 0x0000FFu);
}

// Ends near the largest doubles, so far apart that clipping them to the box overflows: an
// end at infinity covers no pixel centre, and the steep path's column bounds must not turn
// NaN into rows (found by the plot fuzzer, which had a row far outside the coverage).
TEST(Raster, EndsThatClipToInfinityDrawWhatTheReferenceDraws) {
  const double huge = std::numeric_limits<double>::max();
  const fpoint segments[][2] = {
      {{-6.554924908098211e+245, -huge}, {7.4580380903191196e-103, 0.5}},
      {{3, huge}, {-1e300, -huge}},
      {{huge, 7}, {-huge, 9}},
  };
  for (const auto& ends : segments) {
    for (bool wide : {true, false}) {
      image got(47, 16), want(47, 16);
      rasterizer r;
      r.use_wide(wide);
      reference::reference_rasterizer ref;
      const std::size_t counts[] = {2};
      r.stroke(got.c, {0, 0, 47, 16}, ends, counts, 1, 6.25, 0x102030);
      ref.stroke(want.c, {0, 0, 47, 16}, ends, counts, 1, 6.25, 0x102030);
      EXPECT_EQ(got.px, want.px) << ends[0].x << ", " << ends[0].y << " wide " << wide;
    }
  }
}

// The images of one scene: the rasterizer's with AVX2 (where the machine has it) and with
// SSE2, and the reference's.
struct three_images {
  int w;
  image got, got_narrow, want;
  three_images(int width, int height)
      : w(width), got(width, height), got_narrow(width, height), want(width, height) {}
  // "" while both images are the reference's, else which one differs first and where.
  std::string difference(bool on) const {
    for (std::size_t i = 0; i < want.px.size(); ++i) {
      const char* which = got.px[i] != want.px[i]          ? (on ? "AVX2" : "SSE2")
                          : got_narrow.px[i] != want.px[i] ? "SSE2"
                                                           : nullptr;
      if (which)
        return std::string(which) + " pixel " + std::to_string(i % static_cast<std::size_t>(w)) +
               "," + std::to_string(i / static_cast<std::size_t>(w));
    }
    return {};
  }
};

// The same strokes through the three, kept from scene to scene as a window keeps its own.
struct three_ways {
  rasterizer wide, narrow;
  reference::reference_rasterizer ref;
  bool on = false;  // AVX2 in use
  three_ways() {
    narrow.use_wide(false);
    on = wide.use_wide(true);
  }
  void stroke(three_images& im, const clip_box& clip, const std::vector<fpoint>& points,
              const std::vector<std::size_t>& counts, double width, uint32_t colour) {
    wide.stroke(im.got.c, clip, points.data(), counts.data(), counts.size(), width, colour);
    narrow.stroke(im.got_narrow.c, clip, points.data(), counts.data(), counts.size(), width,
                  colour);
    ref.stroke(im.want.c, clip, points.data(), counts.data(), counts.size(), width, colour);
  }
};

// Random polylines of every kind the plot draws, and worse, stroked by the rasterizer (with
// AVX2 where the machine has it, and with SSE2) and by the reference one into pictures of
// their own: every pixel the same, stroke after stroke on the same rasterizer, so that
// left-over coverage or blocks not blended show too.
TEST(Raster, StrokesArePixelForPixelThoseOfTheReference) {
  std::mt19937_64 random(20261216);
  auto uniform = [&](double lo, double hi) {
    return lo + (hi - lo) * static_cast<double>(random() >> 11) * 0x1p-53;
  };
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<uint64_t>(n)); };
  const double widths[] = {0, 0.25, 0.5, 1, 1.5, 1.6, 2, 2.5, 3, 4, 6};
  three_ways r;
  EXPECT_EQ(r.on, rasterizer::wide_available());
  for (int scene = 0; scene < 400; ++scene) {
    const int w = scene % 40 == 0 ? 4100 + below(200) : 1 + below(300);
    const int h = 1 + below(200);
    three_images im(w, h);
    if (scene % 2) {
      // Over pixels of any colour, top byte too: only the covered ones change.
      for (uint32_t& p : im.want.px) p = static_cast<uint32_t>(random());
      im.got.px = im.got_narrow.px = im.want.px;
    }
    for (int pass = 0; pass < 4; ++pass) {
      // Mostly inside the canvas, sometimes past its edges or inverted.
      clip_box clip{below(w / 3 + 1), below(h / 3 + 1), w - below(w / 3 + 1), h - below(h / 3 + 1)};
      if (below(6) == 0) clip = {-5, -5, w + 5, h + 5};
      if (below(12) == 0) std::swap(clip.left, clip.right);
      const int kind = below(6);
      std::vector<fpoint> points;
      std::vector<std::size_t> counts;
      const int lines = 1 + below(3);
      for (int k = 0; k < lines; ++k) {
        const std::size_t begin = points.size();
        if (kind == 0) {
          // Anywhere near the canvas.
          for (int i = 0, n = 2 + below(12); i < n; ++i)
            points.push_back({uniform(-10, w + 10), uniform(-10, h + 10)});
        } else if (kind == 1) {
          // Thinned dense columns: a few points a column, the columns a pixel apart.
          const double band = uniform(0, h);
          const double mid = uniform(0, h);
          for (int c = below(w + 1) - 3, end = c + 1 + below(60); c < end; ++c)
            for (int i = 0, n = 1 + below(9); i < n; ++i)
              points.push_back({c + uniform(0, 1), mid + uniform(-band, band) / 2});
        } else if (kind == 2) {
          // Upright, level, diagonal and empty segments on quarter pixels and near the clip
          // box's edges.
          auto edge = [&](int lo, int hi) {
            const int e = below(2) ? lo : hi;
            return e + below(9) / 4.0 - 1;
          };
          fpoint p{edge(clip.left, clip.right), edge(clip.top, clip.bottom)};
          points.push_back(p);
          for (int i = 0, n = 1 + below(6); i < n; ++i) {
            const double d = below(40) / 4.0 - 5;
            switch (below(5)) {
              case 0:
                p.y += d;
                break;
              case 1:
                p.x += d;
                break;
              case 2:
                p.x += d, p.y += d;
                break;
              case 3:
                p.x += d, p.y -= d;
                break;
              default:
                break;
            }
            points.push_back(p);
          }
        } else if (kind == 3) {
          // Steep and shallow, just either side of the diagonal.
          fpoint p{uniform(0, w), uniform(0, h)};
          points.push_back(p);
          for (int i = 0, n = 1 + below(6); i < n; ++i) {
            const double d = uniform(-30, 30), e = d * uniform(0.97, 1.03);
            p = below(2) ? fpoint{p.x + d, p.y + e} : fpoint{p.x + e, p.y + d};
            points.push_back(p);
          }
        } else if (kind == 4) {
          // Ends far off the canvas, or not numbers.
          const double far[] = {1e6,
                                -1e6,
                                1e300,
                                -1e300,
                                std::numeric_limits<double>::infinity(),
                                std::numeric_limits<double>::quiet_NaN()};
          for (int i = 0, n = 2 + below(5); i < n; ++i) {
            fpoint p{uniform(-5, w + 5), uniform(-5, h + 5)};
            if (below(3) == 0) p.x = far[below(6)];
            if (below(3) == 0) p.y = far[below(6)];
            points.push_back(p);
          }
        } else {
          // Nearly upright strokes down a whole column, as a zoomed noisy curve gives.
          double x = uniform(-3, w + 3);
          for (int i = 0, n = 2 + below(20); i < n; ++i) {
            points.push_back({x, uniform(-20, h + 20)});
            x += uniform(-0.6, 0.6);
          }
        }
        counts.push_back(points.size() - begin);
      }
      const double width = below(3) ? widths[below(11)] : uniform(0, 6);
      const auto colour = static_cast<uint32_t>(random() & 0xFFFFFF);
      r.stroke(im, clip, points, counts, width, colour);
      ASSERT_EQ(im.difference(r.on), "")
          << "scene " << scene << " pass " << pass << " kind " << kind << " width " << width;
    }
  }
}

// Steep strokes of a dense stroke are measured column by column into cells of their own, and
// a column's rows that hold as much as a segment can give there already are not measured
// again; other strokes' go straight into the rows' cells. Pictures where that happens most,
// each held to the reference pixel for pixel, with AVX2 and with SSE2, on one rasterizer kept
// from picture to picture (cells left over would show).
TEST(Raster, SteepColumnsAreThoseOfTheReference) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  std::mt19937_64 random(1612);
  auto uniform = [&](double lo, double hi) {
    return lo + (hi - lo) * static_cast<double>(random() >> 11) * 0x1p-53;
  };
  using line = std::vector<fpoint>;
  // Thinned noisy columns as a zoomed dense curve gives: a few points on each column's
  // border (x within `wobble` of a whole number), spanning `span` rows about `mid`.
  auto dense = [&](int from, int to, double mid, double span, double wobble) {
    line l;
    for (int c = from; c < to; ++c)
      for (int i = 0, n = 2 + static_cast<int>(random() % 6); i < n; ++i)
        l.push_back({c + uniform(-wobble, wobble), mid + uniform(-span, span) / 2});
    return l;
  };
  struct scene {
    const char* name;
    int w, h;
    clip_box clip;
    std::vector<line> lines;
  };
  const std::vector<scene> scenes = {
      {"dense columns", 200, 120, {3, 4, 197, 116}, {dense(0, 200, 60, 70, 0.02)}},
      {"dense columns on half pixels", 200, 120, {3, 4, 197, 116}, {dense(0, 200, 60, 90, 0.5)}},
      {"dense columns past the top and bottom",
       150,
       80,
       {2, 10, 148, 70},
       {dense(-3, 153, 40, 140, 0.01)}},
      {"span down to the canvas's last row", 61, 77, {0, 0, 61, 77}, {dense(0, 61, 60, 60, 0.03)}},
      {"upright on borders and centres, overlapping",
       90,
       100,
       {0, 0, 90, 100},
       {{{10, 5}, {10, 95}, {10, 40}, {10, 60}, {10, 20}},
        {{11, 95}, {11, 5}},
        {{20.5, 10}, {20.5, 90}, {20.5, 30}},
        {{21.5, 90}, {21.5, 10}},
        {{40, 10}, {40, 90}},
        {{40.25, 20}, {40, 80}},
        {{39.75, 30}, {40, 70}},
        {{60, -50}, {60, 150}, {60.001, -50}}}},
      {"NaN gaps in dense columns",
       120,
       90,
       {0, 0, 120, 90},
       {{{10, 10},
         {10, 80},
         {nan, 40},
         {11, 20},
         {11, 70},
         {12, nan},
         {12, 15},
         {12, 75},
         {13, 10}},
        dense(20, 60, 45, 60, 0.02),
        {{61, nan}, {61, 10}, {61, 80}, {nan, nan}, {62, 80}, {62, 10}}}},
      {"several curves over each other",
       160,
       100,
       {5, 5, 155, 95},
       {dense(0, 160, 50, 60, 0.02), dense(0, 160, 50, 60, 0.02), dense(0, 160, 55, 40, 0.3),
        dense(10, 150, 45, 80, 0.001)}},
  };
  const double widths[] = {0, 0.5, 1, 1.5, 1.6, 2, 2.5, 3, 6};
  for (bool use_wide : {true, false}) {
    rasterizer r;
    r.use_wide(use_wide);
    for (const scene& sc : scenes)
      for (double width : widths) {
        image got(sc.w, sc.h), want(sc.w, sc.h);
        reference::reference_rasterizer ref;
        std::vector<fpoint> points;
        std::vector<std::size_t> counts;
        for (const line& l : sc.lines) {
          points.insert(points.end(), l.begin(), l.end());
          counts.push_back(l.size());
        }
        // All the lines in one stroke, then again with a long line of points far off the
        // canvas, so that the stroke counts as a dense one whatever the lines hold; then each
        // line (with those points) stroked over them in a colour of its own, as a comparison
        // draws its curves.
        r.stroke(got.c, sc.clip, points.data(), counts.data(), counts.size(), width, 0x204060);
        ref.stroke(want.c, sc.clip, points.data(), counts.data(), counts.size(), width, 0x204060);
        const std::size_t far = 4 * static_cast<std::size_t>(sc.w);
        points.insert(points.end(), far, fpoint{-1e4, -1e4});
        counts.push_back(far);
        r.stroke(got.c, sc.clip, points.data(), counts.data(), counts.size(), width, 0x602040);
        ref.stroke(want.c, sc.clip, points.data(), counts.data(), counts.size(), width, 0x602040);
        for (std::size_t k = 0; k < sc.lines.size(); ++k) {
          line l = sc.lines[k];
          const std::size_t n[] = {l.size(), far};
          l.insert(l.end(), far, fpoint{-1e4, -1e4});
          const auto colour = 0x10A030u + static_cast<uint32_t>(k) * 0x301010u;
          r.stroke(got.c, sc.clip, l.data(), n, 2, width * 0.75, colour);
          ref.stroke(want.c, sc.clip, l.data(), n, 2, width * 0.75, colour);
        }
        for (std::size_t i = 0; i < got.px.size(); ++i)
          ASSERT_EQ(got.px[i], want.px[i])
              << sc.name << ", width " << width << (use_wide ? ", wide" : ", SSE2") << ", pixel "
              << i % static_cast<std::size_t>(sc.w) << "," << i / static_cast<std::size_t>(sc.w);
      }
  }
}

// Tall steep segments are raised by bounds where their distance to a column's centres stays
// within one level: whole runs of rows to one value, or passed over where the cells hold as
// much. Segments placed so that a column's distance lies a hair either side of the boundary
// of two levels, upright or leaning by slopes around the one where runs give way to measures,
// on and beside the centres (thin pens cover a centre on their line fully), long and short,
// past the canvas's edges; in dense strokes (columns apart, drawn upright ones first) and in
// sparse ones (straight into the rows), each held to the reference with AVX2 and with SSE2.
// Then segments that pass a column's centre at such a distance at a row halfway down, where
// the rows about it lie inside the segment and are raised to levels of their own: the rows
// nearest the boundary must be measured. Last, segments nearly upright that lean by a level
// every `k` rows exactly, so that every boundary down the column falls that hair from a row
// centre: a stretch of one level that takes a row too many, or leaves one out, shows.
TEST(Raster, TallColumnsAreThoseOfTheReference) {
  std::mt19937_64 random(20261217);
  auto uniform = [&](double lo, double hi) {
    return lo + (hi - lo) * static_cast<double>(random() >> 11) * 0x1p-53;
  };
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<uint64_t>(n)); };
  const double widths[] = {0.25, 0.5, 1, 1.5, 1.6, 2, 3};
  // Across a whole column: the run of one level lasts about 1 / (255 slope) rows.
  const double slopes[] = {0, 1e-9, 1e-6, 1.0 / 5000, 1.0 / 4080, 1.0 / 3000, 1e-3, 1.0 / 64, 0.3};
  const double hairs[] = {0, 1e-15, -1e-15, 1e-12, -1e-12, 1e-9, -1e-9, 1e-6, -1e-6, 3e-4};
  three_ways r;
  // The slope whose distance to a column's centre changes by 1/255 every k rows.
  const double steps[] = {16, 17, 20, 24, 31, 32, 33, 47, 64, 100};
  auto step_slope = [](double k) { return 1 / std::sqrt(255 * k * 255 * k - 1); };
  for (int scene = 0; scene < 360; ++scene) {
    const bool pivoted = scene >= 120, stepped = scene >= 240;
    const int w = 20 + below(120), h = 40 + below(300);
    three_images im(w, h);
    const clip_box clip = below(3) ? clip_box{0, 0, w, h} : clip_box{3, 5, w - 2, h - 7};
    const double width = widths[below(7)], half = width / 2;
    // A distance of a pixel centre to the line at which the level changes, nudged by a hair.
    auto boundary = [&] {
      const int level = 1 + below(255);
      return half + 0.5 - (level - 0.5) / 255 + hairs[below(10)];
    };
    const bool dense = below(3) != 0;
    std::vector<fpoint> points;
    std::vector<std::size_t> counts;
    for (int line = 0, lines = 1 + below(3); line < lines; ++line) {
      const std::size_t begin = points.size();
      const int from = below(w / 2), to = from + 1 + below(w - from);
      for (int c = from; c < to; ++c)
        for (int k = 0, n = dense ? 2 + below(6) : 1; k < n; ++k) {
          double x = c + 0.5;
          // Pivoted: placed below, once the lean is known.
          switch (pivoted ? 4 : below(4)) {
            case 4:
              break;
            case 0:
              x += below(2) ? boundary() : -boundary();
              break;
            case 1:
              x += uniform(-0.5, 0.5);
              break;
            case 2:
              x += hairs[below(10)];
              break;
            default:
              x = c + hairs[below(10)];
              break;
          }
          // Top to bottom and past them, or a stretch of the height; leaning by a slope either
          // way, which the next point continues from.
          const double y0 = below(4) ? uniform(-20, h / 3.0) : uniform(0, h);
          const double y1 = below(4) ? uniform(2 * h / 3.0, h + 20) : uniform(0, h);
          const double lean =
              (stepped ? step_slope(steps[below(10)]) : slopes[below(9)]) * (below(2) ? 1 : -1);
          const bool down = below(2) != 0;
          if (pivoted) {
            const double row = std::floor((y0 + y1) / 2) + 0.5;
            x += (below(2) ? 1 : -1) * boundary() * std::sqrt(1 + lean * lean) - lean * (row - y0);
          }
          points.push_back({x, down ? y0 : y1});
          points.push_back({x + lean * (y1 - y0), down ? y1 : y0});
        }
      counts.push_back(points.size() - begin);
    }
    const auto colour = static_cast<uint32_t>(random() & 0xFFFFFF);
    r.stroke(im, clip, points, counts, width, colour);
    ASSERT_EQ(im.difference(r.on), "") << "scene " << scene << (dense ? " dense" : " sparse")
                                       << (stepped   ? " stepped"
                                           : pivoted ? " pivoted"
                                                     : "")
                                       << " width " << width;
  }
}

}  // namespace
}  // namespace aview::plot
