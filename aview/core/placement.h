// Where a viewer window goes on the desktop, as plain geometry on screen rectangles so that
// it is tested without windows: a remembered place brought back onto a monitor, and a new
// window set beside the window the user works in.
#pragma once

#include <span>

namespace aview {

struct screen_rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool operator==(const screen_rect&) const = default;
};

// How much of a window must lie on a work area to count as reachable: a grip on its title.
inline constexpr int reachable_width = 64;
inline constexpr int reachable_height = 32;

// The place as it is when enough of it lies on one of the work areas; otherwise moved (and
// shrunk if need be) into the nearest one. No work areas: the place as it is.
screen_rect onto_nearest(const screen_rect& place, std::span<const screen_rect> work_areas);

// A remembered place made usable: at least `min_width` x `min_height`, no larger than the
// work area it lies on (or the nearest one), where it then fits whole, and reachable as
// onto_nearest makes it. A place that is neither too small nor too large stays where it was.
screen_rect usable_place(const screen_rect& place, std::span<const screen_rect> work_areas,
                         int min_width, int min_height);

// A window of the given size beside `active` inside `work_area` (the work area of the active
// window's monitor): to its right when there is room, else below, else left, else above, else
// cascaded from its top-left corner by `cascade` pixels. A side counts as having room when it
// holds at least `min_width` x `min_height`; the window then shrinks to the room it has.
screen_rect beside(const screen_rect& active, int width, int height, const screen_rect& work_area,
                   int min_width, int min_height, int cascade);

}  // namespace aview
