/*
 * Places windows by integer arithmetic on rectangles. onto_nearest accepts a place when any work
 * area holds a grip on its title strip, and otherwise clamps it into the nearest area.
 * usable_place first grows the place to the minimum size and shrinks it into the area it overlaps
 * most, then hands it to onto_nearest. beside tries the right, below, left and above of the active
 * window in that order before cascading. All of them share inside for the final clamp.
 */
#include "aview/core/placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace aview {

namespace {

// This is the length the two half-open intervals share, or 0 when they are apart. For example,
// [0,100) and [80,200) share 20.
int overlap(int a_low, int a_high, int b_low, int b_high) {
  return std::max(0, std::min(a_high, b_high) - std::max(a_low, b_low));
}

// Squared distance between the rectangles; 0 when they meet.
int64_t distance(const screen_rect& a, const screen_rect& b) {
  // Each axis's gap is 0 when the spans overlap. The 64-bit values keep the squares from
  // overflowing int.
  const int64_t dx = std::max({0, b.left - a.right, a.left - b.right});
  const int64_t dy = std::max({0, b.top - a.bottom, a.top - b.bottom});
  return dx * dx + dy * dy;
}

// The size kept where it fits, then moved so that it lies inside.
screen_rect inside(const screen_rect& place, const screen_rect& area) {
  const int width = std::min(place.width(), area.width());
  const int height = std::min(place.height(), area.height());
  // The width is at most the area's width, so area.right - width is never below area.left and the
  // clamp's bounds stay ordered. A 400-wide place at left 1900 on an area spanning 0 to 1920 moves
  // to 1520.
  const int left = std::clamp(place.left, area.left, area.right - width);
  const int top = std::clamp(place.top, area.top, area.bottom - height);
  return {left, top, left + width, top + height};
}

}  // namespace

screen_rect onto_nearest(const screen_rect& place, std::span<const screen_rect> work_areas) {
  const screen_rect* nearest = nullptr;
  int64_t best = std::numeric_limits<int64_t>::max();
  for (const screen_rect& area : work_areas) {
    // Empty or inverted areas are ignored, both for the grip test and for the nearest search.
    if (area.width() <= 0 || area.height() <= 0) continue;
    // The title bar is what the user grabs: enough of the top strip must be on the area.
    const int title_bottom = std::min(place.bottom, place.top + reachable_height);
    // A window narrower or shorter than the grip must overlap by its full size. The first area
    // that grips it returns the place unchanged.
    if (overlap(place.left, place.right, area.left, area.right) >=
            std::min(reachable_width, place.width()) &&
        overlap(place.top, title_bottom, area.top, area.bottom) >=
            std::min(reachable_height, place.height()))
      return place;
    const int64_t d = distance(place, area);
    // The strict comparison keeps the earlier of equally near areas.
    if (d < best) best = d, nearest = &area;
  }
  // With no usable area at all, the place comes back untouched.
  return nearest == nullptr ? place : inside(place, *nearest);
}

screen_rect usable_place(const screen_rect& place, std::span<const screen_rect> work_areas,
                         int min_width, int min_height) {
  screen_rect grown = place;
  // The size only grows here. A place larger than the minimum keeps its size until it is checked
  // against its home area.
  grown.right = grown.left + std::max(grown.width(), min_width);
  grown.bottom = grown.top + std::max(grown.height(), min_height);
  // The area it lies on most, else the nearest.
  const screen_rect* home = nullptr;
  int64_t most = 0, best = std::numeric_limits<int64_t>::max();
  for (const screen_rect& area : work_areas) {
    if (area.width() <= 0 || area.height() <= 0) continue;
    const int64_t shared = int64_t{overlap(grown.left, grown.right, area.left, area.right)} *
                           overlap(grown.top, grown.bottom, area.top, area.bottom);
    const int64_t d = distance(grown, area);
    // While nothing overlaps (most is 0), the nearer area wins. Once some area overlaps, only a
    // larger shared area replaces it, whatever the distances.
    if (shared > most || (most == 0 && d < best)) home = &area;
    most = std::max(most, shared);
    best = std::min(best, d);
  }
  // The place is shrunk and clamped only when it is too wide or too tall for its home. A place
  // that fits keeps its position for onto_nearest to judge.
  if (home != nullptr && (grown.width() > home->width() || grown.height() > home->height()))
    grown = inside(grown, *home);
  return onto_nearest(grown, work_areas);
}

screen_rect beside(const screen_rect& active, int width, int height, const screen_rect& area,
                   int min_width, int min_height, int cascade) {
  // The size is capped by the area and the minimums by the size, so a side with room for the whole
  // window always counts as having room.
  width = std::min(width, area.width());
  height = std::min(height, area.height());
  min_width = std::min(min_width, width);
  min_height = std::min(min_height, height);
  // The active window as far as it lies on the area.
  const screen_rect a{std::clamp(active.left, area.left, area.right),
                      std::clamp(active.top, area.top, area.bottom),
                      std::clamp(active.right, area.left, area.right),
                      std::clamp(active.bottom, area.top, area.bottom)};
  const int right_room = area.right - a.right, left_room = a.left - area.left;
  const int below_room = area.bottom - a.bottom, above_room = a.top - area.top;
  // The new window lines up with the active one's top, or its left for the vertical cases, moved
  // back in when it would run past the area's far edge.
  const int top = std::clamp(a.top, area.top, area.bottom - height);
  const int left = std::clamp(a.left, area.left, area.right - width);
  // For example, with the area's right at 1920 and the active window's right at 1500, right_room
  // is 420. A 600 width with a 300 minimum then fits here as 420 wide.
  if (right_room >= min_width) {
    const int w = std::min(width, right_room);
    return {a.right, top, a.right + w, top + height};
  }
  if (below_room >= min_height) {
    const int h = std::min(height, below_room);
    return {left, a.bottom, left + width, a.bottom + h};
  }
  if (left_room >= min_width) {
    const int w = std::min(width, left_room);
    return {a.left - w, top, a.left, top + height};
  }
  if (above_room >= min_height) {
    const int h = std::min(height, above_room);
    return {left, a.top - h, left + width, a.top};
  }
  // With no side roomy enough, the cascaded rectangle is clamped so it still lies whole on the
  // area.
  return inside(
      {a.left + cascade, a.top + cascade, a.left + cascade + width, a.top + cascade + height},
      area);
}

}  // namespace aview
