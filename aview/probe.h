// What the test programs ask the viewer windows of their own process. Only the library's
// build for the tests, AView110Probe.dll, exports aview_probe(); the shipped AView110.dll
// exports its six names and nothing else. Function calls, not window messages: nothing
// another process can post reaches them.
#pragma once

#include <windows.h>

#include <cstdint>

#include "aview/views/plot/plot_window.h"
#include "aview/views/table/table_window.h"

namespace aview {

struct cell_text_request {
  int32_t row = 0;     // 0-based
  int32_t column = 0;  // 0-based
  wchar_t text[64] = {};
};

struct save_request {
  const wchar_t* path = nullptr;
  const wchar_t* format = nullptr;  // "csv", "png", or a label of the save dialog
  wchar_t error[256] = {};
};

struct status_request {
  int part = 1;  // of the status line: 0 the table's name and shape, 1 the view's text
  wchar_t text[512] = {};
  bool cut = false;  // drawn cut short with an ellipsis
};

// Every function takes a viewer window of the calling thread, as the FAGL calls do; given
// any other window, or called on another thread, or with a null request, it answers nothing
// (-1, false).
struct viewer_probe {
  // The current view's position in registered_views() (aview::registered_view).
  int (*view)(HWND viewer);
  // How many times the window took new data from the block since it opened.
  int (*refresh_count)(HWND viewer);
  // How many times the picture views (Vector, Graph) took new data since it opened.
  int (*picture_builds)(HWND viewer);
  // Writes the request's path in the first format (of the shown view, then of the others)
  // whose label or extension is its format, as Save would, and fills its error when that
  // fails. True on success.
  bool (*save_as)(HWND viewer, save_request* request);
  // The Table view's significant digits (6 or 17), and whether it shows a line per column of
  // the array.
  int (*digits)(HWND viewer);
  int (*transposed)(HWND viewer);
  // The text the table shows for element (row, column), 0-based; false when there is none.
  bool (*cell_text)(HWND viewer, cell_text_request* request);
  // The text drawn at a place of the grid as shown (row: line, column: field; -1 is the
  // header line or the index field, both -1 the corner); false where there is none.
  bool (*shown_cell_text)(HWND viewer, cell_text_request* request);
  // The first line and field of the table in sight.
  bool (*first_in_sight)(HWND viewer, grid_place* place);
  // The legend of the plot view on show as last drawn; false when no plot view is shown.
  bool (*plot_legend)(HWND viewer, plot::plot_legend* legend);
  // What a part of the status line shows at its width now: its values and the notes and
  // hints kept whole; false without one.
  bool (*shown_status)(HWND viewer, status_request* request);
  // Starts the save as save_as does and returns at once, as Save does after its dialog: the
  // writing goes on while the caller takes messages. False, with the error, when it cannot
  // start.
  bool (*start_save_as)(HWND viewer, save_request* request);
  // Whether a save of the viewer is under way.
  int (*saving)(HWND viewer);
};

}  // namespace aview

extern "C" const aview::viewer_probe* aview_probe();
