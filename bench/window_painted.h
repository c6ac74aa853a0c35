// Whether a window is on screen and drawn: shown, with neither it nor any shown child
// waiting for a paint. What the Windows benchmarks wait for before they stop the clock.
#pragma once

#include <windows.h>

inline BOOL CALLBACK child_unpainted(HWND child, LPARAM found) {
  if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) {
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
  }
  return TRUE;
}

inline bool painted(HWND window) {
  if (window == nullptr || !IsWindowVisible(window)) return false;
  if (GetUpdateRect(window, nullptr, FALSE)) return false;
  bool unpainted = false;
  EnumChildWindows(window, child_unpainted, reinterpret_cast<LPARAM>(&unpainted));
  return !unpainted;
}
