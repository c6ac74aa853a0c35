// The viewer's status line: parts of text side by side and a size grip, drawn by itself. It
// answers the status bar messages the frame and its tests send (SB_SETPARTS, SB_SETTEXTW,
// SB_GETTEXTW, SB_GETTEXTLENGTHW, WM_SETFONT) and looks like the common control, which under
// Wine costs several milliseconds a paint and again at every size; this costs a fill and a
// text per part. A part's text may carry pieces to drop where it is too narrow
// (aview/core/status_text.h): the strip drops them whole, the last first, and cuts the rest
// with an ellipsis only when even that does not fit.
#pragma once

#include <windows.h>

#include "aview/core/status_text.h"

namespace aview {

bool register_status_class();
// At the parent's bottom once fitted; nullptr if the window cannot be made.
HWND create_status_strip(HWND parent, int id, HFONT font);
// Across the bottom of the parent's client area, at the height of its font.
void fit_status_strip(HWND strip);
// What a part shows at the strip's width and font now, and whether even its values are cut.
status_fit shown_status(HWND strip, int part);

}  // namespace aview
