// The viewer's one font policy. Controls (toolbar, status bar, table) use the system's
// message font; pictures (the plot, on screen and in files) use the first installed face of
// a short list, so that they look the same on every system. Both scale with the DPI.
#pragma once

#include <windows.h>

namespace aview {

// The system's message font at the given DPI.
HFONT create_ui_font(int dpi);
// A face for pictures at `points_x10` tenths of a point; `escapement` in tenths of a degree.
HFONT create_picture_font(int dpi, int points_x10, int weight, int escapement);

}  // namespace aview
