// The degree-10 tables of the pictures handed to the real viewer as the program hands them,
// and the viewer driven through its windows as a user would.
#pragma once

#include <windows.h>

#include <cstdint>

#include "aview/aview.h"
#include "aview/frame/messages.h"
#include "aview/probe.h"
#include "aview/views/plot/plot_view.h"
#include "aview/views/plot/plot_window.h"
#include "interp/interp.h"
#include "tests/support/gui_wait.h"

namespace pictures {

using test_support::pump_until;

inline constexpr char table_name[] = "Lagrange interpolation";
// The flags word's type bits for 8-byte reals; the constructor adds AGL_FLAG_ALLOCATED once the
// block is allocated.
inline constexpr uint32_t real8_bits = static_cast<uint32_t>(AGL_TYPE_REAL8) << AGL_TYPE_SHIFT;

struct shown_table {
  // The idle descriptor: 8-byte elements, 2 rows 8 bytes apart and grid_points columns 16 bytes
  // apart, both counted from 1, with base and offset 0.
  agl_descriptor descriptor{0, 8, 0, real8_bits, 2, {{2, 8, 1}, {grid_points, 16, 1}}};
  int32_t status = 0;

  // The block, flag and offset must be in place first, because runge_table writes through base +
  // offset with these strides. Offset -24 cancels 1*8 + 1*16, so element (1, 1) is the block's
  // first double. The three viewer calls then share one status word.
  shown_table(int32_t type, int32_t degree) {
    agl_allocate(2 * grid_points * 8, &descriptor, 0);
    descriptor.flags |= AGL_FLAG_ALLOCATED;
    descriptor.offset = -24;
    runge_table(
        type, degree,
        {descriptor.base, descriptor.offset, descriptor.dims[0].stride, descriptor.dims[1].stride});
    FAGLSTARTWATCH(&descriptor, &status);
    FAGLSHOW(&descriptor, &status);
    FAGLNAME(&descriptor, table_name, static_cast<int32_t>(sizeof table_name - 1), &status);
  }
  // The viewer is closed before the block it reads is freed.
  ~shown_table() {
    FAGLCLOSE(&descriptor, &status);
    agl_deallocate(reinterpret_cast<void*>(descriptor.base), 2);
  }
};

inline HWND viewer_window() {
  return FindWindowW(aview::frame_class_name, L"Lagrange interpolation - Array viewer");
}

// Returns the first visible AViewPlot child of the viewer, or nullptr when none is visible.
inline HWND shown_plot(HWND viewer) {
  for (HWND child = FindWindowExW(viewer, nullptr, L"AViewPlot", nullptr); child != nullptr;
       child = FindWindowExW(viewer, child, L"AViewPlot", nullptr))
    if (IsWindowVisible(child)) return child;
  return nullptr;
}

inline aview::plot::plot_legend legend_of(HWND viewer) {
  aview::plot::plot_legend legend;
  // Repaints the plot at once so the legend is laid out before the probe reads its places.
  RedrawWindow(shown_plot(viewer), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  aview_probe()->plot_legend(viewer, &legend);
  return legend;
}

// A double-click on the legend line, the label typed, Enter.
inline bool type_label(HWND viewer, int line, const wchar_t* label) {
  const aview::plot::plot_legend legend = legend_of(viewer);
  if (line >= legend.lines) return false;
  const RECT& r = legend.line[line].place;
  // The middle of the line's rectangle: left 10, right 110, top 20, bottom 40 gives (60, 30).
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  HWND plot = shown_plot(viewer);
  // Sends down, up, double-click, up in that order, the order a real double-click delivers, each
  // sent synchronously to the plot.
  SendMessageW(plot, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(plot, WM_LBUTTONUP, 0, at);
  SendMessageW(plot, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  SendMessageW(plot, WM_LBUTTONUP, 0, at);
  HWND edit = FindWindowExW(plot, nullptr, L"Edit", nullptr);
  if (edit == nullptr) return false;
  SetWindowTextW(edit, label);
  // Enter is posted rather than sent. Messages are then pumped until the edit box is destroyed,
  // which shows that the label was taken.
  PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
  return pump_until([&] { return !IsWindow(edit); });
}
}  // namespace pictures
