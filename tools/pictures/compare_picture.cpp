// The comparison picture: the degree-10 tables with equidistant and Chebyshev nodes,
// computed with the engine, handed to the real viewer one after the other under one name
// as the program does, then Compare on and a label typed into each legend line. Written by
// the viewer's own PNG and SVG exports of the Vector view:
//   aview_compare_picture OUTPUT_DIR
#include <windows.h>

#include <cstdio>
#include <string>

#include "aview/aview.h"
#include "aview/frame/messages.h"
#include "aview/probe.h"
#include "aview/views/plot/plot_view.h"
#include "aview/views/plot/plot_window.h"
#include "interp/interp.h"
#include "tests/support/gui_wait.h"

namespace {

using test_support::pump_until;

constexpr char table_name[] = "Lagrange interpolation";
constexpr uint32_t real8_bits = static_cast<uint32_t>(AGL_TYPE_REAL8) << AGL_TYPE_SHIFT;

struct shown_table {
  agl_descriptor descriptor{0, 8, 0, real8_bits, 2, {{2, 8, 1}, {grid_points, 16, 1}}};
  int32_t status = 0;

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
  ~shown_table() {
    FAGLCLOSE(&descriptor, &status);
    agl_deallocate(reinterpret_cast<void*>(descriptor.base), 2);
  }
};

HWND viewer_window() {
  return FindWindowW(aview::frame_class_name, L"Lagrange interpolation - Array viewer");
}

HWND shown_plot(HWND viewer) {
  for (HWND child = FindWindowExW(viewer, nullptr, L"AViewPlot", nullptr); child != nullptr;
       child = FindWindowExW(viewer, child, L"AViewPlot", nullptr))
    if (IsWindowVisible(child)) return child;
  return nullptr;
}

aview::plot::plot_legend legend_of(HWND viewer) {
  aview::plot::plot_legend legend;
  RedrawWindow(shown_plot(viewer), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  aview_probe()->plot_legend(viewer, legend);
  return legend;
}

// A double-click on the legend line, the label typed, Enter.
bool type_label(HWND viewer, int line, const wchar_t* label) {
  const aview::plot::plot_legend legend = legend_of(viewer);
  if (line >= legend.lines) return false;
  const RECT& r = legend.line[line].place;
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  HWND plot = shown_plot(viewer);
  SendMessageW(plot, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(plot, WM_LBUTTONUP, 0, at);
  SendMessageW(plot, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  SendMessageW(plot, WM_LBUTTONUP, 0, at);
  HWND edit = FindWindowExW(plot, nullptr, L"Edit", nullptr);
  if (edit == nullptr) return false;
  SetWindowTextW(edit, label);
  PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
  return pump_until([&] { return !IsWindow(edit); });
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  set_fp_environment();
  const std::wstring dir = argc > 1 ? argv[1] : L".";
  { shown_table earlier(subdivision_equidistant, 10); }
  shown_table now(subdivision_chebyshev, 10);
  HWND viewer = viewer_window();
  if (viewer == nullptr) return 1;
  // The plot 1280 x 800 like the other pictures: the window around it.
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_view_vector, 0), 0);
  RECT window{}, plot{};
  GetWindowRect(viewer, &window);
  GetClientRect(shown_plot(viewer), &plot);
  SetWindowPos(viewer, nullptr, 0, 0, window.right - window.left + 1280 - plot.right,
               window.bottom - window.top + 800 - plot.bottom, SWP_NOMOVE | SWP_NOZORDER);
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_compare, 0), 0);
  if (!type_label(viewer, 0, L"Chebyshev nodes, degree 10") ||
      !type_label(viewer, 1, L"Equidistant nodes, degree 10"))
    return 2;
  const std::wstring path = dir + L"\\compare-equidistant-chebyshev-10.png";
  aview::save_request picture;
  picture.path = path.c_str();
  picture.format = L"png";
  if (!aview_probe()->save_as(viewer, picture)) return 3;
  std::printf("%ls\n", path.c_str());
  // The same as SVG, to hold beside the PNG.
  const std::wstring svg = dir + L"\\compare-equidistant-chebyshev-10.svg";
  aview::save_request request;
  request.path = svg.c_str();
  request.format = L"svg";
  if (!aview_probe()->save_as(viewer, request)) return 4;
  std::printf("%ls\n", svg.c_str());
  return 0;
}
