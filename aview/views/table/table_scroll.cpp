/*
 * Runs the Table view's self-drawn scroll bars. grid_area cuts the bars from the client rectangle,
 * and update_scroll_bars decides which bars show and clamps first_row and first_column. Every
 * input path (scroll codes, held arrows and pages, thumb drags, wheel, keys) works out a target
 * and passes it to scroll_to, which clamps it and repaints only on a change. A press records its
 * part, its bar and the grab offset in table_state and captures the mouse until end_press clears
 * them.
 */
#include "aview/views/table/table_scroll.h"

#include <algorithm>

#include "aview/win32/dpi.h"

namespace aview {

namespace {

// The bar is 16 pixels thick at 96 dpi, scaled to the window's dpi.
int bar_thickness(const table_state& s) {
  return scale(16, s.dpi);
}

// Gives the drawn bar its total, page and position, in lines or fields of the grid as shown.
scroll_extent extent_of(const table_state& s, bool vertical) {
  const RECT grid = grid_area(s);
  return vertical ? scroll_extent{rows_of(s), visible_rows(s, grid), s.first_row}
                  : scroll_extent{columns_of(s), visible_columns(s, grid), s.first_column};
}

void clamp_position(table_state& s) {
  const RECT grid = grid_area(s);
  // The largest first index leaves the last page full, and max with 0 covers data that fits. For
  // example, 100 rows with 9 visible allow first_row 0 to 91.
  const int32_t max_row = std::max(0, rows_of(s) - visible_rows(s, grid));
  const int32_t max_column = std::max(0, columns_of(s) - visible_columns(s, grid));
  s.first_row = std::clamp(s.first_row, 0, max_row);
  s.first_column = std::clamp(s.first_column, 0, max_column);
}

// The new first index for a scroll request; `track` is the thumb's position for the thumb
// codes.
int32_t scroll_target(int code, int32_t position, int page, int32_t total, int32_t track) {
  // Targets may fall outside the range; scroll_to clamps them afterwards. SB_BOTTOM returns total,
  // past the end, and the clamp pulls that back to the last full page.
  switch (code) {
    case SB_LINEUP:
      return position - 1;
    case SB_LINEDOWN:
      return position + 1;
    case SB_PAGEUP:
      return position - page;
    case SB_PAGEDOWN:
      return position + page;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      return track;
    case SB_TOP:
      return 0;
    case SB_BOTTOM:
      return total;
    default:
      return position;
  }
}

}  // namespace

RECT client_of(const table_state& s) {
  RECT client;
  GetClientRect(s.window, &client);
  return client;
}

// The client area left of and above the bars shown: where the grid lies.
RECT grid_area(const table_state& s) {
  RECT area = client_of(s);
  // max keeps the rectangle from inverting in a window narrower than a bar.
  if (s.vertical_bar) area.right = std::max(area.left, area.right - bar_thickness(s));
  if (s.horizontal_bar) area.bottom = std::max(area.top, area.bottom - bar_thickness(s));
  return area;
}

scroll_bar_layout bar_layout(const table_state& s, bool vertical) {
  const RECT client = client_of(s), grid = grid_area(s);
  // The vertical bar stops at the grid's bottom, and the horizontal one at the grid's right, so
  // when both show the corner square between them belongs to neither.
  const RECT bar = vertical ? RECT{grid.right, client.top, client.right, grid.bottom}
                            : RECT{client.left, grid.bottom, grid.right, client.bottom};
  return lay_out_scroll_bar(bar, vertical, extent_of(s, vertical));
}

// A bar where the lines (or fields) do not all fit; one bar can make room short for the
// other, so the choice is made again until it holds.
void update_scroll_bars(table_state& s) {
  // Showing one bar shrinks the grid and can make the other bar necessary, so the choice is
  // repeated. The loop leaves once a pass changes nothing, and after three passes the last choice
  // stays.
  for (int pass = 0; pass < 3; ++pass) {
    const RECT grid = grid_area(s);
    const bool vertical = rows_of(s) > visible_rows(s, grid);
    const bool horizontal = columns_of(s) > visible_columns(s, grid);
    if (vertical == s.vertical_bar && horizontal == s.horizontal_bar) break;
    s.vertical_bar = vertical;
    s.horizontal_bar = horizontal;
  }
  clamp_position(s);
}

void scroll_to(table_state& s, int32_t row, int32_t column) {
  const int32_t old_row = s.first_row;
  const int32_t old_column = s.first_column;
  s.first_row = row;
  s.first_column = column;
  update_scroll_bars(s);
  // Repaints only when the clamped position moved, so scrolling against an end draws nothing.
  if (s.first_row != old_row || s.first_column != old_column)
    InvalidateRect(s.window, nullptr, FALSE);
}

void on_scroll(table_state& s, int bar, int code, int32_t track) {
  const RECT grid = grid_area(s);
  if (bar == SB_VERT)
    scroll_to(s, scroll_target(code, s.first_row, visible_rows(s, grid), rows_of(s), track),
              s.first_column);
  else
    scroll_to(s, s.first_row,
              scroll_target(code, s.first_column, visible_columns(s, grid), columns_of(s), track));
}

// One step of a held arrow or page; a page steps only while the thumb has not reached the
// cursor.
void step_pressed(table_state& s, bool first) {
  POINT at{};
  GetCursorPos(&at);
  ScreenToClient(s.window, &at);
  // On repeats, a step is taken only while the cursor is still over the pressed part. For a page
  // press, once the thumb reaches the cursor the part under it changes and stepping stops.
  if (!first && scroll_part_at(bar_layout(s, s.pressed_vertical), at) != s.pressed) return;
  int code = SB_LINEUP;
  switch (s.pressed) {
    case scroll_part::back_arrow:
      code = SB_LINEUP;
      break;
    case scroll_part::forward_arrow:
      code = SB_LINEDOWN;
      break;
    case scroll_part::back_page:
      code = SB_PAGEUP;
      break;
    case scroll_part::forward_page:
      code = SB_PAGEDOWN;
      break;
    default:
      return;
  }
  // The track argument is read only for thumb codes, so 0 serves here.
  on_scroll(s, s.pressed_vertical ? SB_VERT : SB_HORZ, code, 0);
}

void on_press(table_state& s, POINT at) {
  // The vertical bar is tested first, and the first bar whose part is hit takes the press.
  for (const bool vertical : {true, false}) {
    if (!(vertical ? s.vertical_bar : s.horizontal_bar)) continue;
    const scroll_bar_layout layout = bar_layout(s, vertical);
    const scroll_part part = scroll_part_at(layout, at);
    if (part == scroll_part::none) continue;
    s.pressed = part;
    s.pressed_vertical = vertical;
    SetCapture(s.window);
    if (part == scroll_part::thumb) {
      // grab is the cursor's offset into the thumb, so a drag keeps the same point of the thumb
      // under the cursor.
      s.grab = (vertical ? at.y - layout.thumb.top : at.x - layout.thumb.left);
    } else {
      step_pressed(s, true);
      SetTimer(s.window, repeat_timer, first_repeat_ms, nullptr);
    }
    InvalidateRect(s.window, &layout.bar, FALSE);
    return;
  }
}

void on_drag(table_state& s, POINT at) {
  const bool vertical = s.pressed_vertical;
  const int32_t first = first_for_thumb(bar_layout(s, vertical), extent_of(s, vertical),
                                        (vertical ? at.y : at.x) - s.grab);
  if (vertical)
    scroll_to(s, first, s.first_column);
  else
    scroll_to(s, s.first_row, first);
}

// The press ends: the button went up or the capture went elsewhere.
void end_press(table_state& s) {
  // pressed is cleared before ReleaseCapture, so the capture change that ReleaseCapture sends
  // finds no press if it comes back here.
  if (s.pressed == scroll_part::none) return;
  s.pressed = scroll_part::none;
  KillTimer(s.window, repeat_timer);
  InvalidateRect(s.window, nullptr, FALSE);
  if (GetCapture() == s.window) ReleaseCapture();
}

void on_wheel(table_state& s, int delta, bool horizontal) {
  const RECT client = grid_area(s);
  // Each WHEEL_DELTA notch is three lines, and rolling away (positive delta) scrolls back. For
  // example, delta 240 gives -6. Integer division drops part-notches.
  const int steps = -delta / WHEEL_DELTA * 3;
  // Shift turns the wheel sideways, and so does having every row in sight.
  if (GetKeyState(VK_SHIFT) < 0 || rows_of(s) <= visible_rows(s, client)) horizontal = true;
  if (horizontal)
    scroll_to(s, s.first_row, s.first_column + steps);
  else
    scroll_to(s, s.first_row + steps, s.first_column);
}

// Home is a shortcut of the command table (Fit, which the table takes for its first cell).
bool on_key(table_state& s, WPARAM key) {
  const RECT client = grid_area(s);
  const int rows_page = visible_rows(s, client);
  const int columns_page = visible_columns(s, client);
  const bool control = GetKeyState(VK_CONTROL) < 0;
  switch (key) {
    case VK_UP:
      scroll_to(s, s.first_row - 1, s.first_column);
      return true;
    case VK_DOWN:
      scroll_to(s, s.first_row + 1, s.first_column);
      return true;
    case VK_LEFT:
      scroll_to(s, s.first_row, s.first_column - 1);
      return true;
    case VK_RIGHT:
      scroll_to(s, s.first_row, s.first_column + 1);
      return true;
    // Page Up moves back a page of lines, or a page of fields with Ctrl or when every line is
    // already in sight.
    case VK_PRIOR:
      if (control || rows_of(s) <= rows_page)
        scroll_to(s, s.first_row, s.first_column - columns_page);
      else
        scroll_to(s, s.first_row - rows_page, s.first_column);
      return true;
    case VK_NEXT:
      if (control || rows_of(s) <= rows_page)
        scroll_to(s, s.first_row, s.first_column + columns_page);
      else
        scroll_to(s, s.first_row + rows_page, s.first_column);
      return true;
    case VK_END:
      // End asks for one past the last line and field, and scroll_to's clamp turns that into the
      // last full page in both directions.
      scroll_to(s, rows_of(s), columns_of(s));
      return true;
    default:
      return false;
  }
}

}  // namespace aview
