// Where a viewer window goes on the desktop: the monitors' side of core/placement.h.
#pragma once

#include <windows.h>

#include <optional>

#include "aview/core/view_memory.h"

namespace aview {

// A remembered place (as GetWindowPlacement gives it) brought onto a monitor when it lies off
// every one, e.g. after a monitor was unplugged, and given a usable size that fits the
// monitor's work area.
window_place reachable(const window_place& place);

// Moves a window with no remembered place beside the window the user works in: this thread's
// active window, else the foreground window if it belongs to this process. Without either
// the window stays where it is.
void place_beside_active(HWND window, int dpi);
// That place for a window of this size, which need not exist yet (self: the window or
// nullptr); nothing when there is no window to go beside.
std::optional<RECT> place_beside_active(HWND self, int width, int height, int dpi);
// The DPI a new window placed beside the user's window will most likely get: that window's,
// else the system's.
int dpi_beside_active();

}  // namespace aview
