// The Table view: a virtual grid of every element with its row and column indices (lower
// bounds honoured). Only the visible cells are formatted and drawn.
#pragma once

#include <windows.h>

#include <string>

#include "aview/core/array_snapshot.h"

namespace aview {

HWND create_table_view(HWND parent, int id);

// The snapshot must stay valid until the next call or the window's end; nullptr clears.
void set_table_data(HWND table, const array_snapshot* data);
// 6 (default) or 17 significant digits.
void set_table_digits(HWND table, int digits);
int table_digits(HWND table);
// Measures the cells again after the window moved to a monitor with another DPI.
void table_dpi_changed(HWND table);
// Scrolls back to the first row and column.
void table_go_home(HWND table);
// The text the table shows for element (row, column), 0-based; empty if there is none.
std::wstring table_cell_text(HWND table, int32_t row, int32_t column);
// Draws the visible part of the grid into any DC (WM_PAINT, WM_PRINTCLIENT, tests).
void paint_table(HWND table, HDC dc, const RECT& area);

}  // namespace aview
