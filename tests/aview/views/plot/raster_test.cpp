// The anti-aliased rasterizer: lines land where they should, joints are not darker than
// segments, nothing is drawn outside the clip box.
#include <gtest/gtest.h>

#include <vector>

#include "aview/views/plot/raster.h"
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

}  // namespace
}  // namespace aview::plot
