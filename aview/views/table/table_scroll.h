// The Table view's own scroll bars, wheel and keys: where the grid lies beside the bars, and
// the first line and field in sight.
#pragma once

#include <windows.h>

#include <cstdint>

#include "aview/views/table/table_state.h"
#include "aview/win32/drawn_scroll_bar.h"

namespace aview {

constexpr UINT_PTR repeat_timer = 1;
constexpr UINT first_repeat_ms = 350;  // a held arrow or page waits, then repeats
constexpr UINT repeat_ms = 50;

RECT client_of(const table_state& s);
// The client area left of and above the bars shown: where the grid lies.
RECT grid_area(const table_state& s);
scroll_bar_layout bar_layout(const table_state& s, bool vertical);
// A bar where the lines (or fields) do not all fit; keeps the first line and field in range.
void update_scroll_bars(table_state& s);
void scroll_to(table_state& s, int32_t row, int32_t column);

// Input: a scroll request (SB_* code), a held arrow or page (`first` on the press itself),
// a press on a bar, a thumb dragged to `at`, the press's end, the wheel, a key (false: not
// the table's).
void on_scroll(table_state& s, int bar, int code, int32_t track);
void step_pressed(table_state& s, bool first);
void on_press(table_state& s, POINT at);
void on_drag(table_state& s, POINT at);
void end_press(table_state& s);
void on_wheel(table_state& s, int delta, bool horizontal);
bool on_key(table_state& s, WPARAM key);

}  // namespace aview
