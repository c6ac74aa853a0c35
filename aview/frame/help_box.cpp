/*
 * Builds the help box's lines from the command table and the save formats, then shows them in a
 * modal dialog made from an in-memory template with no controls. On WM_INITDIALOG the box measures
 * each line's two cells in the given font, creates the statics and the OK button, sizes itself
 * around them and centres itself on its owner. The help_box record handed to the dialog points at
 * the caller's lines, so that vector must outlive the show_help_box call.
 */
#include "aview/frame/help_box.h"

#include <algorithm>

#include "aview/win32/dpi.h"
#include "aview/win32/handles.h"

namespace aview {

const wchar_t help_mouse_text[] =
    L"In the plot: the wheel zooms around the cursor, dragging zooms to a rectangle, dragging "
    L"with the right button pans, a double-click fits. The arrow keys pan the plot or scroll the "
    L"table; Page Up and Page Down scroll the table by a page. While comparing, a click on a line "
    L"of the legend hides or shows that run, a double-click types its label.";

// For formats labelled A and B this gives "Save as: A; B"; with no formats it gives "Save as:"
// alone.
std::wstring save_as_text(const std::vector<save_format>& formats) {
  std::wstring text = L"Save as:";
  for (std::size_t i = 0; i < formats.size(); ++i)
    text += (i == 0 ? L" " : L"; ") + formats[i].label;
  return text;
}

std::vector<help_line> help_lines(const std::vector<command_row>& commands,
                                  const std::vector<save_format>& formats) {
  std::vector<help_line> lines;
  for (const command_row& row : commands) {
    help_line line{keys_text(row), row.help};
    // Every '&' is dropped so that access-key markers vanish, for example "&Open" becomes "Open".
    if (line.keys.empty())  // a command of the menu only: its menu item
      for (const wchar_t* c = row.label; *c; ++c)
        if (*c != L'&') line.keys += *c;
    // The Save line's own help is replaced by the formats list only when at least one format is
    // offered.
    if (row.id == cmd_save && !formats.empty()) line.text = save_as_text(formats);
    lines.push_back(std::move(line));
  }
  return lines;
}

namespace {

struct help_box {
  const std::vector<help_line>* lines;
  HFONT font;
  int dpi;
};

// The height of `text` wrapped at `width` pixels, as a static with word breaks draws it.
int wrapped_height(HDC dc, const std::wstring& text, int width) {
  RECT r{0, 0, width, 0};
  // With DT_CALCRECT nothing is drawn; r.bottom, counted from a top of 0, becomes the wrapped
  // height.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
            DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  return r.bottom;
}

int text_width(HDC dc, const std::wstring& text) {
  SIZE size{};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size.cx;
}

HWND add_cell(HWND box, const help_box& help, const std::wstring& text, int id, const RECT& at,
              DWORD style = SS_LEFT | SS_NOPREFIX) {
  HWND cell = CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | style, at.left,
                              at.top, at.right - at.left, at.bottom - at.top, box,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  // The font is set without a redraw because the box is not visible yet during WM_INITDIALOG.
  SendMessageW(cell, WM_SETFONT, reinterpret_cast<WPARAM>(help.font), FALSE);
  return cell;
}

// The cells line by line: the keys column as wide as its widest line (within reason), the
// text column wrapped, each line as tall as the taller of its two cells.
void lay_out(HWND box, const help_box& help) {
  const int dpi = help.dpi;
  const int margin = scale(12, dpi), gap = scale(16, dpi), spacing = scale(3, dpi);
  const int text_column = scale(380, dpi);
  HDC dc = GetDC(box);
  int y = margin, keys_column = 0;
  {
    selection selected(dc, help.font);
    for (const help_line& line : *help.lines)
      keys_column = std::max(keys_column, text_width(dc, line.keys));
    // The keys column is capped, so a long keys text wraps inside it instead of widening the box.
    keys_column = std::min(keys_column, scale(160, dpi));
    const int text_left = margin + keys_column + gap;
    for (std::size_t i = 0; i < help.lines->size(); ++i) {
      const help_line& line = (*help.lines)[i];
      // Each line is as tall as its taller wrapped cell, so a wrapping text never runs into the
      // next line.
      const int height = std::max(wrapped_height(dc, line.keys, keys_column),
                                  wrapped_height(dc, line.text, text_column));
      const int n = static_cast<int>(i);
      add_cell(box, help, line.keys, help_keys_id + n,
               {margin, y, margin + keys_column, y + height});
      add_cell(box, help, line.text, help_text_id + n,
               {text_left, y, text_left + text_column, y + height});
      y += height + spacing;
    }
    // This takes back the last line's spacing and puts a full margin before the mouse paragraph.
    y += margin - spacing;
    const int right = margin + keys_column + gap + text_column;
    // The mouse paragraph spans both columns, from the left margin to the text column's right
    // edge.
    const int mouse = wrapped_height(dc, help_mouse_text, right - margin);
    add_cell(box, help, help_mouse_text, help_mouse_id, {margin, y, right, y + mouse});
    y += mouse + margin;
    const int button_width = scale(88, dpi), button_height = scale(26, dpi);
    HWND ok =
        CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON,
                        right - button_width, y, button_width, button_height, box,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDOK)), nullptr, nullptr);
    SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(help.font), FALSE);
    y += button_height + margin;
    // The client area around the cells, the box centred on its owner.
    RECT frame{0, 0, right + margin, y};
    // The client size is grown by the caption and borders of the box's own styles, so the cells
    // fill the client area exactly.
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(box, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(box, GWL_EXSTYLE)));
    RECT owner{};
    GetWindowRect(GetWindow(box, GW_OWNER), &owner);
    const int width = frame.right - frame.left, height = frame.bottom - frame.top;
    // The top is clamped to the owner's top, so a box taller than its owner starts there rather
    // than above it.
    SetWindowPos(box, nullptr, (owner.left + owner.right - width) / 2,
                 std::max<int>(owner.top, (owner.top + owner.bottom - height) / 2), width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetFocus(ok);
  }
  ReleaseDC(box, dc);
}

INT_PTR CALLBACK help_proc(HWND box, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      // lay_out gives OK the focus, and returning FALSE keeps the dialog manager from moving it.
      lay_out(box, *reinterpret_cast<const help_box*>(lparam));
      return FALSE;  // the focus is on OK
    case WM_COMMAND:
      // Esc arrives as IDCANCEL, so it closes the box just as OK does, and the id becomes the
      // dialog's result.
      if (LOWORD(wparam) == IDOK || LOWORD(wparam) == IDCANCEL) EndDialog(box, LOWORD(wparam));
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

void show_help_box(HWND owner, const std::vector<help_line>& lines, HFONT font, int dpi) {
  // A template of the box alone: popup, caption, title; the cells are made when it opens.
  alignas(4) WORD words[64] = {};
  auto* header = reinterpret_cast<DLGTEMPLATE*>(words);
  header->style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  // These sizes are in dialog units and only start the box; lay_out replaces them with
  // SetWindowPos.
  header->cx = 100;
  header->cy = 50;
  // The two skipped words are the menu and class entries, left zero by the initializer; the
  // title's terminating zero also comes from the zeroed array.
  WORD* tail = words + sizeof(DLGTEMPLATE) / sizeof(WORD) + 2;  // no menu, the usual class
  for (const wchar_t* c = L"Array viewer help"; *c; ++c) *tail++ = static_cast<WORD>(*c);
  const help_box help{&lines, font, dpi};
  // The call is modal and returns only when the box closes, so help, on this stack, lives as long
  // as the box does.
  DialogBoxIndirectParamW(this_module(), header, owner, help_proc, reinterpret_cast<LPARAM>(&help));
}

}  // namespace aview
