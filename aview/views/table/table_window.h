// The Table view: a virtual grid of every element with its row and column indices (lower
// bounds honoured). Only the visible cells are formatted and drawn.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "aview/core/array_snapshot.h"

namespace aview {

// A place in the grid as shown: a line and a field, 0-based.
struct grid_place {
  int32_t row = 0;
  int32_t column = 0;
};

// Registers the window class (once, from any thread); create_table_view does it if need be.
bool register_table_class();
HWND create_table_view(HWND parent, int id);

// The snapshot must stay valid until the next call or the window's end; nullptr clears.
void set_table_data(HWND table, const array_snapshot* data);
// 6 (default) or 17 significant digits.
void set_table_digits(HWND table, int digits);
int table_digits(HWND table);
// Transposed shows one line per column of the array; nullopt lets the array's shape decide
// (many more columns than rows: transposed).
void set_table_transposed(HWND table, std::optional<bool> transposed);
bool table_transposed(HWND table);
std::optional<bool> table_chosen_transposed(HWND table);
// Measures the cells again after the window moved to a monitor with another DPI.
void table_dpi_changed(HWND table);
// Scrolls back to the first row and column.
void table_go_home(HWND table);
// The first line and field in sight.
grid_place table_first_in_sight(HWND table);
// The text the table shows for element (row, column) of the array, 0-based, whichever the
// orientation; empty if there is none.
std::wstring table_cell_text(HWND table, int32_t row, int32_t column);
// The text drawn at a place of the grid as shown (line, field); -1 is the header line or the
// index field. Empty where there is nothing.
std::wstring table_shown_text(HWND table, int32_t row, int32_t column);
// Draws the visible part of the grid into any DC (WM_PAINT, WM_PRINTCLIENT, tests).
void paint_table(HWND table, HDC dc, const RECT& area);

}  // namespace aview
