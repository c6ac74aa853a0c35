// Command ids of the viewer window's menu, toolbar and keys, and the private messages a
// test (or a caller in the same process) can send to the viewer window.
#pragma once

#include <windows.h>

#include <cstdint>

namespace aview {

enum command_id : UINT {
  cmd_view_table = 40001,
  cmd_view_vector,
  cmd_view_graph,
  cmd_copy,
  cmd_save,
  cmd_close,
  cmd_full_precision,
  cmd_fit,
  cmd_back,
  cmd_forward,
  cmd_zoom_in,
  cmd_zoom_out,
  cmd_markers,
  cmd_y_linear,
  cmd_y_log,
  cmd_y_symlog,
  cmd_help,
};

// The viewer window's class name.
inline constexpr wchar_t frame_class_name[] = L"AView110Viewer";

// Returns the current view: 0 Table, 1 Vector, 2 Graph (aview::view_kind).
inline constexpr UINT msg_get_view = WM_APP + 1;
// Returns how many times the window took new data from the block since it opened.
inline constexpr UINT msg_get_refresh_count = WM_APP + 2;
// lParam: cell_text_request*; fills its text as the table shows that cell. Returns 1, or 0
// when the cell does not exist.
inline constexpr UINT msg_get_cell_text = WM_APP + 3;
// lParam: const wchar_t* path; writes the array there as CSV. Returns 1 on success.
inline constexpr UINT msg_save_csv = WM_APP + 4;
// Returns the table's significant digits (6 or 17).
inline constexpr UINT msg_get_digits = WM_APP + 5;
// lParam: const wchar_t* path; writes the plot as the window shows it there as PNG.
// Returns 1 on success.
inline constexpr UINT msg_save_png = WM_APP + 6;

// Returns how many times the plot took new data since the window opened.
inline constexpr UINT msg_get_plot_builds = WM_APP + 7;

struct cell_text_request {
  int32_t row = 0;     // 0-based
  int32_t column = 0;  // 0-based
  wchar_t text[64] = {};
};

}  // namespace aview
