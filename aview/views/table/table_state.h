// The Table view's window state and the routines its files share.
#pragma once

#include <windows.h>

#include <cstdint>

#include "aview/core/array_snapshot.h"
#include "aview/core/number_format.h"
#include "aview/win32/handles.h"

namespace aview {

struct table_state {
  HWND window = nullptr;
  const array_snapshot* data = nullptr;
  int digits = short_digits;
  int dpi = 96;
  gdi_object<HFONT> font;
  int cell_width = 80;
  int cell_height = 20;
  int header_width = 40;
  int32_t first_row = 0;
  int32_t first_column = 0;
};

inline int32_t rows_of(const table_state& s) {
  return s.data == nullptr ? 0 : s.data->rows;
}
inline int32_t columns_of(const table_state& s) {
  return s.data == nullptr ? 0 : s.data->columns;
}

// Whole rows and columns that fit below and right of the headers; at least 1.
int visible_rows(const table_state& s, const RECT& client);
int visible_columns(const table_state& s, const RECT& client);
// The headers and the visible cells into any DC.
void paint_grid(table_state& s, HDC dc, const RECT& area);

}  // namespace aview
