// The Table view's painting: headers and the visible cells only.
#include <algorithm>
#include <string>

#include "aview/views/table/table_state.h"
#include "aview/win32/dpi.h"
#include "aview/win32/text.h"

namespace aview {

// The header line takes one cell height, and integer division keeps whole rows only. For example,
// height 205 with cells of 20 gives (205 - 20) / 20 = 9. The result is at least 1 even in a window
// smaller than a cell.
int visible_rows(const table_state& s, const RECT& client) {
  return std::max(1,
                  static_cast<int>((client.bottom - client.top - s.cell_height) / s.cell_height));
}

// The same count for fields: the width left after the index header, divided by the cell width and
// rounded down, and at least 1.
int visible_columns(const table_state& s, const RECT& client) {
  return std::max(1,
                  static_cast<int>((client.right - client.left - s.header_width) / s.cell_width));
}

namespace {

// Padding comes off both sides, so right-aligned text keeps clear of the grid line at the cell's
// right edge.
void draw_cell_text(HDC dc, const std::wstring& text, RECT cell, int pad, UINT align) {
  cell.left += pad;
  cell.right -= pad;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &cell,
            align | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
}

}  // namespace

// Any index outside the grid, or a missing or empty array, gives empty text. Row -1 with column -1
// is the corner word. Row -1 alone is a field header with its array index. Column -1 alone is a
// line's array index.
std::wstring shown_text(const table_state& s, int32_t row, int32_t column) {
  if (s.data == nullptr || s.data->rows == 0 || s.data->columns == 0 || row < -1 || column < -1 ||
      row >= rows_of(s) || column >= columns_of(s))
    return {};
  if (row == -1 && column == -1) return line_word(s);
  if (row == -1)
    return std::wstring(field_word(s)) + L" " + std::to_wstring(column_index(s, column));
  if (column == -1) return std::to_wstring(row_index(s, row));
  // Each cell shows the value formatted to s.digits, then widened from ASCII.
  return from_ascii(format_value(shown_value(s, row, column), s.digits));
}

void paint_grid(table_state& s, HDC dc, const RECT& area) {
  const COLORREF header_back = RGB(240, 240, 242);
  const COLORREF line = RGB(218, 220, 224);
  gdi_object<HBRUSH> white(CreateSolidBrush(RGB(255, 255, 255)));
  gdi_object<HBRUSH> header(CreateSolidBrush(header_back));
  gdi_object<HPEN> pen(CreatePen(PS_SOLID, 1, line));
  // The whole area is cleared and both header strips are filled before the data check, so with no
  // data only the empty headers show.
  FillRect(dc, &area, white.get());
  selection font(dc, s.font.get());
  selection pen_selected(dc, pen.get());
  SetBkMode(dc, TRANSPARENT);

  RECT top{area.left, area.top, area.right, area.top + s.cell_height};
  RECT left{area.left, area.top, area.left + s.header_width, area.bottom};
  FillRect(dc, &top, header.get());
  FillRect(dc, &left, header.get());
  if (s.data == nullptr) return;

  const int pad = scale(6, s.dpi);
  if (s.data->rows == 0 || s.data->columns == 0) {
    // However large the other extent, there is nothing to list.
    SetTextColor(dc, RGB(90, 90, 100));
    RECT rest{area.left + s.header_width, area.top + s.cell_height, area.right, area.bottom};
    DrawTextW(dc, L"no elements", -1, &rest, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    return;
  }
  const int32_t rows = rows_of(s);
  const int32_t columns = columns_of(s);
  // One extra line and field are drawn so that a partly visible one at the edge still shows, and
  // min keeps them inside the data. For example, 50 rows, first_row 45 and 9 visible give min(50,
  // 55) = 50.
  const int32_t last_row = std::min<int32_t>(rows, s.first_row + visible_rows(s, area) + 1);
  const int32_t last_column =
      std::min<int32_t>(columns, s.first_column + visible_columns(s, area) + 1);

  SetTextColor(dc, RGB(90, 90, 100));
  RECT corner{area.left, area.top, area.left + s.header_width, area.top + s.cell_height};
  draw_cell_text(dc, shown_text(s, -1, -1), corner, pad, DT_RIGHT);
  for (int32_t c = s.first_column; c < last_column; ++c) {
    // The field's position counts from the first visible field, right of the index header.
    const int x = area.left + s.header_width + (c - s.first_column) * s.cell_width;
    RECT cell{x, area.top, x + s.cell_width, area.top + s.cell_height};
    draw_cell_text(dc, shown_text(s, -1, c), cell, pad, DT_RIGHT);
  }
  for (int32_t r = s.first_row; r < last_row; ++r) {
    // Line r sits below the header line, counted from the first visible line.
    const int y = area.top + s.cell_height + (r - s.first_row) * s.cell_height;
    RECT cell{area.left, y, area.left + s.header_width, y + s.cell_height};
    draw_cell_text(dc, shown_text(s, r, -1), cell, pad, DT_RIGHT);
  }

  SetTextColor(dc, RGB(20, 20, 24));
  for (int32_t r = s.first_row; r < last_row; ++r) {
    const int y = area.top + s.cell_height + (r - s.first_row) * s.cell_height;
    for (int32_t c = s.first_column; c < last_column; ++c) {
      const int x = area.left + s.header_width + (c - s.first_column) * s.cell_width;
      RECT cell{x, y, x + s.cell_width, y + s.cell_height};
      draw_cell_text(dc, shown_text(s, r, c), cell, pad, DT_RIGHT);
    }
  }

  // Grid lines: below each row, right of each column, and the header edges.
  const int grid_right = std::min<int>(
      area.right, area.left + s.header_width + (last_column - s.first_column) * s.cell_width);
  const int grid_bottom = std::min<int>(
      area.bottom, area.top + s.cell_height + (last_row - s.first_row) * s.cell_height);
  // Using <= draws one line more than the rows drawn. The first, at r == first_row, lands on the
  // header's bottom pixel, because the -1 puts each line on the last pixel of the cell above.
  for (int32_t r = s.first_row; r <= last_row; ++r) {
    const int y = area.top + s.cell_height + (r - s.first_row) * s.cell_height - 1;
    MoveToEx(dc, area.left, y, nullptr);
    LineTo(dc, grid_right, y);
  }
  // Likewise, the first vertical line falls on the index header's right edge, and each following
  // one on the last pixel column of a cell.
  for (int32_t c = s.first_column; c <= last_column; ++c) {
    const int x = area.left + s.header_width + (c - s.first_column) * s.cell_width - 1;
    MoveToEx(dc, x, area.top, nullptr);
    LineTo(dc, x, grid_bottom);
  }
}

}  // namespace aview
