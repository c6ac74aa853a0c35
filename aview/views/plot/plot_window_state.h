// The plot window's state and the operations on it that do not depend on a message: what
// the message handlers (plot_window.cpp) and the public functions share.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "aview/core/run_history.h"
#include "aview/views/plot/plot_reference.h"
#include "aview/views/plot/plot_render.h"
#include "aview/views/plot/plot_window.h"

namespace aview::plot {

constexpr double wheel_step = 0.85;  // view scale per wheel notch
constexpr int drag_threshold = 4;    // pixels before a drag counts

enum class drag_kind { none, zoom, pan };
// What the label box is typing: a run's label, or a name of the picture.
enum class axis_name { x = 0, y = 1, title = 2 };
inline constexpr int axis_names = 3;

// Made with the view (or by a window made without one) and given the window when it is made:
// everything but `hwnd` and the mouse's state outlives the window.
struct plot_window_state {
  HWND hwnd = nullptr;  // null until the view's window is made
  bool owned_by_window = false;
  const array_snapshot* data = nullptr;
  uint64_t revision = 0;  // of the data when the series last followed it
  plot_mode mode = plot_mode::vector;
  plot_series series;
  axis_transform transform;
  value_census profile;
  bool markers = false;
  view_history history;
  view_box fitted;              // the fitted view of the current data
  bool last_was_wheel = false;  // wheel notches in a row make one history step
  int dpi = 96;
  render_cache cache;
  view_mapping mapping;  // of the last layout
  bool mapping_valid = false;

  drag_kind drag = drag_kind::none;
  POINT drag_from{}, drag_to{};
  view_mapping drag_mapping;
  bool pan_moved = false;

  bool tracking = false;  // TrackMouseEvent is armed
  bool cursor_inside = false;
  POINT cursor{};
  nearest_hit nearest;

  std::wstring title;  // the array's name, drawn above the plot
  // Earlier runs (plot_compare.h): the shared list of the name, and while comparing their
  // series for the mode, in the list's order (newest first), shared with every viewer of the
  // name.
  std::shared_ptr<run_list> earlier;
  std::string shown_at;
  bool compare = false;
  std::vector<std::shared_ptr<const plot_series>> earlier_series;
  std::vector<uint64_t> earlier_ids;
  uint64_t earlier_version = 0;
  plot_mode earlier_mode = plot_mode::vector;
  std::vector<uint64_t> hidden;    // runs hidden from the plot by a click on the legend
  uint64_t behind_key = 0;         // changes with what is drawn behind the table on show
  HWND label_edit = nullptr;       // typing a legend line's label
  uint64_t label_run = 0;          // whose: a run's id, 0 for the table on show
  std::wstring label_start;        // the text it started with
  HWND readout_tip = nullptr;      // the runs' values beside the cursor (readout_tip.h)
  int label_name = -1;             // the box types this axis_name instead of a run's label
  std::wstring names[axis_names];  // typed for the x axis, the y axis and the title
  // After a click on the legend its lines stay under the pointer, for the second click of a
  // double-click and the next clicks, until the pointer leaves it.
  bool legend_pinned = false;
  POINT legend_pin{};
  std::size_t log_left_out = 0;  // values <= 0 of the drawn series
  reference_state reference;     // a formula beside the data (plot_reference.h)
};

// The window of a view's state, which the window borrows; null: the window owns one of its
// own (create_plot_window).
HWND make_plot_window(HWND parent, int id, plot_window_state* state);
plot_window_state* state_of(HWND hwnd);

// The public functions of plot_window.h on the state.
void set_data(plot_window_state& s, const array_snapshot* data, plot_mode mode);
plot_state report(const plot_window_state& s);
void render_state(plot_window_state& s, HDC dc, const RECT& area);
std::vector<uint8_t> state_png(plot_window_state& s, int width, int height, int scale);
std::string state_svg(plot_window_state& s, int width, int height);
void state_legend(const plot_window_state& s, plot_legend& legend);

// The snapshot's values moved since the series read them in place (refreshed while the view
// was not on show; it takes new data only when shown again): the series reads them where
// they are now, never where they were. Every operation that reads the series calls it.
void follow_moved_values(plot_window_state& s);
render_input input_of(plot_window_state& s);
// The plot area for the current size, data and view.
void update_layout(plot_window_state& s);
// Tells the parent the status text (WM_NOTIFY plot_notify_status).
void notify_status(plot_window_state& s);
void refresh_nearest(plot_window_state& s);
// After any change of data, view or size: new layout, nearest point, repaint, status.
void changed(plot_window_state& s);
// A new current view in the history.
void go_to(plot_window_state& s, const view_box& v);
// The fit of new data: profile, symlog constant, history reset.
void refit(plot_window_state& s);
// New data or new runs drawn with it: the zoom the user chose stays (Home goes to the new
// fit), else the view is fitted anew.
void refit_keeping_zoom(plot_window_state& s, bool keep_zoom);
bool set_scale(plot_window_state& s, y_scale scale);
// The plot's commands (plot_window.h); false when one does nothing now.
bool run_command(plot_window_state& s, command_id command);

}  // namespace aview::plot
