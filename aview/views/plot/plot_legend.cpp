// The legend: its lines cut to fit the plot, and its place where it covers the fewest points.
#include <algorithm>
#include <array>
#include <limits>

#include "aview/core/typed_text.h"
#include "aview/views/plot/curve_lines.h"
#include "aview/views/plot/grid.h"
#include "aview/views/plot/plot_layout.h"
#include "aview/views/plot/row_style.h"

namespace aview::plot {
namespace {

// The legend's lines and size for the layout, not yet placed.
legend_box size_legend(HDC dc, const layout& l, const render_input& in, render_cache& c) {
  legend_box b;
  if (!in.legend.empty()) {
    b.entries = in.legend;
    add_row_lines(in, l.m.s, b.entries);
  } else if (in.series->curves.size() >= 2) {
    const auto& curves = in.series->curves;
    for (std::size_t i = 0; i < curves.size() && i < max_curve_lines; ++i)
      b.entries.push_back(
          {L"", curve_colour(i), false, L"row " + std::to_wstring(curves[i].row), {}});
  }
  if (b.entries.empty()) return b;
  const double s = l.m.s;
  const screen_rect& a = l.map.area;
  const int inset = static_cast<int>(8 * s);
  b.shown = true;
  b.row_h = l.m.text_h + static_cast<int>(2 * s);
  b.sample = static_cast<int>(22 * s), b.pad = static_cast<int>(6 * s);
  // A label takes at most about 40 characters' room, and every line fits inside the plot.
  const int room = static_cast<int>(a.right - a.left) - 2 * inset - (b.pad + b.sample + 2 * b.pad);
  const int label_room = std::min(room, static_cast<int>(300 * s));
  int widest = 0;
  {
    selection f(dc, c.text.get());
    for (const legend_entry& e : b.entries) {
      // The note is short and the viewer's: the label gives way first.
      int note_w = e.note.empty() ? 0 : static_cast<int>(text_size(dc, e.note).cx), label_w = 0;
      placed_text label{fit_text(dc, without_direction_controls(e.label),
                                 std::min(label_room, std::max(room / 3, room - note_w)), label_w),
                        0,
                        0,
                        {}};
      placed_text note{e.note, label_w, 0, {}};
      if (note_w > room - label_w) note.text = fit_text(dc, e.note, room - label_w, note_w);
      widest = std::max(widest, label_w + note_w);
      b.labels.push_back(std::move(label)), b.notes.push_back(std::move(note));
    }
  }
  b.w = b.pad + b.sample + b.pad + widest + b.pad;
  b.h = b.pad + static_cast<int>(b.entries.size()) * b.row_h + b.pad;
  return b;
}

// Where the legend may go inside the plot area: the corners of the plot area and the middles
// of its top and bottom edges, in this order of preference.
struct legend_places {
  int left, right, top, bottom, middle;
  legend_places(const layout& l, const legend_box& b) {
    const screen_rect& a = l.map.area;
    const int inset = static_cast<int>(8 * l.m.s);
    left = static_cast<int>(a.left) + inset, right = static_cast<int>(a.right) - inset - b.w;
    top = static_cast<int>(a.top) + inset, bottom = static_cast<int>(a.bottom) - inset - b.h;
    middle = static_cast<int>((a.left + a.right) / 2) - b.w / 2;
  }
  std::array<POINT, 6> all() const {
    return {{{right, top},
             {left, top},
             {right, bottom},
             {left, bottom},
             {middle, top},
             {middle, bottom}}};
  }
};

// The points a legend at p covers: those under it and a little around.
screen_rect under_legend(const legend_box& b, POINT p, double s) {
  return {p.x - 2 * s, p.y - 2 * s, p.x + b.w + 2 * s, p.y + b.h + 2 * s};
}

bool under(const screen_rect& r, const fpoint& q) {
  return q.x >= r.left && q.x <= r.right && q.y >= r.top && q.y <= r.bottom;
}

}  // namespace

legend_box place_legend(HDC dc, const layout& l, const render_input& in, render_cache& c,
                        const POINT* at) {
  legend_box b = size_legend(dc, l, in, c);
  if (!b.shown) return b;
  const double s = l.m.s;
  const legend_places places(l, b);
  const std::vector<drawn_curve> curves = drawn_curves(l, in, c);
  std::size_t fewest = std::numeric_limits<std::size_t>::max();
  if (at) {
    b.x0 = at->x, b.y0 = at->y;
    fewest = 0;
  } else if (in.legend_at) {
    b.x0 = std::max(places.left, std::min<int>(in.legend_at->x, places.right));
    b.y0 = std::max(places.top, std::min<int>(in.legend_at->y, places.bottom));
    fewest = 0;
  }
  // The place over the fewest points of the curves wins.
  for (const POINT& p : places.all()) {
    if (fewest == 0) break;
    std::size_t covered = 0;
    const screen_rect r = under_legend(b, p, s);
    for (const drawn_curve& k : curves) {
      for (const fpoint& q : k.lines->points) covered += under(r, q);
      for (const fpoint& q : k.lines->singles) covered += under(r, q);
    }
    if (covered < fewest) fewest = covered, b.x0 = p.x, b.y0 = p.y;
    if (covered == 0) break;
  }
  b.covered = fewest;
  for (std::size_t i = 0; i < b.entries.size(); ++i) {
    const RECT r = b.row(i);
    const text_style style{text_face::label, text_anchor::start, text_line::top,
                           b.entries[i].hidden ? hidden_text_rgb : plot_text_rgb};
    const int x = b.x0 + b.pad + b.sample + b.pad, y = r.top + (r.bottom - r.top - l.m.text_h) / 2;
    b.labels[i].x = x, b.labels[i].y = y, b.labels[i].style = style;
    b.notes[i].x += x, b.notes[i].y = y, b.notes[i].style = style;
  }
  return b;
}

bool legend_covers_everywhere(HDC dc, const layout& l, const render_input& in, render_cache& c,
                              legend_box& b) {
  if (in.legend_at) return false;
  b = size_legend(dc, l, in, c);
  if (!b.shown) return false;
  const legend_places places(l, b);
  const double margin = lines_margin(l);
  auto kept_under = [&](const plot_series& ser, const screen_rect& r) {
    for (std::size_t k = 0; k < ser.curves.size(); ++k)
      if (keeps_point_in(ser, k, in.transform, l.map, margin, r)) return true;
    return false;
  };
  for (const POINT& p : places.all()) {
    const screen_rect r = under_legend(b, p, l.m.s);
    bool covered = kept_under(*in.series, r);
    for (std::size_t i = 0; i < in.behind.size() && !covered; ++i)
      covered = kept_under(*in.behind[i].series, r);
    if (!covered) return false;
  }
  b.covered = 1;  // at least
  return true;
}

std::wstring fit_text(HDC dc, const std::wstring& s, int most, int& width) {
  width = 0;
  if (s.empty()) return s;
  // No label is legible past a few hundred characters: the rest is not measured.
  constexpr std::size_t measured = 2048;
  const std::wstring head = s.substr(0, measured);
  if (head.size() == s.size()) {
    width = static_cast<int>(text_size(dc, s).cx);
    if (width <= most) return s;
  }
  const std::wstring ellipsis = L"\u2026";
  const int room = most - static_cast<int>(text_size(dc, ellipsis).cx);
  width = 0;
  if (room <= 0) return {};
  INT fit = 0;
  SIZE size{};
  GetTextExtentExPointW(dc, head.c_str(), static_cast<int>(head.size()), room, &fit, nullptr,
                        &size);
  auto n = static_cast<std::size_t>(std::max(0, fit));
  if (n > 0 && head[n - 1] >= 0xD800 && head[n - 1] <= 0xDBFF) --n;  // not half a pair
  const std::wstring cut = head.substr(0, n) + ellipsis;
  width = static_cast<int>(text_size(dc, cut).cx);
  return cut;
}

}  // namespace aview::plot
