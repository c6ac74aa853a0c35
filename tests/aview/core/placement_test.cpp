// Where viewer windows go: remembered places back onto a monitor, new windows beside the
// active one and never over it while there is room.
#include "aview/core/placement.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace aview {
// Prints a screen_rect as {left, top, right, bottom}, so failed comparisons show the rectangles.
std::ostream& operator<<(std::ostream& out, const screen_rect& r) {
  return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
}  // namespace aview

namespace {

using aview::screen_rect;

// Edges are half-open: rectangles that only share an edge, such as {0, 0, 380, 300} and {380, 0,
// 1280, 600}, do not overlap.
bool overlaps(const screen_rect& a, const screen_rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// True when inner lies wholly inside outer; shared edges count as inside.
bool contains(const screen_rect& outer, const screen_rect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Places on or across monitors stay as they are. Others keep their size and move to the nearest
// area. "far right" ends flush with the second monitor's right edge at 3200 - 900 = 2300, and "far
// left" ends flush with the first's bottom at 760 - 600 = 160.
TEST(Placement, PlacesOffEveryMonitorComeBackOntoTheNearest) {
  // Two monitors side by side, the left one with a task bar at the bottom.
  const std::vector<screen_rect> areas{{0, 0, 1280, 760}, {1280, 0, 3200, 1080}};
  const struct {
    const char* what;
    screen_rect place, want;
  } cases[] = {
      {"on the first", {100, 100, 1000, 700}, {100, 100, 1000, 700}},
      {"across both", {1000, 100, 1900, 700}, {1000, 100, 1900, 700}},
      {"mostly below but title reachable", {100, 700, 1000, 1300}, {100, 700, 1000, 1300}},
      {"far right", {5000, 100, 5900, 700}, {2300, 100, 3200, 700}},
      {"far left", {-3000, 200, -2100, 800}, {0, 160, 900, 760}},
      {"above", {100, -700, 1000, -100}, {100, 0, 1000, 600}},
      {"title above the top edge", {100, -590, 1000, 10}, {100, 0, 1000, 600}},
      {"below the second", {2000, 1500, 2900, 2100}, {2000, 480, 2900, 1080}},
      {"too big for the nearest", {-5000, 0, -1000, 3000}, {0, 0, 1280, 760}},
      {"only a sliver on the first", {-890, 100, 10, 700}, {0, 100, 900, 700}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(aview::onto_nearest(c.place, areas), c.want);
  }
  // With no areas, the place comes back unchanged.
  EXPECT_EQ(aview::onto_nearest({5000, 0, 5100, 100}, {}), (screen_rect{5000, 0, 5100, 100}));
}

// A remembered size from a damaged or hand-edited file, or from a larger screen: a usable
// window on the screen there is.
TEST(Placement, RememberedSizesAreClampedToAUsableWindowOnTheWorkArea) {
  const std::vector<screen_rect> one{{0, 0, 1600, 1170}};
  const std::vector<screen_rect> two{{0, 0, 1280, 760}, {1280, 0, 3200, 1080}};
  const struct {
    const char* what;
    const std::vector<screen_rect>& areas;
    screen_rect place, want;
  } cases[] = {
      {"a pixel", one, {0, 0, 1, 1}, {0, 0, 400, 300}},
      {"a pixel near the far corner", one, {1599, 1169, 1600, 1170}, {1200, 870, 1600, 1170}},
      {"huge", one, {5, 5, 1000000, 1000000}, {0, 0, 1600, 1170}},
      {"too wide only", one, {100, 200, 4000, 700}, {0, 200, 1600, 700}},
      {"too tall only", one, {100, 200, 900, 3000}, {100, 0, 900, 1170}},
      {"usable and partly off the edge", one, {1400, 100, 2200, 700}, {1400, 100, 2200, 700}},
      {"usable", one, {100, 100, 1000, 700}, {100, 100, 1000, 700}},
      {"narrow but tall enough", one, {100, 100, 150, 700}, {100, 100, 500, 700}},
      {"the second monitor's size on it", two, {1300, 10, 3200, 1080}, {1300, 10, 3200, 1080}},
      {"larger than the second", two, {1300, 10, 5000, 1500}, {1280, 0, 3200, 1080}},
      {"the second's size on the first", two, {0, 0, 1920, 1080}, {0, 0, 1280, 760}},
      {"huge and off every monitor", two, {-9000, -9000, -10, -10}, {0, 0, 1280, 760}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A size below 400×300 grows from its top-left corner; "a pixel" becomes {0, 0, 400, 300}. If
    // that passes the area's edge, the window is pushed back: near the far corner it starts at
    // 1600 - 400 = 1200 and 1170 - 300 = 870. A size larger than the area shrinks to it.
    EXPECT_EQ(aview::usable_place(c.place, c.areas, 400, 300), c.want);
  }
  // With no areas, only the minimum size is applied: {5, 5, 6, 6} becomes {5, 5, 405, 305}.
  EXPECT_EQ(aview::usable_place({5, 5, 6, 6}, {}, 400, 300), (screen_rect{5, 5, 405, 305}));
}

// The new window goes to the right of the active one when it fits, otherwise below, to its left or
// above. It may shrink toward the minimum: right of 700 leaves 580 pixels, so the width is 580.
// When the active window fills the area, the new one is cascaded 32 pixels from the area's corner.
TEST(Placement, ANewViewerGoesBesideTheActiveWindow) {
  const screen_rect area{0, 0, 1280, 770};
  constexpr int width = 900, height = 600, min_width = 400, min_height = 300, cascade = 32;
  const struct {
    const char* what;
    screen_rect active, want;
  } cases[] = {
      {"dialog at (0, 0): to its right", {0, 0, 380, 300}, {380, 0, 1280, 600}},
      {"narrow room on the right: shrunk", {0, 100, 700, 400}, {700, 100, 1280, 700}},
      {"at the right edge: below", {900, 0, 1280, 300}, {380, 300, 1280, 770}},
      {"bottom right: to its left", {900, 500, 1280, 770}, {0, 170, 900, 770}},
      {"wide at the bottom: above", {0, 500, 1280, 770}, {0, 0, 900, 500}},
      {"low on the screen: the top stays inside", {0, 600, 380, 700}, {380, 170, 1280, 770}},
      {"covering the work area: cascaded", {0, 0, 1280, 770}, {32, 32, 932, 632}},
      {"beyond the area: clipped first", {-100, -100, 300, 200}, {300, 0, 1200, 600}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const screen_rect got =
        aview::beside(c.active, width, height, area, min_width, min_height, cascade);
    EXPECT_EQ(got, c.want);
    EXPECT_TRUE(contains(area, got)) << got;
    // Non-overlap is required only when the active window leaves room in at least one direction.
    if (c.active.width() < area.width() || c.active.height() < area.height()) {
      EXPECT_FALSE(overlaps(got, c.active)) << got;
    }
  }
}

TEST(Placement, AViewerLargerThanTheWorkAreaShrinksIntoIt) {
  const screen_rect area{0, 0, 800, 600};
  // A 2000×2000 request in an 800×600 area must shrink to fit inside it and still avoid the
  // 100×100 window.
  const screen_rect got = aview::beside({0, 0, 100, 100}, 2000, 2000, area, 400, 300, 32);
  EXPECT_TRUE(contains(area, got)) << got;
  EXPECT_FALSE(overlaps(got, {0, 0, 100, 100})) << got;
}

}  // namespace
