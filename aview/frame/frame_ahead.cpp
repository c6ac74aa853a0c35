// The frame made ahead of the next open: window, bars and views made while the thread is
// idle, out of sight, so that a show only binds, places and shows it.
#include "aview/frame/frame_placement.h"
#include "aview/frame/frame_state.h"
#include "aview/win32/dpi.h"

namespace aview {

HWND make_frame_ahead(std::span<const view_registration> views) {
  if (views.empty()) return nullptr;
  dpi_awareness_scope per_monitor;
  const int dpi = dpi_beside_active();
  const int width = scale(default_frame_width, dpi), height = scale(default_frame_height, dpi);
  const frame_args args{nullptr, nullptr, views, nullptr};
  // Message-only until opened: no window list, search or screen knows of it. Made where an
  // open would place it now, so that it is laid out once unless the user's window moves.
  return make_frame(args, HWND_MESSAGE, place_beside_active(nullptr, width, height, dpi), width,
                    height);
}

HWND take_ahead(HWND ahead, const frame_args& args, const std::optional<RECT>& place) {
  if (ahead == nullptr) return nullptr;
  const frame_state* s = frame_of(ahead);
  bool fits = s != nullptr && s->phase == frame_phase::ahead &&
              GetWindowThreadProcessId(ahead, nullptr) == GetCurrentThreadId() &&
              s->registrations.data() == args.views.data() &&
              s->registrations.size() == args.views.size();
  if (fits) {
    SetParent(ahead, nullptr);
    RECT now{};
    GetWindowRect(ahead, &now);
    if (place && !EqualRect(&now, &*place))
      SetWindowPos(ahead, nullptr, place->left, place->top, place->right - place->left,
                   place->bottom - place->top, SWP_NOZORDER | SWP_NOACTIVATE);
    // Its font and bars were made for the DPI of the moment; a frame on another monitor's
    // is made anew.
    fits = window_dpi(ahead) == s->dpi;
  }
  if (fits) return ahead;
  if (IsWindow(ahead)) DestroyWindow(ahead);
  return nullptr;
}

}  // namespace aview
