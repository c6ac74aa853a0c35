/*
 * Draws a laid-out plot through a renderer in a fixed order, each element in its own named render
 * group. The background, grid and curves form a layer the renderer may keep: when reuse_layer
 * reports it still holds them they are skipped, and keep_layer is called once they are drawn. The
 * remaining elements are drawn over that layer on every call. Curves and the hover ring are
 * clipped to the plot's inside, and the clip is set back to the whole picture after each.
 */
#include "aview/views/plot/plot_draw.h"

#include <algorithm>

#include "aview/views/plot/grid.h"

namespace aview::plot {
namespace {

constexpr uint32_t highlight_colour = 0x202020;
constexpr uint32_t selection_colour = 0x1F5FBF;

void text(renderer& r, const placed_text& t) {
  if (!t.text.empty()) r.text(t.x, t.y, t.text, t.style);
}

// A line of one pixel: a row [x0, x1) at y, or a column [y0, y1) at x.
void row(renderer& r, int x0, int x1, int y, uint32_t colour) {
  r.fill({x0, y, x1, y + 1}, colour);
}
void column(renderer& r, int x, int y0, int y1, uint32_t colour) {
  r.fill({x, y0, x + 1, y1}, colour);
}

void draw_curves(renderer& r, const plot_layout& l, const render_input& in) {
  const double s = l.frame.m.s;
  r.clip(l.inside);
  // Curves are drawn in the order of l.curves, so later entries lie over earlier ones.
  for (const drawn_curve& k : l.curves) {
    const polylines& lines = *k.lines;
    if (lines.points.empty() && lines.singles.empty()) continue;  // nothing of it in view
    const render_group g(r, "curve");
    r.polyline(lines.points.data(), lines.counts.data(), lines.counts.size(),
               {k.colour, k.width, k.dash});
    // Lone points have no neighbour to join, so the polyline draws nothing for them; they are
    // drawn as discs of the line's width instead.
    if (!lines.singles.empty())
      r.markers(lines.singles.data(), lines.singles.size(),
                {marker_shape::disc, k.colour, k.width, 0});
    if (in.markers && k.marks) {
      const render_group m(r, "markers");
      r.markers(k.marks->data(), k.marks->size(), {marker_shape::disc, k.colour, 2.4 * s, 0});
    }
  }
  r.clip({0, 0, l.width, l.height});
}

void draw_highlight(renderer& r, const plot_layout& l, const render_input& in) {
  const plot_series& ser = *in.series;
  // Nothing is drawn when there is no hover result or its curve index is past the series' curves.
  if (!in.highlight || !in.highlight->found || in.highlight->curve >= ser.curves.size()) return;
  const render_group g(r, "highlight");
  const double s = l.frame.m.s;
  const auto& h = *in.highlight;
  // The y value goes through the axis transform first, so on a log or symlog axis the ring sits
  // where the curve was drawn.
  const double u = in.transform.forward(ser.curves[h.curve].y[h.point]);
  const fpoint p{l.frame.map.px(ser.x[h.point]), l.frame.map.py(u)};
  r.clip(l.inside);
  // A wider white ring under the dark one leaves a white edge around it, so it shows over dark
  // curves too.
  r.markers(&p, 1, {marker_shape::ring, 0xFFFFFF, 5.5 * s, 1.8 * s});
  r.markers(&p, 1, {marker_shape::ring, highlight_colour, 5.5 * s, 1.3 * s});
  r.markers(
      &p, 1,
      {marker_shape::disc, in.compare ? compare_now_colour() : curve_colour(h.curve), 2.2 * s, 0});
  r.clip({0, 0, l.width, l.height});
}

// A box of one-pixel edges around [x0, x1) x [y0, y1).
void outline(renderer& r, int x0, int y0, int x1, int y1, uint32_t colour) {
  row(r, x0, x1, y0, colour);
  // Edges are at y1 - 1 and x1 - 1 so the box stays inside the half-open range.
  row(r, x0, x1, y1 - 1, colour);
  column(r, x0, y0, y1, colour);
  column(r, x1 - 1, y0, y1, colour);
}

void draw_legend(renderer& r, const plot_layout& l) {
  const legend_box& b = l.legend;
  if (!b.shown) return;
  const render_group g(r, "legend");
  const double s = l.frame.m.s;
  r.fill({b.x0, b.y0, b.x0 + b.w, b.y0 + b.h}, 0xFFFFFF, 225);
  outline(r, b.x0, b.y0, b.x0 + b.w, b.y0 + b.h, grid_major);
  // Samples and texts are drawn in two passes, so every label lies over every sample.
  for (std::size_t i = 0; i < b.entries.size(); ++i) {
    const render_group line(r, "legend-sample");
    const RECT row = b.row(i);
    const double y = (row.top + row.bottom) / 2.0;
    const fpoint seg[] = {{static_cast<double>(b.x0 + b.pad), y},
                          {static_cast<double>(b.x0 + b.pad + b.sample), y}};
    const std::size_t n[] = {2};
    const legend_entry& e = b.entries[i];
    // A hidden run keeps its line in the legend, greyed, so it can be clicked to show again.
    r.polyline(seg, n, 1, {e.hidden ? hidden_line_colour : e.colour, 2 * s, e.dash});
  }
  for (std::size_t i = 0; i < b.entries.size(); ++i) {
    const render_group line(r, "legend-text");
    text(r, b.labels[i]);
    text(r, b.notes[i]);
  }
}

void draw_selection(renderer& r, const render_input& in) {
  if (!in.show_drag) return;
  const render_group g(r, "selection");
  const int x0 = std::min(in.drag_from.x, in.drag_to.x),
            x1 = std::max(in.drag_from.x, in.drag_to.x);
  const int y0 = std::min(in.drag_from.y, in.drag_to.y),
            y1 = std::max(in.drag_from.y, in.drag_to.y);
  // The drag corners are inclusive: from (10, 5) to (12, 5) this fills columns 10 to 12, one row
  // high.
  r.fill({x0, y0, x1 + 1, y1 + 1}, selection_colour, 40);
  row(r, x0, x1 + 1, y0, selection_colour);
  row(r, x0, x1 + 1, y1, selection_colour);
  column(r, x0, y0, y1 + 1, selection_colour);
  column(r, x1, y0, y1 + 1, selection_colour);
}

void draw_labels(renderer& r, const plot_layout& l) {
  {
    const render_group g(r, "y-ticks");
    for (const placed_text& t : l.y_labels) text(r, t);
  }
  {
    const render_group g(r, "x-ticks");
    for (const placed_text& t : l.x_labels) text(r, t);
  }
  {
    const render_group g(r, "x-title");
    text(r, l.x_title);
  }
  {
    const render_group g(r, "y-title");
    text(r, l.y_title);
  }
  // text() already skips empty strings; this check also leaves out the empty group.
  if (!l.title.text.empty()) {
    const render_group g(r, "title");
    text(r, l.title);
  }
}

}  // namespace

void draw_plot(renderer& r, const plot_layout& l, const render_input& in) {
  // An empty layout gets only the background and its message; no layer is kept.
  if (l.empty) {
    r.fill({0, 0, l.width, l.height}, plot_background);
    const render_group g(r, "message");
    text(r, l.message);
    return;
  }
  if (!r.reuse_layer()) {
    r.fill({0, 0, l.width, l.height}, plot_background);
    {
      const render_group g(r, "grid");
      draw_grid(r, l.frame.map, l.frame.x_ticks, l.frame.y_ticks);
    }
    draw_curves(r, l, in);
    r.keep_layer();
  }
  // Drawn after the kept layer, so a moving hover ring never makes the curves draw again.
  draw_highlight(r, l, in);
  {
    const render_group g(r, "frame");
    const double s = l.frame.m.s;
    // Tick lengths are 5 and 3 scaled by s, the dpi over 96: at 144 dpi, 7.5 and 4.5 before
    // rounding to pixels.
    draw_frame_and_ticks(r, l.frame.map, l.frame.x_ticks, l.frame.y_ticks, to_pixel(5 * s),
                         to_pixel(3 * s));
  }
  draw_legend(r, l);
  draw_selection(r, in);
  draw_labels(r, l);
}

}  // namespace aview::plot
