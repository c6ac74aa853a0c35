// A scroll bar that a window draws in its own client area: its parts' places, its picture
// and the line a dragged thumb stands for. The system's scroll bars cost several
// milliseconds a paint under Wine (their arrows are glyphs of a font looked up each time),
// and a scrolled window redraws them at every step.
#pragma once

#include <windows.h>

#include <cstdint>

namespace aview {

// What the bar scrolls: `total` lines (or fields), `page` of them in sight from `first`.
struct scroll_extent {
  int32_t total = 0;
  int32_t page = 0;
  int32_t first = 0;
};

enum class scroll_part { none, back_arrow, back_page, thumb, forward_page, forward_arrow };

struct scroll_bar_layout {
  bool vertical = true;
  RECT bar{}, back_arrow{}, forward_arrow{}, track{}, thumb{};  // thumb empty: none
};

scroll_bar_layout lay_out_scroll_bar(const RECT& bar, bool vertical, const scroll_extent& extent);
scroll_part scroll_part_at(const scroll_bar_layout& layout, POINT at);
// `pressed` is drawn pushed in.
void paint_scroll_bar(HDC dc, const scroll_bar_layout& layout, scroll_part pressed);
// The first line in sight when the thumb's leading edge is at `edge` (pixels along the bar).
int32_t first_for_thumb(const scroll_bar_layout& layout, const scroll_extent& extent, int edge);

}  // namespace aview
