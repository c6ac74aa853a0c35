// The viewer's windows as the benchmarks find them.
#pragma once

#include <windows.h>

namespace bench {

// The view on show: the largest visible child of the viewer window.
inline HWND largest_visible_child(HWND parent) {
  HWND best = nullptr;
  LONG area = 0;
  for (HWND child = GetWindow(parent, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    RECT r{};
    GetClientRect(child, &r);
    if (IsWindowVisible(child) && r.right * r.bottom > area)
      best = child, area = r.right * r.bottom;
  }
  return best;
}

}  // namespace bench
