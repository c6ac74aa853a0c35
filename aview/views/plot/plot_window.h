// The plot child window of the viewer: Vector and Graph views of an array snapshot, with
// zoom, pan, view history, linear / log / symmetric-log y axes and the nearest point.
// The plot view makes it, with the plot's state that the view holds from its own making,
// and forwards the frame's data and commands; the frame shows the status text it sends.
//
// Mouse: wheel zooms about the cursor (Ctrl: x only, Shift: y only); left drag zooms to the
// rectangle (a thin one zooms one axis); right or middle drag, or Shift + left drag, pans;
// double-click fits. Keys while it has the focus: arrows pan, Esc ends a drag; the other
// keys are the viewer's commands (its command table), which reach it through
// run_plot_command.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "aview/core/array_snapshot.h"
#include "aview/core/commands.h"
#include "aview/core/run_history.h"
#include "aview/views/plot/plot_types.h"

namespace aview::plot {

// Creates the plot child window (WS_CHILD | WS_VISIBLE) with the given control id; registers
// the window class on first use. Returns nullptr on failure. Key presses the plot does not
// use itself are sent on to the parent as WM_KEYDOWN.
HWND create_plot_window(HWND parent, int id);

// Hands the window its data. The snapshot must stay valid until the next call or until the
// window is destroyed; call again whenever the data changes. If the user has zoomed or
// panned, the view is kept; otherwise it is fitted to the new data. nullptr clears.
void set_plot_data(HWND plot, const array_snapshot* data, plot_mode mode);

// The earlier runs of the array's name (shared with the viewer's other views) and when the
// table on show was shown. While comparing (cmd_compare) they are drawn behind it, listed in
// a legend whose lines hide or show a run on a click and take a label on a double-click.
void set_plot_earlier(HWND plot, std::shared_ptr<run_list> runs, const std::string& shown_at);

// Carries out a command; returns false if it does nothing now (e.g. back with no history).
// The plot's commands are cmd_fit, cmd_back, cmd_forward, cmd_zoom_in, cmd_zoom_out (about
// the centre), cmd_markers, cmd_compare, the three y scales, cmd_reference_formula (a box
// for the formula, in the Vector view) and cmd_error_view.
bool run_plot_command(HWND plot, command_id command);

// What the frame needs for menu check marks and greying.
struct plot_state {
  plot_mode mode = plot_mode::vector;
  y_scale scale = y_scale::linear;
  bool markers = false;
  bool can_back = false;
  bool can_forward = false;
  bool log_possible = false;      // some finite y is > 0
  bool symlog_suggested = false;  // data spans many decades and changes sign
  bool fitted = true;             // the view is the fit of the data
  bool compare = false;           // earlier runs drawn behind
  std::size_t earlier_runs = 0;   // runs kept under the name
  bool formula_possible = false;  // the view has an x for a reference formula
  bool has_formula = false;
  bool error_view = false;  // the curves drawn as their errors to the formula
  double x0 = 0, x1 = 1;    // the visible range, data units
  double y0 = 0, y1 = 1;
  RECT area{};  // the plot area in client pixels
  // The x axis' name, the y axis' name and the title as last drawn (a double-click types
  // them), client pixels.
  RECT names[3]{};
};
plot_state get_plot_state(HWND plot);

// Sent to the parent as WM_NOTIFY (idFrom = the control id) whenever the cursor moves over
// the plot or leaves it, and when the data or view changes. `text` is ready for the status
// bar, e.g. L"x = 1.25  y = 0.39   nearest: column 563  x = 1.2462  y = 0.39175": the values
// first, then notes and hints as pieces the line may drop (aview/core/status_text.h). The
// parent answers nonzero when its line has no room even for the values: the plot then shows
// the compared runs' values beside the cursor.
inline constexpr UINT plot_notify_status = 1;
struct plot_status_notify {
  NMHDR header;
  bool cursor_inside = false;  // cursor over the plot area; cursor_x/y valid
  double cursor_x = 0;
  double cursor_y = 0;
  bool has_nearest = false;  // a nearest point exists; the rest is valid
  int64_t column = 0;        // with the array's lower bound (which may run past int32)
  int64_t row = 0;           // row of the curve's y value, with the lower bound
  double x = 0;
  double y = 0;
  std::wstring text;  // whole, however long: sent, never posted
};

// Renders what the window currently shows (same view, scale, markers, highlighted point)
// into any DC, scaled to `area`. For WM_PRINTCLIENT, the clipboard bitmap and PNG export.
void render_plot_window(HWND plot, HDC dc, const RECT& area);

// Everything a standalone render needs: the benchmark and screenshots use this directly.
struct plot_options {
  plot_mode mode = plot_mode::vector;
  y_scale scale = y_scale::linear;
  bool markers = false;
  int dpi = 96;
  const wchar_t* title = nullptr;  // drawn above the plot when not null
};
// Renders `data` fitted to the area. Double-buffering is the caller's business.
void paint_plot(HDC dc, const RECT& area, const array_snapshot& data, const plot_options& options);

// Draws what the window shows into a fresh top-down 32-bit DIB and encodes it as PNG, at
// `scale` times the pixels (and the DPI) of a window of this size.
std::vector<uint8_t> plot_window_png(HWND plot, int width, int height, int scale = 1);
// What the window shows as an SVG document of the window's size: curves as paths, text as
// text, same colours and layout. Empty on failure.
std::string plot_window_svg(HWND plot, int width, int height);

// The legend as last drawn, for tests and the keyboard-less: its lines, each with its text,
// its colour, whether it is hidden and where it lies in client pixels.
struct plot_legend_line {
  wchar_t text[128] = {};
  uint32_t colour = 0;
  bool hidden = false;
  RECT place{};
};
struct plot_legend {
  int lines = 0;
  plot_legend_line line[24];
};
void get_plot_legend(HWND plot, plot_legend& legend);

}  // namespace aview::plot
