// A one-line box for a short text typed over a window: a legend line's label, a formula.
// It opens with the keyboard focus and its text selected, lies inside its parent's client
// area, and, while a check finds fault with the text, says under itself what is wrong. It
// takes at most its limit of UTF-16 units; a tab typed is a blank, and a paste is one line
// (core/typed_text.h). It ends on Enter (only while the text passes the check), on Esc, or
// when the focus leaves it, by posting a message to its parent; the parent then reads the
// text and closes it.
#pragma once

#include <windows.h>

#include <cstddef>
#include <functional>
#include <string>

#include "aview/core/typed_text.h"

namespace aview {

struct line_box_spec {
  RECT place{};  // where it would lie, in the parent's client pixels; moved to fit inside
  HFONT font = nullptr;
  std::wstring text;
  // What is wrong with a text ("missing ')' at 9"); empty when it may be kept.
  std::function<std::wstring(const std::wstring&)> check;
  bool keep_on_leave = true;  // the focus leaving keeps a text that passes, or cancels
  // Posted to the parent: wParam 1 to keep the text, 0 not; lParam the box, so that the end
  // of a box closed since is told from that of the one open now.
  UINT end_message = 0;
  std::size_t limit = typed_text_units;
};

// The box's edit control (class "Edit", so the viewer's shortcuts leave its keys alone),
// or null. The parent is made to clip its children, so that its paints leave the box be.
HWND open_line_box(HWND parent, const line_box_spec& spec);
// The text in the box, cut to its limit (a text set with WM_SETTEXT may be longer).
std::wstring line_box_text(HWND box);
// Destroys the box, the focus going to its parent, without posting its end.
void close_line_box(HWND box);
// What the check says of the text now; empty when nothing is wrong (or no box).
std::wstring line_box_problem(HWND box);
// Where a box of this size goes in a client area of that size: moved left and up as far as
// it must, then cut to the area.
RECT fit_inside(RECT wanted, int client_width, int client_height);

}  // namespace aview
