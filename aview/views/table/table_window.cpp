/*
 * Runs a child window class whose table_state lives behind GWLP_USERDATA from WM_CREATE until
 * WM_NCDESTROY. The window procedure sends paint, size, scroll, wheel, key and mouse messages to
 * helpers that read and change that state. The exported setters change the data, digits,
 * orientation or DPI, then re-measure the cells, refit the scroll bars and invalidate, in that
 * order. Every exported function looks the state up first and does nothing, or returns a default,
 * when the window has none. A paint draws the grid, then each drawn scroll bar that is shown, then
 * the corner between them.
 */
#include "aview/views/table/table_window.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "aview/views/table/table_scroll.h"
#include "aview/views/table/table_state.h"
#include "aview/win32/dpi.h"
#include "aview/win32/fonts.h"
#include "aview/win32/handles.h"
#include "aview/win32/text.h"

namespace aview {

namespace {

constexpr wchar_t table_class_name[] = L"AView110Table";

// Null before WM_CREATE has stored the state and after on_destroy has cleared it; table_proc and
// the exported functions check for that.
table_state* state_of(HWND window) {
  return reinterpret_cast<table_state*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

int text_width(HDC dc, const std::wstring& text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

// Cell and header sizes for the font, the digits and the largest index.
void measure(table_state& s) {
  // A new font for the current DPI replaces the one s.font held, and every size below follows from
  // it, so this runs again whenever dpi changes.
  s.font.reset(create_ui_font(s.dpi));
  HDC dc = GetDC(s.window);
  {
    // The block ends the selection before ReleaseDC gives the DC back.
    selection selected(dc, s.font.get());
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int pad = scale(6, s.dpi);
    s.cell_height = metrics.tmHeight + scale(6, s.dpi);
    // Formatted at the current digit count to size a value cell; the cell must also fit the field
    // header text measured below.
    const std::wstring widest = from_ascii(format_value(-8.8888888888888888e-288, s.digits));
    // Both stay 1 with no data or an empty array, so the headers are then sized for a one-digit
    // index.
    int64_t largest = 1, largest_field = 1;
    if (s.data != nullptr && rows_of(s) > 0 && columns_of(s) > 0) {
      // The largest magnitude is taken from the two end indices only, e.g. -5 and 3 give 5; the
      // minus sign is measured separately below.
      const int64_t first = row_index(s, 0), last = row_index(s, rows_of(s) - 1);
      largest = std::max(first < 0 ? -first : first, last < 0 ? -last : last);
      const int64_t first_field = column_index(s, 0);
      const int64_t last_field = column_index(s, columns_of(s) - 1);
      largest_field = std::max(first_field < 0 ? -first_field : first_field,
                               last_field < 0 ? -last_field : last_field);
    }
    // The wider of the sample value and the field word with a signed largest field index, plus
    // padding on both sides.
    s.cell_width =
        std::max(text_width(dc, widest), text_width(dc, std::wstring(field_word(s)) + L" -" +
                                                            std::to_wstring(largest_field))) +
        2 * pad;
    // The index column fits a minus sign with the largest row index, or the line word, and is at
    // least 36 pixels at 96 DPI (54 at 144 DPI).
    s.header_width =
        std::max(text_width(dc, L"-" + std::to_wstring(largest)), text_width(dc, line_word(s))) +
        2 * pad;
    s.header_width = std::max(s.header_width, scale(36, s.dpi));
  }
  ReleaseDC(s.window, dc);
}

// Message handlers.

LRESULT on_create(HWND window) {
  // Owned by the window and freed only in on_destroy.
  auto* s = new table_state;
  s->window = window;
  s->dpi = window_dpi(window);
  // Stored before measuring so later messages find it; measure needs s->window and s->dpi already
  // set.
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s));
  measure(*s);
  update_scroll_bars(*s);
  return 0;
}

void on_destroy(HWND window) {
  delete state_of(window);
  // Cleared so that any later message falls through to DefWindowProcW instead of reaching freed
  // state.
  SetWindowLongPtrW(window, GWLP_USERDATA, 0);
}

// The grid and the bars shown, into any DC.
void paint_view(table_state& s, HDC dc) {
  paint_grid(s, dc, grid_area(s));
  // Vertical first, then horizontal; a bar is drawn pushed in only if the held part belongs to it.
  for (const bool vertical : {true, false}) {
    if (!(vertical ? s.vertical_bar : s.horizontal_bar)) continue;
    const bool held = s.pressed != scroll_part::none && s.pressed_vertical == vertical;
    paint_scroll_bar(dc, bar_layout(s, vertical), held ? s.pressed : scroll_part::none);
  }
  // With both bars shown, the square where they meet belongs to neither and is filled with the
  // button face colour.
  if (s.vertical_bar && s.horizontal_bar) {
    const RECT client = client_of(s), grid = grid_area(s);
    const RECT corner{grid.right, grid.bottom, client.right, client.bottom};
    FillRect(dc, &corner, GetSysColorBrush(COLOR_BTNFACE));
  }
}

void on_paint(HWND window) {
  paint_scope paint(window);
  RECT client;
  GetClientRect(window, &client);
  table_state& s = *state_of(window);
  // The whole client area is painted here, which is why WM_ERASEBKGND skips erasing.
  paint_buffered(paint.dc(), client, [&](HDC dc, const RECT&) { paint_view(s, dc); });
}

LRESULT CALLBACK table_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // WM_CREATE comes before any state exists, so it is handled ahead of the lookup.
  if (message == WM_CREATE) return on_create(window);
  table_state* s = state_of(window);
  // Messages that arrive before WM_CREATE, or after the state was cleared, go to the default
  // procedure.
  if (s == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_NCDESTROY:  // the last message, also after a refused creation
      on_destroy(window);
      return 0;
    case WM_PAINT:
      on_paint(window);
      return 0;
    case WM_PRINTCLIENT:
      paint_view(*s, reinterpret_cast<HDC>(wparam));
      return 0;
    case WM_ERASEBKGND:
      return 1;
    // A new size changes which bars fit and how many cells are in sight; FALSE leaves the
    // background unerased.
    case WM_SIZE:
      update_scroll_bars(*s);
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_VSCROLL:
      on_scroll(*s, SB_VERT, LOWORD(wparam), HIWORD(wparam));
      return 0;
    case WM_HSCROLL:
      on_scroll(*s, SB_HORZ, LOWORD(wparam), HIWORD(wparam));
      return 0;
    case WM_MOUSEWHEEL:
      on_wheel(*s, GET_WHEEL_DELTA_WPARAM(wparam), false);
      return 0;
    case WM_MOUSEHWHEEL:
      // The horizontal delta is negated before on_wheel, whose third argument marks it as
      // horizontal.
      on_wheel(*s, -GET_WHEEL_DELTA_WPARAM(wparam), true);
      return 0;
    case WM_KEYDOWN:
      // Keys that on_key does not take go to the default procedure.
      if (on_key(*s, wparam)) return 0;
      break;
    case WM_LBUTTONDOWN:
      // A click gives the table focus so that arrow keys reach it.
      SetFocus(window);
      on_press(*s, {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
      return 0;
    case WM_MOUSEMOVE:
      // Mouse moves matter only while the thumb is held.
      if (s->pressed == scroll_part::thumb)
        on_drag(*s, {GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
      return 0;
    case WM_LBUTTONUP:
    // Losing capture ends a press just as a button release does, so a held part never stays pushed
    // in.
    case WM_CAPTURECHANGED:
      end_press(*s);
      return 0;
    case WM_TIMER:
      // Other timers, or a tick after the press ended, go to the default procedure; otherwise the
      // timer is set again at repeat_ms and the held part steps once more.
      if (wparam != repeat_timer || s->pressed == scroll_part::none) break;
      SetTimer(window, repeat_timer, repeat_ms, nullptr);
      step_pressed(*s, false);
      return 0;
    case WM_GETDLGCODE:
      // Asks the dialog manager to pass arrow keys to the table instead of moving focus with them.
      return DLGC_WANTARROWS;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

bool register_table_class() {
  // A function-local static: registration runs once, and its result is returned to every later
  // call.
  static const bool registered =
      register_window_class(table_class_name, table_proc, CS_HREDRAW | CS_VREDRAW);
  return registered;
}

HWND create_table_view(HWND parent, int id) {
  if (!register_table_class()) return nullptr;
  // Created at zero size, so it shows nothing until it is moved to a real size.
  return CreateWindowExW(0, table_class_name, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 0, 0,
                         parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), this_module(),
                         nullptr);
}

void set_table_data(HWND table, const array_snapshot* data) {
  table_state* s = state_of(table);
  if (s == nullptr) return;
  // Only the pointer is kept, so measuring, scrolling and painting read the caller's snapshot.
  s->data = data;
  measure(*s);
  update_scroll_bars(*s);
  InvalidateRect(table, nullptr, FALSE);
}

void set_table_digits(HWND table, int digits) {
  table_state* s = state_of(table);
  // An unchanged digit count returns early, with no re-measure or repaint.
  if (s == nullptr || s->digits == digits) return;
  s->digits = digits;
  measure(*s);
  update_scroll_bars(*s);
  InvalidateRect(table, nullptr, FALSE);
}

void set_table_transposed(HWND table, std::optional<bool> transposed) {
  table_state* s = state_of(table);
  if (s == nullptr) return;
  // The effective orientation is taken before and after the choice, and first_row and first_column
  // are swapped only when it flips, so the same cells stay in sight; e.g. nullopt on an array
  // already shown transposed, then true, swaps nothing.
  const bool before = aview::transposed(*s);
  s->chosen_transposed = transposed;
  if (aview::transposed(*s) != before) std::swap(s->first_row, s->first_column);
  measure(*s);
  update_scroll_bars(*s);
  InvalidateRect(table, nullptr, FALSE);
}

bool table_transposed(HWND table) {
  const table_state* s = state_of(table);
  // False when the window has no state.
  return s != nullptr && transposed(*s);
}

std::optional<bool> table_chosen_transposed(HWND table) {
  const table_state* s = state_of(table);
  return s == nullptr ? std::nullopt : s->chosen_transposed;
}

int table_digits(HWND table) {
  const table_state* s = state_of(table);
  // short_digits when the window has no state.
  return s == nullptr ? short_digits : s->digits;
}

void table_dpi_changed(HWND table) {
  table_state* s = state_of(table);
  if (s == nullptr) return;
  // The DPI is read again from the window; fonts and sizes then follow as in the other setters.
  s->dpi = window_dpi(table);
  measure(*s);
  update_scroll_bars(*s);
  InvalidateRect(table, nullptr, FALSE);
}

void table_go_home(HWND table) {
  if (table_state* s = state_of(table)) scroll_to(*s, 0, 0);
}

grid_place table_first_in_sight(HWND table) {
  const table_state* s = state_of(table);
  // A place in the grid as shown; {0, 0} without state.
  return s == nullptr ? grid_place{} : grid_place{s->first_row, s->first_column};
}

std::wstring table_cell_text(HWND table, int32_t row, int32_t column) {
  const table_state* s = state_of(table);
  // Indexes the array itself rather than the grid as shown, so orientation does not matter; any
  // index outside the data gives an empty string.
  if (s == nullptr || s->data == nullptr || row < 0 || column < 0 || row >= s->data->rows ||
      column >= s->data->columns)
    return {};
  return from_ascii(format_value(s->data->at(row, column), s->digits));
}

std::wstring table_shown_text(HWND table, int32_t row, int32_t column) {
  const table_state* s = state_of(table);
  return s == nullptr ? std::wstring() : shown_text(*s, row, column);
}

void paint_table(HWND table, HDC dc, const RECT& area) {
  // Draws only the grid, without the scroll bars and corner that paint_view adds.
  if (table_state* s = state_of(table)) paint_grid(*s, dc, area);
}

}  // namespace aview
