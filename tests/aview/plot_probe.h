// Looking at the viewer's plot as a user would see it: the plot window on show, its legend as
// drawn, its pixels, its SVG, and clicks on it, all through window messages.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "aview/frame/messages.h"
#include "aview/probe.h"
#include "aview/views/plot/plot_view.h"
#include "aview/views/plot/plot_window.h"
#include "aview/win32/dib_surface.h"
#include "tests/aview/held_table.h"
#include "tests/support/files.h"
#include "tests/support/gui_wait.h"

namespace aview_test {

inline void command(HWND viewer, UINT id) {
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

inline HWND shown_plot(HWND viewer) {
  for (HWND child = FindWindowExW(viewer, nullptr, L"AViewPlot", nullptr); child != nullptr;
       child = FindWindowExW(viewer, child, L"AViewPlot", nullptr))
    if (IsWindowVisible(child)) return child;
  return nullptr;
}

// The legend as the plot draws it now.
inline aview::plot::plot_legend legend_of(HWND viewer) {
  aview::plot::plot_legend legend;
  if (HWND plot = shown_plot(viewer))
    RedrawWindow(plot, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  aview_probe()->plot_legend(viewer, &legend);
  return legend;
}

inline std::wstring line_text(const aview::plot::plot_legend& legend, int i) {
  return i < legend.lines ? std::wstring(legend.line[i].text) : std::wstring(L"(none)");
}

inline bool starts_with(const std::wstring& s, const std::wstring& head) {
  return s.compare(0, head.size(), head) == 0;
}

// How many pixels of the plot have exactly this colour, as the window draws it.
inline int pixels_of(HWND viewer, uint32_t colour) {
  HWND plot = shown_plot(viewer);
  RECT r{};
  GetClientRect(plot, &r);
  aview::dib_surface image;
  if (!image.resize(r.right, r.bottom)) return -1;
  SendMessageW(plot, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(image.dc()), PRF_CLIENT);
  GdiFlush();
  int n = 0;
  for (int i = 0; i < r.right * r.bottom; ++i) n += (image.bits()[i] & 0xFFFFFF) == colour;
  return n;
}

// A click, or a double-click as the system delivers it: down, up, double-click, up.
inline void click(HWND window, POINT p, bool twice) {
  const LPARAM at = MAKELPARAM(p.x, p.y);
  SendMessageW(window, WM_MOUSEMOVE, 0, at);
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(window, WM_LBUTTONUP, 0, at);
  if (!twice) return;
  SendMessageW(window, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
  SendMessageW(window, WM_LBUTTONUP, 0, at);
}

inline POINT centre(const RECT& r) {
  return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// The plot as Save writes it in SVG; empty on failure.
inline std::string saved_svg(HWND viewer) {
  const std::wstring path = test_support::temp_file(L"aview_plot_probe.svg");
  if (!aview_test::save_as(viewer, L"svg", path)) return {};
  std::string svg = test_support::file_text(path);
  DeleteFileW(path.c_str());
  return svg;
}

// The first path of each group of this class in an SVG of the plot, in order.
inline std::vector<std::string> group_paths(const std::string& svg, const std::string& group) {
  std::vector<std::string> paths;
  const std::string open = "<g class=\"" + group + "\">";
  for (std::size_t at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1)) {
    const std::size_t path = svg.find("<path ", at);
    if (path == std::string::npos) break;
    paths.push_back(svg.substr(path, svg.find("/>", path) - path));
  }
  return paths;
}

// The reference formula's box over the plot on show, or null.
inline HWND formula_box(HWND viewer) {
  return FindWindowExW(shown_plot(viewer), nullptr, L"Edit", nullptr);
}

// Types `text` into the formula box, as the user would, and presses Enter; false when no box
// opened or it stayed open.
inline bool enter_formula(HWND viewer, const wchar_t* text) {
  command(viewer, aview::cmd_reference_formula);
  HWND box = formula_box(viewer);
  if (box == nullptr) return false;
  SetWindowTextW(box, text);
  PostMessageW(box, WM_KEYDOWN, VK_RETURN, 1);
  return test_support::pump_until([&] { return !IsWindow(box); });
}

// The tooltip of the plot window that shows the runs' values, or null.
inline HWND readout_tip(HWND plot) {
  struct search {
    HWND plot, found;
  } wanted{plot, nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM p) CALLBACK -> BOOL {
        auto* s = reinterpret_cast<search*>(p);
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = s->plot;
        tool.uId = 1;
        if (lstrcmpiW(name, TOOLTIPS_CLASSW) == 0 &&
            SendMessageW(window, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)))
          s->found = window;
        return s->found == nullptr;
      },
      reinterpret_cast<LPARAM>(&wanted));
  return wanted.found;
}

inline std::wstring tip_text(HWND tip, HWND plot) {
  wchar_t text[512] = {};
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = plot;
  tool.uId = 1;
  tool.lpszText = text;
  SendMessageW(tip, TTM_GETTEXTW, std::size(text), reinterpret_cast<LPARAM>(&tool));
  return text;
}

}  // namespace aview_test
