/*
 * Lays out, hit-tests and paints a scroll bar that the window draws itself, all from a
 * scroll_bar_layout that lay_out_scroll_bar builds from the bar's rect and a scroll_extent. The
 * helpers read one coordinate along the bar and build rects across it, so each function serves
 * both orientations. A caller lays the bar out, then passes that layout to scroll_part_at for
 * clicks, to paint_scroll_bar for drawing and to first_for_thumb while the thumb is dragged. The
 * thumb rect reflects the extent it was laid out with, so it goes stale when the extent changes.
 */
#include "aview/win32/drawn_scroll_bar.h"

#include <algorithm>

#include "aview/win32/handles.h"

namespace aview {

namespace {

// Along the bar and across it, whichever way it lies.
int along_start(const scroll_bar_layout& l, const RECT& r) {
  return l.vertical ? r.top : r.left;
}
int along_end(const scroll_bar_layout& l, const RECT& r) {
  return l.vertical ? r.bottom : r.right;
}

RECT span(const scroll_bar_layout& l, int start, int end) {
  return l.vertical ? RECT{l.bar.left, start, l.bar.right, end}
                    : RECT{start, l.bar.top, end, l.bar.bottom};
}

// A raised button face, as the classic bars have.
void draw_face(HDC dc, RECT r, bool pressed) {
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  if (pressed)
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
  else
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
}

// A small filled triangle pointing back (up or left) or forward (down or right).
void draw_arrow(HDC dc, const scroll_bar_layout& l, const RECT& r, bool back, bool pressed) {
  // The triangle's half-width is a quarter of the button's shorter side, at least 2; e.g. a 16x16
  // button gives 4. A pressed button shifts it one pixel down and right.
  const int size = std::max(2, static_cast<int>(std::min(r.right - r.left, r.bottom - r.top)) / 4);
  const int shift = pressed ? 1 : 0;
  const int cx = (r.left + r.right) / 2 + shift, cy = (r.top + r.bottom) / 2 + shift;
  // The tip and base are offsets from the centre along the bar, on opposite sides, so the point
  // faces back or forward.
  const int tip = back ? -size / 2 - 1 : size / 2 + 1;
  const int base = back ? size / 2 : -size / 2;
  POINT points[3];
  if (l.vertical) {
    points[0] = {cx, cy + tip};
    points[1] = {cx - size, cy + base};
    points[2] = {cx + size, cy + base};
  } else {
    points[0] = {cx + tip, cy};
    points[1] = {cx + base, cy - size};
    points[2] = {cx + base, cy + size};
  }
  selection brush(dc, GetSysColorBrush(COLOR_BTNTEXT));
  selection pen(dc, GetStockObject(NULL_PEN));
  Polygon(dc, points, 3);
}

}  // namespace

scroll_bar_layout lay_out_scroll_bar(const RECT& bar, bool vertical, const scroll_extent& extent) {
  scroll_bar_layout l;
  l.vertical = vertical;
  l.bar = bar;
  const int start = along_start(l, bar), end = along_end(l, bar);
  const int length = end - start;
  const int across = vertical ? bar.right - bar.left : bar.bottom - bar.top;
  // Arrows are square, as long as the bar is wide, but never more than half its length; e.g.
  // length 20 and width 17 give arrows of 10 and an empty track.
  const int arrow = std::min(across, length / 2);
  l.back_arrow = span(l, start, start + arrow);
  l.forward_arrow = span(l, end - arrow, end);
  l.track = span(l, start + arrow, end - arrow);
  const int track = length - 2 * arrow;
  const int32_t hidden = extent.total - extent.page;
  const int least = std::max(across, 8);  // a thumb no shorter than the bar is wide
  // No thumb when everything fits or the track is shorter than the minimum thumb; the empty thumb
  // rect is how the other functions tell there is none.
  if (hidden <= 0 || extent.total <= 0 || track < least) return l;  // no thumb
  // Length proportional to page/total, e.g. track 200, page 50, total 1000 gives 10, then raised
  // to least; the 64-bit product cannot overflow.
  const int thumb = std::max<int>(
      least, static_cast<int>(static_cast<int64_t>(track) * extent.page / extent.total));
  const int32_t first = std::clamp<int32_t>(extent.first, 0, hidden);
  // first is clamped into 0..hidden and mapped linearly onto the free track; e.g. track 200, thumb
  // 17, hidden 950, first 475 gives offset 91.
  const int offset = static_cast<int>(static_cast<int64_t>(track - thumb) * first / hidden);
  l.thumb = span(l, start + arrow + offset, start + arrow + offset + thumb);
  return l;
}

scroll_part scroll_part_at(const scroll_bar_layout& l, POINT at) {
  if (!PtInRect(&l.bar, at)) return scroll_part::none;
  if (PtInRect(&l.back_arrow, at)) return scroll_part::back_arrow;
  if (PtInRect(&l.forward_arrow, at)) return scroll_part::forward_arrow;
  // Without a thumb the track does not page, so a click there hits nothing.
  if (IsRectEmpty(&l.thumb)) return scroll_part::none;
  if (PtInRect(&l.thumb, at)) return scroll_part::thumb;
  const int position = l.vertical ? at.y : at.x;
  // Inside the bar and not on an arrow or the thumb, the point lies on the track before or after
  // the thumb.
  return position < along_start(l, l.thumb) ? scroll_part::back_page : scroll_part::forward_page;
}

void paint_scroll_bar(HDC dc, const scroll_bar_layout& l, scroll_part pressed) {
  FillRect(dc, &l.track, GetSysColorBrush(COLOR_3DLIGHT));
  // A held page region is shaded from the track's end to the thumb's near edge.
  if (pressed == scroll_part::back_page || pressed == scroll_part::forward_page) {
    const RECT& t = l.thumb;
    const RECT page = pressed == scroll_part::back_page
                          ? span(l, along_start(l, l.track), along_start(l, t))
                          : span(l, along_end(l, t), along_end(l, l.track));
    FillRect(dc, &page, GetSysColorBrush(COLOR_BTNSHADOW));
  }
  // The thumb is never drawn pressed, even while it is dragged.
  if (!IsRectEmpty(&l.thumb)) draw_face(dc, l.thumb, false);
  for (const bool back : {true, false}) {
    const RECT& r = back ? l.back_arrow : l.forward_arrow;
    // Both arrows are always drawn, each pushed in only when its own part is held.
    const bool down = pressed == (back ? scroll_part::back_arrow : scroll_part::forward_arrow);
    draw_face(dc, r, down);
    draw_arrow(dc, l, r, back, down);
  }
}

int32_t first_for_thumb(const scroll_bar_layout& l, const scroll_extent& extent, int edge) {
  const int32_t hidden = extent.total - extent.page;
  const int room = (along_end(l, l.track) - along_start(l, l.track)) -
                   (along_end(l, l.thumb) - along_start(l, l.thumb));
  // With nothing hidden or no free track, the first line is 0.
  if (hidden <= 0 || room <= 0) return 0;
  const int offset = std::clamp(edge - along_start(l, l.track), 0, room);
  // Inverse of the offset in lay_out_scroll_bar, rounded to nearest after clamping the edge into
  // the track; e.g. room 183, hidden 950 and an edge 91 pixels in give (91*950+91)/183 = 472.
  return static_cast<int32_t>((static_cast<int64_t>(offset) * hidden + room / 2) / room);
}

}  // namespace aview
