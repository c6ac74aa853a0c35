// The plot window's state: layout, status text, view changes and commands.
#include "aview/views/plot/plot_window_state.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "aview/core/status_text.h"
#include "aview/views/plot/plot_compare.h"
#include "aview/views/plot/readout_tip.h"
#include "aview/views/plot/series.h"
#include "aview/win32/text.h"

namespace aview::plot {

// The state pointer is kept in the window's GWLP_USERDATA slot; this is null when nothing was
// stored there.
plot_window_state* state_of(HWND hwnd) {
  return reinterpret_cast<plot_window_state*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

void follow_moved_values(plot_window_state& s) {
  // The series is rebuilt only when its in-place values were lost; the legend lines and the
  // nearest hit both index the old series, so they are cleared with it.
  if (s.data == nullptr || !lost_in_place(s.series, *s.data)) return;
  s.series = make_series(*s.data, s.mode, true);
  s.cache.forget_lines();
  s.nearest = {};
}

render_input input_of(plot_window_state& s) {
  // The returned input points into the state's series, title and names, so it is good only while
  // the state stays unchanged.
  follow_moved_values(s);
  render_input in;
  in.series = &shown_series(s, s.transform.scale);
  in.transform = s.transform;
  in.view = s.history.current();
  in.markers = s.markers;
  in.dpi = s.dpi;
  // The array's name is the default title, which names[2] overrides below unless the error view is
  // on.
  if (!s.title.empty()) in.title = s.title.c_str();
  in.x_name = s.names[0];
  // The error view's title and y name say what it shows, whatever the user named them.
  if (!s.reference.error_view) {
    if (!s.names[2].empty()) in.title = s.names[2].c_str();
    in.y_name = s.names[1];
  }
  add_compare_input(s, in);
  add_reference_input(s, in);
  return in;
}

void update_layout(plot_window_state& s) {
  if (s.hwnd == nullptr) {  // a view's state before its window is made
    s.mapping_valid = false;
    return;
  }
  RECT rc;
  GetClientRect(s.hwnd, &rc);
  // Nothing to lay out yet (a view that has not taken data): no fonts, no text measured.
  if (s.series.curves.empty() || s.series.points() == 0) {
    s.mapping_valid = false;
    return;
  }
  render_input in = input_of(s);
  if (s.legend_pinned) in.legend_at = &s.legend_pin;  // as paint() draws it
  // layout_plot fills the state's cache while it measures, and its mapping is kept for the mouse
  // and the status readout.
  s.mapping = layout_plot(in, rc.right, rc.bottom, s.cache);
  // A zero-sized client area, as a minimized window has, keeps the new mapping but marks it
  // unusable.
  s.mapping_valid =
      rc.right > 0 && rc.bottom > 0 && !s.series.curves.empty() && s.series.points() > 0;
}

void notify_status(plot_window_state& s) {
  HWND parent = GetParent(s.hwnd);
  if (!parent) return;
  plot_status_notify n{};
  n.header.hwndFrom = s.hwnd;
  n.header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(s.hwnd));
  n.header.code = plot_notify_status;
  std::wstring readout, nearest, runs;
  const plot_series& shown = shown_series(s, s.transform.scale);
  if (s.cursor_inside && s.mapping_valid) {
    n.cursor_inside = true;
    n.cursor_x = s.mapping.x_at(s.cursor.x);
    // u_at gives y in the axis's transformed units; inverse turns that back into a data value, so
    // a log axis reports the value itself rather than its logarithm.
    n.cursor_y = s.transform.inverse(s.mapping.u_at(s.cursor.y));
    readout = L"x = " + from_ascii(format_value(n.cursor_x)) + L"   y = " +
              from_ascii(format_value(n.cursor_y));
    if (s.nearest.found) {
      n.has_nearest = true;
      n.column = s.series.column(s.nearest.point);
      n.row = s.series.curves[s.nearest.curve].row;
      n.x = shown.x[s.nearest.point];
      n.y = shown.curves[s.nearest.curve].y[s.nearest.point];
      nearest = L"nearest: column " + std::to_wstring(n.column);
      // The row is named only when there is more than one curve to tell apart.
      if (s.series.curves.size() > 1) nearest += L", row " + std::to_wstring(n.row);
      nearest +=
          L"   x = " + from_ascii(format_value(n.x)) + L"   y = " + from_ascii(format_value(n.y));
      runs = compare_readout(s);
      readout += L"      " + nearest + runs;
    }
  }
  // The values first; then the notes and hints, the least needed last, which the status line
  // drops whole where it is too narrow.
  std::wstring text = s.mapping_valid ? error_status_prefix(s) : std::wstring();
  if (!text.empty() && !readout.empty()) text += L"      ";
  text += readout;
  // Only on a log axis: the count of values at or below zero that the axis cannot show.
  if (s.mapping_valid && s.transform.scale == y_scale::log && s.profile.not_positive > 0)
    add_droppable(text, L"Log axis: " + std::to_wstring(s.profile.not_positive) +
                            (s.profile.not_positive == 1 ? L" value \u2264 0 left out."
                                                         : L" values \u2264 0 left out."));
  // The symlog suggestion and the mouse hints appear only while the cursor is off the plot.
  if (s.mapping_valid && !n.cursor_inside) {
    if (s.transform.scale != y_scale::symlog && suggest_symlog(s.profile))
      add_droppable(text,
                    L"The values span many decades on both sides of zero: try the symlog y axis.");
    for (const wchar_t* hint :
         {L"Wheel: zoom", L"Drag: zoom to rectangle", L"Right drag: pan", L"Double-click: fit"})
      add_droppable(text, hint);
  }
  n.text = std::move(text);
  const bool values_cut =
      SendMessageW(parent, WM_NOTIFY, n.header.idFrom, reinterpret_cast<LPARAM>(&n)) != 0;
  update_readout_tip(s, nearest, runs, values_cut);
}

void refresh_nearest(plot_window_state& s) {
  follow_moved_values(s);
  // Cleared first, so a cursor outside the plot area, or an unusable mapping, leaves no hit.
  s.nearest = {};
  if (s.cursor_inside && s.mapping_valid && s.mapping.inside(s.cursor.x, s.cursor.y))
    s.nearest = find_nearest(shown_series(s, s.transform.scale), s.transform, s.mapping, s.cursor.x,
                             s.cursor.y);
}

void changed(plot_window_state& s) {
  // The order matters: the nearest point needs the new mapping, and the status text reads both the
  // mapping and the nearest hit.
  if (s.hwnd == nullptr) return;  // nothing to lay out or show yet
  update_layout(s);
  refresh_nearest(s);
  InvalidateRect(s.hwnd, nullptr, FALSE);
  notify_status(s);
}

void go_to(plot_window_state& s, const view_box& v) {
  s.history.go(v);
  // Cleared so that the next wheel notch starts a history step of its own.
  s.last_was_wheel = false;
  changed(s);
}

void refit(plot_window_state& s) {
  follow_moved_values(s);
  const std::vector<const plot_series*> drawn = visible_series(s);
  s.profile = profile_y(drawn);
  s.transform.c = symlog_constant(s.profile);
  // A log axis with no positive value to show falls back to linear.
  if (s.transform.scale == y_scale::log && !s.profile.any_positive)
    s.transform.scale = y_scale::linear;
  s.fitted = fit_view(drawn, s.transform);
  // The reset drops every earlier view, so back and forward have nothing to go to.
  s.history.reset(s.fitted);
}

void refit_keeping_zoom(plot_window_state& s, bool keep_zoom) {
  if (!keep_zoom) return refit(s);
  // The history is left as it is; only the fit moves, so the fit command goes to the new data's
  // fit.
  follow_moved_values(s);
  // In the same y units: the symlog constant stays.
  const std::vector<const plot_series*> drawn = visible_series(s);
  s.profile = profile_y(drawn);
  s.fitted = fit_view(drawn, s.transform);
}

bool set_scale(plot_window_state& s, y_scale scale) {
  // Returns false with nothing changed when the scale is already the one asked for, or when log is
  // asked for with no positive values.
  if (scale == s.transform.scale) return false;
  follow_moved_values(s);
  const std::vector<const plot_series*> drawn = visible_series(s, scale);
  value_census p = profile_y(drawn);
  if (scale == y_scale::log && !p.any_positive) return false;
  // Taken before the transform changes, since fit_view and fit_y below use the new one.
  const bool was_fitted = s.history.current() == s.fitted;
  view_box v = s.history.current();
  s.transform.scale = scale;
  s.transform.c = symlog_constant(p);
  s.profile = p;
  s.fitted = fit_view(drawn, s.transform);
  // The y units change with the scale: earlier views no longer mean anything.
  axis_range y = fit_y(drawn, s.transform, 0.05);
  // A view that was the fit becomes the new fit; otherwise the x range stays and y is refitted in
  // the new units, then passed through sanitize with the fit.
  s.history.reset(was_fitted ? s.fitted : sanitize({v.x0, v.x1, y.lo, y.hi}, s.fitted));
  s.last_was_wheel = false;
  changed(s);
  return true;
}

bool run_command(plot_window_state& s, command_id command) {
  const view_box& v = s.history.current();
  switch (command) {
    case cmd_fit:
      if (v == s.fitted) return false;
      go_to(s, s.fitted);
      return true;
    case cmd_back:
      if (!s.history.back()) return false;
      s.last_was_wheel = false;
      changed(s);
      return true;
    case cmd_forward:
      if (!s.history.forward()) return false;
      s.last_was_wheel = false;
      changed(s);
      return true;
    case cmd_zoom_in:
    case cmd_zoom_out: {
      double f = command == cmd_zoom_in ? 0.5 : 2.0;
      // The centre is taken as the sum of halves; for x from 0 to 10 it is 5. The factor is 0.5
      // for zoom in and 2 for zoom out.
      go_to(s, zoom_about(v, v.x0 / 2 + v.x1 / 2, v.y0 / 2 + v.y1 / 2, f, f));
      return true;
    }
    case cmd_markers:
      s.markers = !s.markers;
      changed(s);
      return true;
    case cmd_y_linear:
      return set_scale(s, y_scale::linear);
    case cmd_y_log:
      return set_scale(s, y_scale::log);
    case cmd_y_symlog:
      return set_scale(s, y_scale::symlog);
    case cmd_compare:
      set_compare(s, !s.compare);
      // Always reports true, whichever way compare is set.
      return true;
    case cmd_reference_formula:
      if (!formula_allowed(s)) return false;
      open_formula_box(s);
      return true;
    case cmd_error_view:
      return set_error_view(s, !s.reference.error_view);
    default:  // not the plot's
      return false;
  }
}

void set_data(plot_window_state& s, const array_snapshot* data, plot_mode mode) {
  const bool was_fitted = s.history.current() == s.fitted;
  // The user's view is kept only when there was data before and is now, the mode is the same, and
  // the view was not the fit.
  const bool keep_view = s.data != nullptr && data != nullptr && s.mode == mode && !was_fitted;
  // The same values changed in a few places: the series reads them in place already, and
  // its index follows the elements written instead of being built again. The same revision
  // again (a show of values that did not change): nothing to follow.
  const bool same = data != nullptr && s.data == data && s.mode == mode && s.revision != 0;
  // For example, with s.revision 5: data whose written_since is 4 and revision 7 goes to
  // follow_written, while a written_since of 6 means rebuilding from the data.
  const bool followed =
      same && s.revision >= data->written_since &&
      (data->revision > s.revision
           ? follow_written(s.series, *data, data->written)
           : s.series.in_place_from != nullptr && !lost_in_place(s.series, *data));
  // written holds only when the elements were actually followed to a newer revision, which is when
  // the written errors are followed too.
  const bool written = followed && data->revision > s.revision;
  s.data = data;
  s.mode = mode;
  s.revision = data ? data->revision : 0;
  if (!followed) s.series = data ? make_series(*data, mode, true) : plot_series{};
  if (written) follow_written_errors(s);
  s.title = data ? visible_name(data->name) : std::wstring();
  s.cache.forget_lines();
  // behind_key changes whenever build_earlier reports a change in what is drawn behind the table.
  if (build_earlier(s)) ++s.behind_key;
  // The user's zoom stays (in the same y units); Home goes to the fit of the new data.
  refit_keeping_zoom(s, keep_view);
  changed(s);
}

plot_state report(const plot_window_state& s) {
  plot_state r;
  r.mode = s.mode;
  r.scale = s.transform.scale;
  r.markers = s.markers;
  r.can_back = s.history.can_back();
  r.can_forward = s.history.can_forward();
  r.log_possible = log_possible(s);
  r.symlog_suggested = suggest_symlog(s.profile);
  const view_box& v = s.history.current();
  r.fitted = v == s.fitted;
  r.compare = s.compare;
  r.earlier_runs = s.earlier ? s.earlier->runs.size() : 0;
  r.formula_possible = formula_allowed(s);
  r.has_formula = s.reference.f.has_value();
  r.error_view = s.reference.error_view;
  r.x0 = v.x0, r.x1 = v.x1;
  // The view's y bounds are in transformed units, so they are turned back into data values, as for
  // the cursor.
  r.y0 = s.transform.inverse(v.y0), r.y1 = s.transform.inverse(v.y1);
  const screen_rect& a = s.mapping.area;
  for (int i = 0; i < axis_names; ++i) r.names[i] = s.cache.name_boxes[i];
  r.area = {static_cast<LONG>(a.left), static_cast<LONG>(a.top), static_cast<LONG>(a.right),
            static_cast<LONG>(a.bottom)};
  return r;
}

}  // namespace aview::plot
