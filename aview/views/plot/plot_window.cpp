// The plot child window: its class and its messages (mouse, keys, paint, size).
#include "aview/views/plot/plot_window.h"

#include <windowsx.h>

#include <algorithm>
#include <cmath>

#include "aview/views/plot/axis_names.h"
#include "aview/views/plot/plot_compare.h"
#include "aview/views/plot/plot_window_state.h"
#include "aview/views/plot/readout_tip.h"
#include "aview/win32/dpi.h"

namespace aview::plot {
namespace {

constexpr wchar_t class_name[] = L"AViewPlot";
// --- message handlers ---

// The state is the view's, handed over by make_plot_window; a window made without one (tests,
// tools) owns a state of its own.
bool on_create(HWND hwnd, const CREATESTRUCTW& create) {
  // The state make_plot_window passed to CreateWindowExW; null when made through
  // create_plot_window.
  auto* s = static_cast<plot_window_state*>(create.lpCreateParams);
  if (s == nullptr) {
    s = new (std::nothrow) plot_window_state;
    // Returning false makes WM_NCCREATE answer FALSE, so window creation fails.
    if (!s) return false;
    s->owned_by_window = true;
  }
  s->hwnd = hwnd;
  s->dpi = window_dpi(hwnd);
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s));
  return true;
}

void on_destroy(HWND hwnd) {
  auto* s = reinterpret_cast<plot_window_state*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Cleared first, so plot_proc's userdata check at WM_NCDESTROY cannot run on_destroy on this
  // state twice.
  SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
  destroy_readout_tip(*s);
  if (s->owned_by_window) {
    delete s;
    return;
  }
  // The view's state outlives the window: what belonged to the window goes with it.
  s->hwnd = nullptr;
  // These fields refer to this window's boxes, capture and cursor; reset so the next window made
  // on the same state starts without them.
  s->label_edit = nullptr;
  s->legend_pinned = false;
  s->mapping_valid = false;
  s->drag = drag_kind::none;
  s->tracking = s->cursor_inside = false;
  s->nearest = {};
}

void paint(plot_window_state& s, HDC dc) {
  RECT rc;
  GetClientRect(s.hwnd, &rc);
  render_input in = input_of(s);
  in.highlight = &s.nearest;
  if (s.drag == drag_kind::zoom) {
    in.show_drag = true;
    in.drag_from = s.drag_from, in.drag_to = s.drag_to;
  }
  if (s.legend_pinned) in.legend_at = &s.legend_pin;
  view_mapping m = render_plot(dc, rc, in, s.cache);
  // A mapping whose plot area has no width is not kept, so hit tests keep using the last usable
  // one.
  if (m.area.right > m.area.left) s.mapping = m;
}

void on_paint(plot_window_state& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(s.hwnd, &ps);
  paint(s, dc);
  EndPaint(s.hwnd, &ps);
}

void on_size(plot_window_state& s) {
  changed(s);
}

void on_mouse_move(plot_window_state& s, POINT p) {
  if (!s.tracking) {
    // Asked for once per entry, to get WM_MOUSELEAVE; on_mouse_leave resets tracking for the next
    // entry.
    TRACKMOUSEEVENT t{sizeof t, TME_LEAVE, s.hwnd, 0};
    s.tracking = TrackMouseEvent(&t) != FALSE;
  }
  s.cursor = p;
  s.cursor_inside = s.mapping_valid && s.mapping.inside(p.x, p.y);
  if (s.legend_pinned && !PtInRect(&s.cache.legend_box, p)) unpin_legend(s);
  if (s.drag == drag_kind::zoom) {
    s.drag_to = p;
    InvalidateRect(s.hwnd, nullptr, FALSE);
  } else if (s.drag == drag_kind::pan) {
    int dx = p.x - s.drag_from.x, dy = p.y - s.drag_from.y;
    // A pan starts only after drag_threshold pixels of movement on either axis, then follows every
    // move. The offset is taken from drag_from against the mapping frozen at the press, so
    // replacing the view never adds steps up.
    if (s.pan_moved || std::abs(dx) >= drag_threshold || std::abs(dy) >= drag_threshold) {
      view_box v = pan_pixels(s.drag_mapping, dx, dy);
      // The first moved step is a new history entry and later ones replace it, so a whole pan is
      // one step back.
      if (!s.pan_moved)
        s.history.go(v);
      else
        s.history.replace(v);
      s.pan_moved = true;
      // A wheel turn after a pan then starts its own history entry.
      s.last_was_wheel = false;
      update_layout(s);
      InvalidateRect(s.hwnd, nullptr, FALSE);
    }
  }
  // Repaint only when the ringed point changed, not on every move.
  nearest_hit before = s.nearest;
  refresh_nearest(s);
  if (before.found != s.nearest.found || before.point != s.nearest.point ||
      before.curve != s.nearest.curve)
    InvalidateRect(s.hwnd, nullptr, FALSE);
  notify_status(s);
}

void on_mouse_leave(plot_window_state& s) {
  s.tracking = false;
  s.cursor_inside = false;
  unpin_legend(s);
  if (s.nearest.found) InvalidateRect(s.hwnd, nullptr, FALSE);
  s.nearest = {};
  notify_status(s);
}

void begin_drag(plot_window_state& s, drag_kind kind, POINT p) {
  SetFocus(s.hwnd);
  // The focus is taken even outside the plot area, so keys reach the window; the drag itself
  // starts only inside the mapped area.
  if (!s.mapping_valid || !s.mapping.inside(p.x, p.y)) return;
  s.drag = kind;
  s.drag_from = s.drag_to = p;
  s.drag_mapping = s.mapping;
  s.pan_moved = false;
  SetCapture(s.hwnd);
  if (kind == drag_kind::pan) SetCursor(LoadCursorW(nullptr, IDC_SIZEALL));  // kept while captured
}

void end_drag(plot_window_state& s, POINT p, bool apply) {
  if (s.drag == drag_kind::none) return;
  drag_kind kind = s.drag;
  // Cleared before ReleaseCapture, whose WM_CAPTURECHANGED calls end_drag again and must then find
  // no drag.
  s.drag = drag_kind::none;
  if (GetCapture() == s.hwnd) ReleaseCapture();
  if (kind == drag_kind::zoom && apply) {
    const int w = std::abs(p.x - s.drag_from.x), h = std::abs(p.y - s.drag_from.y);
    const view_mapping& m = s.drag_mapping;
    // A thin rectangle zooms only along its long side.
    double ax = w >= drag_threshold ? s.drag_from.x : m.area.left,
           bx = w >= drag_threshold ? p.x : m.area.right;
    double ay = h >= drag_threshold ? s.drag_from.y : m.area.top,
           by = h >= drag_threshold ? p.y : m.area.bottom;
    // Smaller than the threshold both ways it counts as a click: no zoom, just a repaint that
    // clears the rectangle.
    if (w >= drag_threshold || h >= drag_threshold) {
      go_to(s, zoom_to_pixels(m, ax, ay, bx, by));
      return;
    }
  }
  InvalidateRect(s.hwnd, nullptr, FALSE);
}

void on_wheel(plot_window_state& s, POINT screen, int delta, WPARAM keys) {
  if (!s.mapping_valid) return;
  POINT p = screen;
  ScreenToClient(s.hwnd, &p);
  const view_mapping& m = s.mapping;
  // Clamped so a wheel over the margins zooms about the plot's edge.
  double cx = std::clamp<double>(p.x, m.area.left, m.area.right);
  double cy = std::clamp<double>(p.y, m.area.top, m.area.bottom);
  // One notch (delta 120) gives wheel_step, one back (−120) gives 1 / wheel_step; finer wheels'
  // smaller deltas give fractional powers.
  double f = std::pow(wheel_step, delta / static_cast<double>(WHEEL_DELTA));
  double fx = (keys & MK_SHIFT) ? 1 : f;    // Shift: y only
  double fy = (keys & MK_CONTROL) ? 1 : f;  // Ctrl: x only
  view_box v = zoom_about(s.history.current(), m.x_at(cx), m.u_at(cy), fx, fy);
  // A run of wheel turns replaces one history entry, so it is undone in one step back; pans and
  // other views clear last_was_wheel.
  if (s.last_was_wheel)
    s.history.replace(v);
  else
    s.history.go(v);
  s.last_was_wheel = true;
  changed(s);
}

// Only the keys the viewer's command table does not have: Home, Backspace, + and -, M and
// Alt with an arrow are its shortcuts, taken before any window sees them.
bool on_key(plot_window_state& s, WPARAM key) {
  if (GetKeyState(VK_CONTROL) < 0) return false;  // Ctrl combinations are the frame's
  const view_box& v = s.history.current();
  auto pan = [&](double fx, double fy) {
    // Halves: the span may exceed the largest double.
    double dx = (v.x1 / 2 - v.x0 / 2) * fx * 2, dy = (v.y1 / 2 - v.y0 / 2) * fy * 2;
    go_to(s, sanitize({v.x0 + dx, v.x1 + dx, v.y0 + dy, v.y1 + dy}, v));
  };
  switch (key) {
    case VK_LEFT:
      pan(-0.1, 0);
      return true;
    case VK_RIGHT:
      pan(0.1, 0);
      return true;
    case VK_UP:
      pan(0, 0.1);
      return true;
    case VK_DOWN:
      pan(0, -0.1);
      return true;
    case VK_ESCAPE:
      // Esc with no drag is left unhandled, so it is sent on to the parent.
      if (s.drag == drag_kind::none) return false;
      // Ends at the last point reached without applying it, so a zoom rectangle is dropped.
      end_drag(s, s.drag_to, false);
      return true;
  }
  return false;
}

POINT point_of(LPARAM l) {
  // Signed coordinates: while the mouse is captured, points left of or above the client area stay
  // negative.
  return {GET_X_LPARAM(l), GET_Y_LPARAM(l)};
}

LRESULT CALLBACK plot_proc(HWND hwnd, UINT msg, WPARAM w, LPARAM l) {
  // The state is attached here, before any other message can ask state_of for it.
  if (msg == WM_NCCREATE)
    return on_create(hwnd, *reinterpret_cast<const CREATESTRUCTW*>(l))
               ? DefWindowProcW(hwnd, msg, w, l)
               : FALSE;
  // Going away, or hidden on the way: nothing is drawn, and the data need not be there any
  // more, so it is not looked at.
  if (msg == WM_NCDESTROY) {
    // A window whose on_create stored no state has nothing to take apart.
    if (GetWindowLongPtrW(hwnd, GWLP_USERDATA) != 0) on_destroy(hwnd);
    return 0;
  }
  if (msg == WM_SHOWWINDOW && !w)  // the tip beside the cursor goes with the view
    if (plot_window_state* hidden = state_of(hwnd)) hide_readout_tip(*hidden);
  // These go straight to the default handling without reading the state, so teardown and hiding
  // work whatever the state holds.
  if (msg == WM_DESTROY || msg == WM_WINDOWPOSCHANGING || msg == WM_WINDOWPOSCHANGED ||
      msg == WM_SHOWWINDOW)
    return DefWindowProcW(hwnd, msg, w, l);
  plot_window_state* s = state_of(hwnd);
  if (!s) return DefWindowProcW(hwnd, msg, w, l);
  switch (msg) {
    case WM_ERASEBKGND:
      // Nothing is erased: the paint covers the whole client from the back buffer, which avoids
      // flicker.
      return 1;
    case WM_PAINT:
      on_paint(*s);
      return 0;
    case WM_PRINTCLIENT:
      paint(*s, reinterpret_cast<HDC>(w));
      return 0;
    case WM_SIZE:
      on_size(*s);
      return 0;
    case WM_MOUSEMOVE:
      on_mouse_move(*s, point_of(l));
      return 0;
    case WM_MOUSELEAVE:
      on_mouse_leave(*s);
      return 0;
    case WM_LBUTTONDOWN:
      // A plain click on a legend line hides or shows it; with Shift the click starts a pan even
      // over the legend.
      if (const int line = legend_line_at(*s, point_of(l)); line >= 0 && !(w & MK_SHIFT)) {
        SetFocus(hwnd);
        toggle_line(*s, line);
        return 0;
      }
      begin_drag(*s, (w & MK_SHIFT) ? drag_kind::pan : drag_kind::zoom, point_of(l));
      return 0;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      begin_drag(*s, drag_kind::pan, point_of(l));
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      end_drag(*s, point_of(l), true);
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the capture: the drag is dropped unapplied; a capture released by
      // end_drag finds no drag left.
      if (reinterpret_cast<HWND>(l) != hwnd) end_drag(*s, s->drag_to, false);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (const int line = legend_line_at(*s, point_of(l)); line >= 0) {
        toggle_line(*s, line);  // the first click of the two hid or showed it
        edit_label(*s, line);
        return 0;
      }
      if (const int name = axis_name_at(*s, point_of(l)); name >= 0) {
        edit_name(*s, name);
        return 0;
      }
      // A double-click off the legend and the axis names fits the view to the data.
      run_command(*s, cmd_fit);
      return 0;
    case msg_end_label:  // from the box open now, not one closed since it posted
      if (reinterpret_cast<HWND>(l) == s->label_edit) end_label(*s, w != 0);
      return 0;
    case msg_end_formula:
      // Only the box open now may end it, as with the label box.
      if (reinterpret_cast<HWND>(l) == s->reference.box) end_formula_box(*s, w != 0);
      return 0;
    case WM_MOUSEWHEEL:
      on_wheel(*s, point_of(l), GET_WHEEL_DELTA_WPARAM(w), GET_KEYSTATE_WPARAM(w));
      return 0;
    case WM_KEYDOWN:
      if (on_key(*s, w)) return 0;
      // The parent's answer is returned as this window's.
      if (HWND parent = GetParent(hwnd)) return SendMessageW(parent, msg, w, l);
      return 0;
    case WM_GETDLGCODE:
      // Keeps arrow keys and characters in this window instead of dialog navigation.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_DPICHANGED_BEFOREPARENT:
    case WM_DPICHANGED_AFTERPARENT:
      // The DPI is read again and the layout redone for the new text metrics.
      s->dpi = window_dpi(hwnd);
      changed(*s);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, w, l);
}

}  // namespace

HWND make_plot_window(HWND parent, int id, plot_window_state* state) {
  HINSTANCE instance = this_module();
  WNDCLASSEXW wc{};
  // The class is registered once per module; later windows find it and reuse it.
  if (!GetClassInfoExW(instance, class_name, &wc)) {
    wc = {};
    wc.cbSize = sizeof wc;
    // CS_DBLCLKS is what makes Windows send the WM_LBUTTONDBLCLK this window handles.
    wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = plot_proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_CROSS);
    wc.lpszClassName = class_name;
    if (!RegisterClassExW(&wc)) return nullptr;
  }
  RECT rc{};
  // Sized to the parent's client area; without a parent it starts at 0×0.
  if (parent) GetClientRect(parent, &rc);
  // The state rides in lpCreateParams to on_create.
  return CreateWindowExW(0, class_name, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, rc.right,
                         rc.bottom, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                         instance, state);
}

HWND create_plot_window(HWND parent, int id) {
  // With no state the window makes and owns its own, deleted in on_destroy.
  return make_plot_window(parent, id, nullptr);
}

}  // namespace aview::plot
