// The geometry of the scroll bars a window draws itself: where the thumb stands for a first
// line, and which first line a dragged thumb stands for.
#include "aview/win32/drawn_scroll_bar.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using aview::scroll_extent;
using aview::scroll_part;

struct bar_case {
  bool vertical;
  int length;
  scroll_extent extent;
};

int start_of(const RECT& r, bool vertical) {
  return vertical ? r.top : r.left;
}
int end_of(const RECT& r, bool vertical) {
  return vertical ? r.bottom : r.right;
}

RECT bar_rect(const bar_case& c) {
  return c.vertical ? RECT{100, 0, 116, c.length} : RECT{0, 50, c.length, 66};
}

TEST(DrawnScrollBar, TheThumbStandsForTheFirstLineAndBack) {
  const bar_case cases[] = {
      {true, 600, {1000, 26, 0}}, {true, 600, {1000, 26, 974}},        {true, 600, {1000, 26, 500}},
      {false, 900, {7, 3, 2}},    {true, 300, {10000000, 40, 123456}}, {true, 600, {27, 26, 1}},
      {false, 120, {50, 10, 40}},
  };
  for (const bar_case& c : cases) {
    const auto layout = aview::lay_out_scroll_bar(bar_rect(c), c.vertical, c.extent);
    const RECT& thumb = layout.thumb;
    ASSERT_FALSE(IsRectEmpty(&thumb)) << c.extent.total;
    // Inside the track, at its ends for the first and the last page.
    EXPECT_GE(start_of(thumb, c.vertical), start_of(layout.track, c.vertical));
    EXPECT_LE(end_of(thumb, c.vertical), end_of(layout.track, c.vertical));
    const int32_t hidden = c.extent.total - c.extent.page;
    if (c.extent.first == 0) {
      EXPECT_EQ(start_of(thumb, c.vertical), start_of(layout.track, c.vertical));
    }
    if (c.extent.first == hidden) {
      EXPECT_EQ(end_of(thumb, c.vertical), end_of(layout.track, c.vertical));
    }
    // Dragged to where it stands, the thumb means the line it stands for, to within the lines
    // one pixel of the track covers.
    const int room = (end_of(layout.track, c.vertical) - start_of(layout.track, c.vertical)) -
                     (end_of(thumb, c.vertical) - start_of(thumb, c.vertical));
    const int32_t per_pixel = hidden / room + 1;
    const int32_t back = aview::first_for_thumb(layout, c.extent, start_of(thumb, c.vertical));
    EXPECT_LE(std::abs(back - c.extent.first), per_pixel)
        << c.extent.total << " " << c.extent.first;
    // Past either end: the first and the last page.
    EXPECT_EQ(aview::first_for_thumb(layout, c.extent, -10000), 0);
    EXPECT_EQ(aview::first_for_thumb(layout, c.extent, 100000), hidden);
  }
}

TEST(DrawnScrollBar, PartsUnderThePointer) {
  const bar_case c{true, 600, {1000, 26, 500}};
  const auto layout = aview::lay_out_scroll_bar(bar_rect(c), c.vertical, c.extent);
  const struct {
    int y;
    scroll_part part;
  } points[] = {
      {2, scroll_part::back_arrow},
      {597, scroll_part::forward_arrow},
      {(layout.thumb.top + layout.thumb.bottom) / 2, scroll_part::thumb},
      {layout.thumb.top - 5, scroll_part::back_page},
      {layout.thumb.bottom + 5, scroll_part::forward_page},
      {700, scroll_part::none},
  };
  for (const auto& p : points)
    EXPECT_EQ(aview::scroll_part_at(layout, POINT{108, p.y}), p.part) << p.y;
  EXPECT_EQ(aview::scroll_part_at(layout, POINT{90, 300}), scroll_part::none) << "beside the bar";
}

// Everything in sight, or a bar too short for a thumb: arrows only.
TEST(DrawnScrollBar, NoThumbWhereNothingIsHiddenOrThereIsNoRoom) {
  for (const bar_case& c : {bar_case{true, 600, {20, 26, 0}}, bar_case{true, 40, {1000, 26, 0}}}) {
    const auto layout = aview::lay_out_scroll_bar(bar_rect(c), c.vertical, c.extent);
    EXPECT_TRUE(IsRectEmpty(&layout.thumb)) << c.length;
    EXPECT_EQ(aview::scroll_part_at(layout, POINT{108, c.length / 2}), scroll_part::none);
  }
}

}  // namespace
