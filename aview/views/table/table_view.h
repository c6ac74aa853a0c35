// The Table view behind the view interface, and the queries a test can send the frame
// about it.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "aview/views/view.h"

namespace aview {

std::unique_ptr<view> make_table_view();

// lParam: cell_text_request*; fills its text as the table shows that cell. Returns 1, or 0
// when the cell does not exist.
inline constexpr UINT msg_get_cell_text = WM_APP + 3;
// Returns the table's significant digits (6 or 17).
inline constexpr UINT msg_get_digits = WM_APP + 5;

struct cell_text_request {
  int32_t row = 0;     // 0-based
  int32_t column = 0;  // 0-based
  wchar_t text[64] = {};
};

}  // namespace aview
