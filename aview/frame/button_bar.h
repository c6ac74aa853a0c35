// The viewer's toolbar: flat text buttons in groups, drawn by itself. A click sends the
// parent WM_COMMAND with the button's id; tooltips ask the parent with TTN_GETDISPINFOW. It
// answers the toolbar messages the frame and its tests send (TB_GETSTATE, TB_ENABLEBUTTON,
// TB_CHECKBUTTON, TB_GETRECT, TB_AUTOSIZE, WM_SETFONT) and looks like the flat common
// toolbar, whose paint under Wine costs a few milliseconds more. It never changes a
// button's state itself: the parent tells it what each command's state is.
#pragma once

#include <windows.h>

#include <vector>

namespace aview {

struct bar_button {
  UINT id = 0;
  const wchar_t* text = L"";
  bool group_start = false;  // a separator before it
};

bool register_button_bar_class();
// Every button enabled and not checked, its text in `font`; nullptr if the window cannot be
// made.
HWND create_button_bar(HWND parent, int id, const std::vector<bar_button>& buttons, HFONT font);

}  // namespace aview
