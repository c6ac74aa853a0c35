// The comparison picture: the degree-10 tables with equidistant and Chebyshev nodes,
// computed with the engine, handed to the real viewer one after the other under one name
// as the program does, then Compare on and a label typed into each legend line. Written by
// the viewer's own PNG and SVG exports of the Vector view:
//   aview_compare_picture OUTPUT_DIR
#include <windows.h>

#include <cstdio>
#include <string>

#include "tools/pictures/shown_viewer.h"

using namespace pictures;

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
  if (!aview_probe()->save_as(viewer, &picture)) return 3;
  std::printf("%ls\n", path.c_str());
  // The same as SVG, to hold beside the PNG.
  const std::wstring svg = dir + L"\\compare-equidistant-chebyshev-10.svg";
  aview::save_request request;
  request.path = svg.c_str();
  request.format = L"svg";
  if (!aview_probe()->save_as(viewer, &request)) return 4;
  std::printf("%ls\n", svg.c_str());
  return 0;
}
