// The Table view's window state and the routines its files share.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>

#include "aview/core/array_snapshot.h"
#include "aview/core/number_format.h"
#include "aview/win32/drawn_scroll_bar.h"
#include "aview/win32/handles.h"

namespace aview {

struct table_state {
  HWND window = nullptr;
  const array_snapshot* data = nullptr;
  int digits = short_digits;
  // The user's or the remembered orientation; unset: the array's shape decides.
  std::optional<bool> chosen_transposed;
  int dpi = 96;
  gdi_object<HFONT> font;
  int cell_width = 80;
  int cell_height = 20;
  int header_width = 40;
  int32_t first_row = 0;
  int32_t first_column = 0;
  // The scroll bars the table draws itself, shown where the lines or fields do not fit.
  bool vertical_bar = false;
  bool horizontal_bar = false;
  // A press held on a bar: its part, which bar, and where on the thumb it was taken.
  scroll_part pressed = scroll_part::none;
  bool pressed_vertical = true;
  int grab = 0;
};

// Transposed, each line of the grid shows one column of the array.
inline bool transposed(const table_state& s) {
  return s.chosen_transposed.value_or(s.data != nullptr &&
                                      reads_as_records(s.data->rows, s.data->columns));
}

// The grid's lines and fields, in the orientation shown.
inline int32_t rows_of(const table_state& s) {
  if (s.data == nullptr) return 0;
  return transposed(s) ? s.data->columns : s.data->rows;
}
inline int32_t columns_of(const table_state& s) {
  if (s.data == nullptr) return 0;
  return transposed(s) ? s.data->rows : s.data->columns;
}
// The array's index (lower bound honoured) of grid line `row` and of grid field `column`.
inline int64_t row_index(const table_state& s, int32_t row) {
  return static_cast<int64_t>(transposed(s) ? s.data->column_lower : s.data->row_lower) + row;
}
inline int64_t column_index(const table_state& s, int32_t column) {
  return static_cast<int64_t>(transposed(s) ? s.data->row_lower : s.data->column_lower) + column;
}
inline double shown_value(const table_state& s, int32_t row, int32_t column) {
  return transposed(s) ? s.data->at(column, row) : s.data->at(row, column);
}
// The corner's word, naming what each line is, and the word before each field's index.
inline const wchar_t* line_word(const table_state& s) {
  return transposed(s) ? L"column" : L"row";
}
inline const wchar_t* field_word(const table_state& s) {
  return transposed(s) ? L"row" : L"column";
}

// Whole rows and columns that fit below and right of the headers; at least 1.
int visible_rows(const table_state& s, const RECT& client);
int visible_columns(const table_state& s, const RECT& client);
// The text drawn at a place of the grid as shown; -1 is the header line or the index field.
// Empty where there is nothing.
std::wstring shown_text(const table_state& s, int32_t row, int32_t column);
// The headers and the visible cells into any DC.
void paint_grid(table_state& s, HDC dc, const RECT& area);

}  // namespace aview
