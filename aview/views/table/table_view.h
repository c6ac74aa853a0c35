// The Table view behind the view interface, and the queries a test can send the frame
// about it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "aview/views/table/table_window.h"
#include "aview/views/view.h"

namespace aview {

std::unique_ptr<view> make_table_view();

// lParam: cell_text_request*; fills its text as the table shows that cell. Returns 1, or 0
// when the cell does not exist.
inline constexpr UINT msg_get_cell_text = WM_APP + 3;
// Returns the table's significant digits (6 or 17).
inline constexpr UINT msg_get_digits = WM_APP + 5;
// Returns 1 when the table shows a line per column of the array, 0 when a line per row.
inline constexpr UINT msg_get_transposed = WM_APP + 8;
// lParam: cell_text_request* with a place in the grid as shown (row: line, column: field;
// -1 is the header line or the index field, both -1 the corner); fills its text as drawn.
// Returns 1, or 0 when there is no such place.
inline constexpr UINT msg_get_shown_cell_text = WM_APP + 9;
// lParam: grid_place*; fills it with the first line and field in sight. Returns 1.
inline constexpr UINT msg_get_first_in_sight = WM_APP + 11;

struct cell_text_request {
  int32_t row = 0;     // 0-based
  int32_t column = 0;  // 0-based
  wchar_t text[64] = {};
};

}  // namespace aview
