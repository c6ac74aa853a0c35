/*
 * Finds where a viewer window goes on the desktop: a remembered place is moved onto some monitor's
 * work area, and a new window goes beside the window the user works in. Both hand the geometry to
 * the core placement functions, with minimum sizes and a cascade step given at 96 DPI.
 */
#include "aview/frame/frame_placement.h"

#include <vector>

#include "aview/core/placement.h"
#include "aview/win32/dpi.h"

namespace aview {

namespace {

// At 96 DPI: a side with less room is not used, and a smaller remembered place is grown.
constexpr int min_width = 400;
constexpr int min_height = 300;
// The step passed to beside, scaled to the DPI like the minimums.
constexpr int cascade = 32;

screen_rect from(const RECT& r) {
  return {r.left, r.top, r.right, r.bottom};
}

// Called once per monitor; one whose info fails is skipped, and TRUE keeps the enumeration going.
BOOL CALLBACK add_work_area(HMONITOR monitor, HDC, LPRECT, LPARAM list) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info))
    reinterpret_cast<std::vector<screen_rect>*>(list)->push_back(from(info.rcWork));
  return TRUE;
}

// Window placements are in workspace coordinates: screen coordinates less the primary work
// area's offset (a task bar on the left or at the top).
POINT workspace_offset() {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
  // A task bar 40 pixels wide on the primary monitor's left gives an offset of (40, 0).
  return {info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top};
}

// The active window of this thread unless it is none or self; then the foreground window, only if
// this process owns it. A hidden or minimized result, or self, gives nullptr.
HWND users_window(HWND self) {
  HWND active = GetActiveWindow();
  if (active == nullptr || active == self) {
    active = GetForegroundWindow();
    DWORD process = 0;
    if (active != nullptr) GetWindowThreadProcessId(active, &process);
    if (process != GetCurrentProcessId()) return nullptr;
  }
  if (active == self || !IsWindowVisible(active) || IsIconic(active)) return nullptr;
  return active;
}

}  // namespace

window_place reachable(const window_place& place) {
  std::vector<screen_rect> areas;
  EnumDisplayMonitors(nullptr, nullptr, add_work_area, reinterpret_cast<LPARAM>(&areas));
  const POINT offset = workspace_offset();
  const screen_rect on_screen{place.left + offset.x, place.top + offset.y, place.right + offset.x,
                              place.bottom + offset.y};
  // The minimums here are unscaled; the maximized flag passes through unchanged.
  const screen_rect moved = usable_place(on_screen, areas, min_width, min_height);
  return {moved.left - offset.x, moved.top - offset.y, moved.right - offset.x,
          moved.bottom - offset.y, place.maximized};
}

std::optional<RECT> place_beside_active(HWND self, int width, int height, int dpi) {
  HWND active = users_window(self);
  // Any failing step below gives nothing, and the caller keeps its own placement.
  if (active == nullptr) return std::nullopt;
  RECT active_rect{};
  if (!GetWindowRect(active, &active_rect)) return std::nullopt;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromRect(&active_rect, MONITOR_DEFAULTTONEAREST), &info))
    return std::nullopt;
  // Uses the work area of the monitor nearest the user's window, not the primary one.
  const screen_rect place =
      beside(from(active_rect), width, height, from(info.rcWork), scale(min_width, dpi),
             scale(min_height, dpi), scale(cascade, dpi));
  return RECT{place.left, place.top, place.right, place.bottom};
}

void place_beside_active(HWND window, int dpi) {
  RECT own{};
  if (!GetWindowRect(window, &own)) return;
  const std::optional<RECT> place =
      place_beside_active(window, own.right - own.left, own.bottom - own.top, dpi);
  if (!place) return;
  SetWindowPos(window, nullptr, place->left, place->top, place->right - place->left,
               place->bottom - place->top, SWP_NOZORDER | SWP_NOACTIVATE);
}

int dpi_beside_active() {
  // nullptr as self, since the new window does not exist yet.
  if (HWND active = users_window(nullptr)) return window_dpi(active);
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // 96 when the screen's DPI cannot be read.
  return dpi > 0 ? dpi : 96;
}

}  // namespace aview
