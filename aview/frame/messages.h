// The viewer window's class name and the private messages a test (or a caller in the same
// process) can send it; the command ids of its menu, toolbar and keys.
#pragma once

#include <windows.h>

#include "aview/core/commands.h"
#include "aview/views/registry.h"
#include "aview/views/table/table_view.h"

namespace aview {

// The viewer window's class name.
inline constexpr wchar_t frame_class_name[] = L"AView110Viewer";
// Its status line's; the line answers the common status bar's messages for its text.
inline constexpr wchar_t status_class_name[] = L"AView110Status";
// Its toolbar's; the bar answers the common toolbar's messages for its buttons' states.
inline constexpr wchar_t button_bar_class_name[] = L"AView110Toolbar";

// Returns the current view's position in registered_views() (aview::registered_view).
inline constexpr UINT msg_get_view = WM_APP + 1;
// Returns how many times the window took new data from the block since it opened.
inline constexpr UINT msg_get_refresh_count = WM_APP + 2;
// lParam: const wchar_t* path; writes the array there as CSV. Returns 1 on success.
inline constexpr UINT msg_save_csv = WM_APP + 4;
// lParam: const wchar_t* path; writes the plot as the window shows it there as PNG.
// Returns 1 on success.
inline constexpr UINT msg_save_png = WM_APP + 6;
// Returns how many times the picture views (Vector, Graph) took new data since the window
// opened.
inline constexpr UINT msg_get_plot_builds = WM_APP + 7;
// lParam: save_request*; writes its path in the first format (of the shown view, then of
// the others) whose label or extension is its format, as Save would, and fills its error
// when that fails. Returns 1 on success.
inline constexpr UINT msg_save_as = WM_APP + 10;
struct save_request {
  const wchar_t* path = nullptr;
  const wchar_t* format = nullptr;  // "csv", "png", or a label of the save dialog
  wchar_t error[256] = {};
};
// msg_get_cell_text and msg_get_digits: the Table view's own (views/table/table_view.h).

}  // namespace aview
