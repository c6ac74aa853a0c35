// A viewer with no remembered place opens beside the caller's active window, not over it.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/aview/held_table.h"
#include "tests/support/gui_wait.h"

namespace {

// Opens a visible 420-by-320 window at the screen's origin, makes it the active window and waits
// until it is, so that it stands in for the caller. A viewer shown for a table with no name,
// through FAGLSTARTWATCH then FAGLSHOW, must then not overlap that window, must lie within the
// work area of the monitor nearest it, and must be at least 400 pixels wide. The caller's window
// is destroyed only after the table's scope has ended.
TEST(Placement, ANewViewerOpensBesideTheActiveWindowAtTheOrigin) {
  HWND active = CreateWindowExW(0, L"STATIC", L"caller", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                420, 320, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(active, nullptr);
  SetForegroundWindow(active);
  SetActiveWindow(active);
  ASSERT_TRUE(test_support::pump_until([&] { return GetActiveWindow() == active; }));
  RECT caller{};
  GetWindowRect(active, &caller);
  ASSERT_EQ(caller.left, 0);
  ASSERT_EQ(caller.top, 0);
  {
    aview_test::held_table table;  // no name: nothing remembered
    FAGLSTARTWATCH(&table.descriptor, &table.status);
    FAGLSHOW(&table.descriptor, &table.status);
    ASSERT_EQ(table.status, AGL_STATUS_OK);
    HWND viewer = aview_test::only_viewer();
    ASSERT_NE(viewer, nullptr);
    RECT placed{}, overlap{};
    GetWindowRect(viewer, &placed);
    EXPECT_FALSE(IntersectRect(&overlap, &placed, &caller))
        << "viewer " << placed.left << "," << placed.top << "," << placed.right << ","
        << placed.bottom;
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(active, MONITOR_DEFAULTTONEAREST), &monitor);
    EXPECT_GE(placed.left, monitor.rcWork.left);
    EXPECT_GE(placed.top, monitor.rcWork.top);
    EXPECT_LE(placed.right, monitor.rcWork.right);
    EXPECT_LE(placed.bottom, monitor.rcWork.bottom);
    EXPECT_GE(placed.right - placed.left, 400) << "a usable width";
  }
  DestroyWindow(active);
}

}  // namespace
