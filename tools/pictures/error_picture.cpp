// The error picture: the degree-10 tables with equidistant and Chebyshev nodes from the
// engine, compared in the real viewer as in the comparison picture, with the reference
// formula 1/(1+x^2) typed into its box, the error view on the log y axis, and the legend's
// largest errors. Written by the viewer's own PNG export of the Vector view:
//   aview_error_picture OUTPUT_DIR
#include <windows.h>

#include <cstdio>
#include <string>

#include "tools/pictures/shown_viewer.h"

namespace {

using namespace pictures;
using test_support::pump_until;

// F's box, the formula typed, Enter.
bool type_formula(HWND viewer, const wchar_t* text) {
  SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_reference_formula, 0), 0);
  HWND edit = FindWindowExW(shown_plot(viewer), nullptr, L"Edit", nullptr);
  if (edit == nullptr) return false;
  SetWindowTextW(edit, text);
  PostMessageW(edit, WM_KEYDOWN, VK_RETURN, 1);
  return pump_until([&] { return !IsWindow(edit); });
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  set_fp_environment();
  // The commands below toggle: nothing remembered for the name from an earlier start.
  SetEnvironmentVariableW(L"AVIEW_SETTINGS_FILE", L"-");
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
  if (!type_formula(viewer, L"1/(1+x^2)")) return 3;
  for (const UINT command : {aview::cmd_error_view, aview::cmd_y_log})
    SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(command, 0), 0);
  const std::wstring path = dir + L"\\error-equidistant-chebyshev-10.png";
  aview::save_request picture;
  picture.path = path.c_str();
  picture.format = L"png";
  if (!aview_probe()->save_as(viewer, &picture)) return 4;
  std::printf("%ls\n", path.c_str());
  return 0;
}
