/*
 * Decides whether a legend that covers points moves beside the plot or below it, and places its
 * top-left corner there, a gap away from the plot area.
 */
#include "aview/views/plot/legend_outside.h"

namespace aview::plot {
namespace {

int gap(const plot_layout& p) {
  return static_cast<int>(10 * p.frame.m.s);
}

}  // namespace

legend_room room_for_legend(const plot_layout& p) {
  const legend_box& b = p.legend;
  if (!b.shown || b.covered == 0) return {};
  const screen_rect& a = p.frame.map.area;
  const double plot_w = a.right - a.left, plot_h = a.bottom - a.top;
  const int beside = b.w + gap(p);
  // The right margin is there already: the legend takes what it lacks.
  if (plot_w - beside >= 0.6 * plot_w) return {beside, 0};
  // Below only when beside fails: e.g. plot_h 400, below 150 leaves 250 ≥ 200, so the room is {0,
  // 150}.
  const int below = b.h + gap(p);
  if (plot_h - below >= 0.5 * plot_h) return {0, below};
  return {};
}

POINT legend_outside_at(const plot_layout& p, const legend_room& room) {
  const screen_rect& a = p.frame.map.area;
  if (room.right > 0) return {static_cast<LONG>(a.right) + gap(p), static_cast<LONG>(a.top)};
  // The bottom room starts at height minus its size; the legend sits half a gap into it.
  return {static_cast<LONG>(a.left), p.height - room.bottom + gap(p) / 2};
}

}  // namespace aview::plot
