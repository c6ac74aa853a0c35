/*
 * Links the frame's command ids and view kinds to the plot window code when AVIEW_HAVE_PLOT is
 * defined. Otherwise the same functions are stubs: the view is a static text control that says the
 * plot is missing, commands do nothing and the state reports it as unavailable. The frame calls
 * only these functions in both builds.
 */
#include "aview/plot_host.h"

#ifdef AVIEW_HAVE_PLOT
#include "aview/plot/plot_window.h"
#endif

namespace aview {

#ifdef AVIEW_HAVE_PLOT

namespace {

// known is the real answer. The default case still has to return some plot_command, so it sets
// known to false and the caller must not run the fit it returns.
plot::plot_command to_plot_command(command_id command, bool& known) {
  known = true;
  switch (command) {
    case cmd_fit:
      return plot::plot_command::fit;
    case cmd_back:
      return plot::plot_command::back;
    case cmd_forward:
      return plot::plot_command::forward;
    case cmd_zoom_in:
      return plot::plot_command::zoom_in;
    case cmd_zoom_out:
      return plot::plot_command::zoom_out;
    case cmd_markers:
      return plot::plot_command::toggle_markers;
    case cmd_y_linear:
      return plot::plot_command::y_linear;
    case cmd_y_log:
      return plot::plot_command::y_log;
    case cmd_y_symlog:
      return plot::plot_command::y_symlog;
    default:
      known = false;
      return plot::plot_command::fit;
  }
}

}  // namespace

HWND create_plot_host(HWND parent, int id) {
  return plot::create_plot_window(parent, id);
}

void set_plot_host_data(HWND plot_window, const array_snapshot* data, view_kind view) {
  // An array without elements plots as no data, whatever its extents claim.
  if (data != nullptr && data->values.empty()) data = nullptr;
  // Every view other than graph, vector included, is drawn in vector mode.
  plot::set_plot_data(plot_window, data,
                      view == view_kind::graph ? plot::plot_mode::graph : plot::plot_mode::vector);
}

bool run_plot_host_command(HWND plot_window, command_id command) {
  bool known = false;
  const plot::plot_command translated = to_plot_command(command, known);
  // Short-circuits, so an unknown command never reaches the plot window.
  return known && plot::run_plot_command(plot_window, translated);
}

plot_ui_state plot_host_state(HWND plot_window) {
  const plot::plot_state state = plot::get_plot_state(plot_window);
  plot_ui_state ui;
  // Only this build sets available. The stub returns the default state, where it stays false.
  ui.available = true;
  // The cast keeps the enum's numeric value, which plot_ui_state reads as 0 linear, 1 log, 2
  // symmetric log.
  ui.scale = static_cast<int>(state.scale);
  ui.markers = state.markers;
  ui.can_back = state.can_back;
  ui.can_forward = state.can_forward;
  ui.log_possible = state.log_possible;
  return ui;
}

const wchar_t* plot_host_status_text(const NMHDR* header) {
  // Only the plot's status notification has the plot_status_notify layout, so the code is checked
  // before the cast. Every other notification yields nullptr.
  if (header->code != plot::plot_notify_status) return nullptr;
  return reinterpret_cast<const plot::plot_status_notify*>(header)->text;
}

void render_plot_host(HWND plot_window, HDC dc, const RECT& area) {
  plot::render_plot_window(plot_window, dc, area);
}

std::vector<uint8_t> plot_host_png(HWND plot_window, int width, int height) {
  return plot::plot_window_png(plot_window, width, height);
}

#else  // built without the plot part: a placeholder that says so

HWND create_plot_host(HWND parent, int id) {
  // The child control id travels in the HMENU parameter, as Win32 requires for child windows.
  return CreateWindowExW(0, L"STATIC", L"The plot views are not part of this build.",
                         WS_CHILD | SS_CENTER | SS_CENTERIMAGE, 0, 0, 0, 0, parent,
                         reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
}
void set_plot_host_data(HWND, const array_snapshot*, view_kind) {}
bool run_plot_host_command(HWND, command_id) {
  return false;
}
plot_ui_state plot_host_state(HWND) {
  return {};
}
const wchar_t* plot_host_status_text(const NMHDR*) {
  return nullptr;
}
void render_plot_host(HWND, HDC dc, const RECT& area) {
  // With no plot to draw, the area is just filled white.
  FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
}
std::vector<uint8_t> plot_host_png(HWND, int, int) {
  return {};
}

#endif

}  // namespace aview
