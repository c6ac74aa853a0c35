// Margins, ticks, polylines, markers, the legend and every text's place: one layout for every
// backend.
#include "aview/views/plot/plot_layout.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "aview/core/run_history.h"
#include "aview/core/typed_text.h"
#include "aview/views/plot/curve_lines.h"
#include "aview/views/plot/grid.h"
#include "aview/views/plot/legend_outside.h"
#include "aview/views/plot/row_style.h"
#include "aview/win32/fonts.h"

namespace aview::plot {
namespace {

constexpr uint32_t palette[] = {0x1F5FBF, 0xD9541E, 0x2A9D4B, 0x8E44AD, 0xC0392B, 0x16A0A0};
// Earlier runs: a palette that stays apart for the common colour vision deficiencies, one
// colour for each run a name keeps.
constexpr uint32_t run_palette[] = {0xD55E00, 0x0072B2, 0x009E73, 0xCC79A7,
                                    0xE69F00, 0x56B4E9, 0x882255, 0x999933};
static_assert(std::size(run_palette) == run_colours);
constexpr uint32_t now_colour = 0x111111;

}  // namespace

uint32_t curve_colour(std::size_t i) {
  return palette[i % std::size(palette)];
}

uint32_t compare_now_colour() {
  return now_colour;
}

uint32_t run_colour(std::size_t colour) {
  return run_palette[colour % std::size(run_palette)];
}

void ensure_fonts(render_cache& c, int dpi) {
  if (c.font_dpi == dpi && c.text) return;
  c.text.reset(create_picture_font(dpi, 90, FW_NORMAL, 0));
  c.vertical.reset(create_picture_font(dpi, 90, FW_NORMAL, 900));
  c.title.reset(create_picture_font(dpi, 105, FW_SEMIBOLD, 0));
  c.font_dpi = dpi;
}

std::wstring with_minus_signs(const std::string& s) {
  std::wstring w;
  for (char ch : s) w += ch == '-' ? L'\x2212' : static_cast<wchar_t>(ch);
  return w;
}

SIZE text_size(HDC dc, const std::wstring& s) {
  SIZE z{};
  GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(s.size()), &z);
  return z;
}

namespace {

metrics measure(HDC dc, const render_input& in, render_cache& c) {
  ensure_fonts(c, in.dpi);
  TEXTMETRICW tm{};
  {
    selection f(dc, c.text.get());
    GetTextMetricsW(dc, &tm);
  }
  TEXTMETRICW tt{};
  {
    selection f(dc, c.title.get());
    GetTextMetricsW(dc, &tt);
  }
  return {in.dpi / 96.0, static_cast<int>(tm.tmHeight), static_cast<int>(tt.tmHeight),
          static_cast<int>(tm.tmAscent), static_cast<int>(tt.tmAscent)};
}

// Both ends of the range carry a labelled tick.
bool labels_ends(const std::vector<tick>& ticks, double lo, double hi) {
  const double tolerance = (hi - lo) * 1e-9;
  bool at_lo = false, at_hi = false;
  for (const auto& t : ticks)
    if (t.major)
      at_lo = at_lo || std::abs(t.at - lo) <= tolerance,
      at_hi = at_hi || std::abs(t.at - hi) <= tolerance;
  return at_lo && at_hi;
}

}  // namespace

layout compute_layout(HDC dc, const render_input& in, int width, int height, render_cache& c,
                      int room_right, int room_bottom) {
  layout l;
  l.m = measure(dc, in, c);
  const double s = l.m.s;
  const int th = l.m.text_h;
  const double top = in.title ? l.m.title_h + 14 * s : 14 * s;
  const double bottom = 6 * s + 4 * s + th + 6 * s + th + 8 * s + room_bottom;
  const double plot_h = std::max(10.0, height - top - bottom);
  const view_box& v = in.view;
  l.y_ticks =
      make_ticks(in.transform, v.y0, v.y1, std::max(2, static_cast<int>(plot_h / (th * 3.2))));
  int widest = 0;
  {
    selection f(dc, c.text.get());
    for (const auto& t : l.y_ticks)
      if (t.major)
        widest = std::max(widest, static_cast<int>(text_size(dc, with_minus_signs(t.label)).cx));
  }
  const double left = 10 * s + th + 10 * s + widest + 6 * s + 5 * s;
  const double right = 24 * s + room_right;
  const double plot_w = std::max(10.0, width - left - right);
  {
    selection f(dc, c.text.get());
    // Whether a set of x labels fits with room between them.
    auto fits = [&](const std::vector<tick>& ticks) {
      int w = 0, majors = 0;
      for (const auto& t : ticks)
        if (t.major)
          w = std::max(w, static_cast<int>(text_size(dc, with_minus_signs(t.label)).cx)), ++majors;
      return std::pair{majors < 2 || (w + 24 * s) * majors <= plot_w, w};
    };
    // As many x labels as fit with room between them.
    int count = std::max(2, static_cast<int>(plot_w / (90 * s)));
    for (int attempt = 0; attempt < 4; ++attempt) {
      l.x_ticks = make_ticks(axis_transform{}, v.x0, v.x1, count);
      const auto [ok, w] = fits(l.x_ticks);
      if (ok || count <= 2) break;
      count = std::max(2, static_cast<int>(plot_w / (w + 24 * s)) - 1);
    }
    // Labels at both ends of the view (the data's ends when fitted) where a finer step that
    // still fits puts them there, else a coarser one that keeps at least three labels.
    if (!labels_ends(l.x_ticks, v.x0, v.x1) && std::isfinite(v.x1 - v.x0)) {
      const double span = v.x1 - v.x0;
      auto try_count = [&](int n, double& step) {
        const double next = nice_step(span, n);
        if (next == step) return false;
        step = next;
        std::vector<tick> ticks = make_ticks(axis_transform{}, v.x0, v.x1, n);
        int majors = 0;
        for (const auto& t : ticks) majors += t.major;
        if (majors < 3 || !labels_ends(ticks, v.x0, v.x1) || !fits(ticks).first) return false;
        l.x_ticks = std::move(ticks);
        return true;
      };
      bool found = false;
      double step = nice_step(span, count);
      for (int n = count + 1; n <= 3 * count && !found; ++n) found = try_count(n, step);
      step = nice_step(span, count);
      for (int n = count - 1; n >= 2 && !found; --n) found = try_count(n, step);
    }
  }
  l.map.view = v;
  l.map.area = {std::round(left), std::round(top), std::round(left + plot_w),
                std::round(top + plot_h)};
  return l;
}

bool same_lines(const line_set& d, const layout& l, const render_input& in) {
  const plot_series& ser = *in.series;
  const view_mapping& m = l.map;
  const screen_rect& a = d.map.area;
  std::size_t behind = 0;
  for (const run_curves& r : in.behind) behind += r.series->curves.size();
  return d.of == &ser && d.lines.size() == ser.curves.size() && d.map.view == m.view &&
         a.left == m.area.left && a.top == m.area.top && a.right == m.area.right &&
         a.bottom == m.area.bottom && d.transform.scale == in.transform.scale &&
         d.transform.c == in.transform.c && d.margin == lines_margin(l) &&
         d.behind_key == in.behind_key && d.behind_lines.size() == behind &&
         d.compare == in.compare;
}

namespace {

// Which pixels of a box have been taken, a bit each.
class pixel_cells {
 public:
  explicit pixel_cells(const screen_rect& box)
      : x0_(to_pixel(std::floor(box.left))),
        y0_(to_pixel(std::floor(box.top))),
        w_(std::max(1, to_pixel(std::floor(box.right)) - x0_ + 1)),
        h_(std::max(1, to_pixel(std::floor(box.bottom)) - y0_ + 1)),
        bits_((static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_) + 63) / 64) {}
  void clear() { std::fill(bits_.begin(), bits_.end(), 0); }
  // Takes the pixel of p (the nearest of the box's when outside it): false when taken before.
  bool take(fpoint p) {
    const auto at = [](double v, int lo, int n) {
      return static_cast<std::size_t>(std::clamp<int64_t>(
          static_cast<int64_t>(to_pixel(std::floor(v))) - lo, 0, static_cast<int64_t>(n) - 1));
    };
    const std::size_t bit = at(p.y, y0_, h_) * static_cast<std::size_t>(w_) + at(p.x, x0_, w_);
    const uint64_t mask = uint64_t{1} << (bit % 64);
    if (bits_[bit / 64] & mask) return false;
    bits_[bit / 64] |= mask;
    return true;
  }

 private:
  int x0_, y0_, w_, h_;
  std::vector<uint64_t> bits_;
};

// Lone points between gaps denser than the columns: one a pixel, which covers the same
// pixels, so that what is drawn (and an SVG's size) follows the picture.
void thin_singles(polylines& lines, const screen_rect& box, pixel_cells& cells) {
  if (static_cast<double>(lines.singles.size()) <= box.right - box.left) return;
  cells.clear();
  std::erase_if(lines.singles, [&](const fpoint& p) { return !cells.take(p); });
}

}  // namespace

bool prepare_lines(const layout& l, const render_input& in, render_cache& c) {
  if (same_lines(c.drawn, l, in)) return false;
  std::swap(c.drawn, c.spare);
  if (same_lines(c.drawn, l, in)) return false;
  const plot_series& ser = *in.series;
  const double margin = lines_margin(l);
  c.drawn.lines.resize(ser.curves.size());
  for (std::size_t k = 0; k < ser.curves.size(); ++k)
    build_curve_polylines(ser, k, in.transform, l.map, margin, c.drawn.lines[k]);
  std::size_t n = 0;
  for (const run_curves& r : in.behind) n += r.series->curves.size();
  c.drawn.behind_lines.resize(n);
  n = 0;
  for (const run_curves& r : in.behind)
    for (std::size_t k = 0; k < r.series->curves.size(); ++k)
      build_curve_polylines(*r.series, k, in.transform, l.map, margin, c.drawn.behind_lines[n++]);
  const screen_rect box{l.map.area.left - margin, l.map.area.top - margin,
                        l.map.area.right + margin, l.map.area.bottom + margin};
  pixel_cells cells(box);
  for (polylines& lines : c.drawn.lines) thin_singles(lines, box, cells);
  for (polylines& lines : c.drawn.behind_lines) thin_singles(lines, box, cells);
  c.drawn.of = &ser, c.drawn.map = l.map, c.drawn.transform = in.transform;
  c.drawn.margin = margin;
  c.drawn.behind_key = in.behind_key;
  c.drawn.compare = in.compare;
  c.drawn.marks_valid = false;
  c.drawn.id = ++c.lines_made;
  return true;
}

namespace {

// The markers of the series on show: the points its polylines keep (thinned per pixel column
// as they are) inside the plot area, at most one a pixel.
void prepare_marks(const layout& l, const render_input& in, render_cache& c) {
  if (!in.markers || c.drawn.marks_valid) return;
  pixel_cells cells(l.map.area);
  c.drawn.marks.resize(c.drawn.lines.size());
  for (std::size_t k = 0; k < c.drawn.lines.size(); ++k) {
    cells.clear();
    std::vector<fpoint>& out = c.drawn.marks[k];
    out.clear();
    auto add = [&](const fpoint& p) {
      if (l.map.inside(p.x, p.y) && cells.take(p)) out.push_back(p);
    };
    for (const fpoint& p : c.drawn.lines[k].points) add(p);
    for (const fpoint& p : c.drawn.lines[k].singles) add(p);
  }
  c.drawn.marks_valid = true;
}

}  // namespace

std::vector<drawn_curve> drawn_curves(const layout& l, const render_input& in,
                                      const render_cache& c) {
  const double s = l.m.s;
  std::vector<drawn_curve> all;
  std::size_t n = 0;
  for (const run_curves& r : in.behind)
    for (const curve& k : r.series->curves)
      all.push_back(
          {&c.drawn.behind_lines[n++], nullptr, &r.series->x, &k.y, r.colour, 1.5 * s, false, {}});
  const plot_series& ser = *in.series;
  // Over every curve, so that its dashes show f where a curve lies on it.
  const auto reference = [&] {
    if (in.reference == nullptr) return;
    all.push_back({&c.reference_lines,
                   nullptr,
                   nullptr,
                   nullptr,
                   reference_colour,
                   reference_width * s,
                   false,
                   {reference_dash_on * s, reference_dash_off * s}});
  };
  for (std::size_t k = 0; k < ser.curves.size(); ++k)
    all.push_back({&c.drawn.lines[k],
                   in.markers && c.drawn.marks_valid ? &c.drawn.marks[k] : nullptr,
                   &ser.x,
                   &ser.curves[k].y,
                   in.compare ? compare_now_colour() : curve_colour(k),
                   (in.compare ? 2 : 1.6) * s,
                   true,
                   {}});
  dash_rows(in, s, all);
  reference();
  return all;
}

namespace {

// The curves of the layout in p.frame, and the legend where it covers the fewest points.
void lay_out_curves(HDC dc, const render_input& in, render_cache& c, plot_layout& p,
                    const POINT* legend_at = nullptr) {
  prepare_lines(p.frame, in, c);
  prepare_marks(p.frame, in, c);
  if (in.reference != nullptr)
    c.reference.polylines_for(*in.reference, in.transform, p.frame.map, lines_margin(p.frame),
                              c.reference_lines);
  p.curves = drawn_curves(p.frame, in, c);
  p.legend = place_legend(dc, p.frame, in, c, legend_at);
}

// The plot laid out again around the legend in that room outside it.
void lay_out_around_legend(HDC dc, const render_input& in, render_cache& c, plot_layout& p,
                           const legend_room& room) {
  c.legend_room_right = room.right, c.legend_room_bottom = room.bottom;
  p.frame = compute_layout(dc, in, p.width, p.height, c, room.right, room.bottom);
  const POINT at = in.legend_at ? *in.legend_at : legend_outside_at(p, room);
  lay_out_curves(dc, in, c, p, &at);
}

// The legend outside the plot where it covers points wherever it goes inside (kept outside
// while it stays under the pointer).
void lay_out_legend_outside(HDC dc, const render_input& in, render_cache& c, plot_layout& p) {
  legend_room room{c.legend_room_right, c.legend_room_bottom};
  if (!in.legend_at || !room.any()) room = room_for_legend(p);
  if (room.any())
    lay_out_around_legend(dc, in, c, p, room);
  else
    c.legend_room_right = c.legend_room_bottom = 0;
}

// A legend that went outside in one of the last two views, and covers points wherever it
// would go inside this one, goes outside again without the curves' polylines of the layout
// inside: while a view of many points is zoomed or panned, each frame makes one set of them,
// not two. Where those are at hand, or the legend has stayed inside, they are taken as they
// are.
bool lay_out_outside_at_once(HDC dc, const render_input& in, render_cache& c, plot_layout& p) {
  if ((c.legend_went_outside & 3) == 0) return false;
  if (same_lines(c.drawn, p.frame, in) || same_lines(c.spare, p.frame, in)) return false;
  if (!legend_covers_everywhere(dc, p.frame, in, c, p.legend)) return false;
  const legend_room room = room_for_legend(p);
  if (!room.any()) return false;
  lay_out_around_legend(dc, in, c, p, room);
  return true;
}

}  // namespace

std::wstring y_title(const render_input& in) {
  std::wstring yl = in.y_name.empty() ? with_minus_signs(in.series->y_label) : in.y_name;
  if (in.transform.scale == y_scale::log) yl += L"  (log)";
  if (in.transform.scale == y_scale::symlog) yl += L"  (symlog)";
  return yl;
}

plot_layout lay_out_plot(HDC dc, const render_input& in, int width, int height, render_cache& c) {
  plot_layout p;
  p.width = width, p.height = height;
  ensure_fonts(c, in.dpi);
  p.empty = !in.series || in.series->curves.empty() || in.series->points() == 0;
  if (p.empty) {
    p.message = {L"No data to plot",
                 width / 2,
                 height / 2,
                 {text_face::label, text_anchor::middle, text_line::baseline, plot_text_rgb}};
    return p;
  }
  p.frame = compute_layout(dc, in, width, height, c);
  const layout& l = p.frame;  // laid out again, with room for a legend outside the plot
  if (!lay_out_outside_at_once(dc, in, c, p)) {
    lay_out_curves(dc, in, c, p);
    lay_out_legend_outside(dc, in, c, p);
  }
  const bool outside = c.legend_room_right > 0 || c.legend_room_bottom > 0;
  if (!(in.view == c.legend_view)) c.legend_went_outside <<= 1;
  c.legend_went_outside = (c.legend_went_outside & ~1u) | (outside ? 1u : 0u);
  c.legend_view = in.view;
  const screen_rect& a = l.map.area;
  p.inside = {static_cast<int>(a.left) + 1, static_cast<int>(a.top) + 1, static_cast<int>(a.right),
              static_cast<int>(a.bottom)};

  const double s = l.m.s;
  const int th = l.m.text_h;
  const text_style right{text_face::label, text_anchor::end, text_line::top, plot_text_rgb};
  const text_style centred{text_face::label, text_anchor::middle, text_line::top, plot_text_rgb};
  for (const auto& t : l.y_ticks) {
    if (!t.major) continue;
    const int y = to_pixel(l.map.py(t.at));
    if (y < a.top - 1 || y > a.bottom + 1) continue;
    p.y_labels.push_back(
        {with_minus_signs(t.label), static_cast<int>(a.left - 5 * s - 6 * s), y - th / 2, right});
  }
  for (const auto& t : l.x_ticks) {
    if (!t.major) continue;
    const int x = to_pixel(l.map.px(t.at));
    if (x < a.left - 1 || x > a.right + 1) continue;
    p.x_labels.push_back(
        {with_minus_signs(t.label), x, static_cast<int>(a.bottom + 6 * s + 4 * s), centred});
  }
  // The names and the title as the legend's labels: their letters give their direction.
  p.x_title = {in.x_name.empty() ? with_minus_signs(in.series->x_label)
                                 : without_direction_controls(in.x_name),
               static_cast<int>((a.left + a.right) / 2),
               static_cast<int>(a.bottom + 6 * s + 4 * s + th + 6 * s), centred};
  p.y_title = {without_direction_controls(y_title(in)),
               static_cast<int>(10 * s),
               static_cast<int>((a.top + a.bottom) / 2),
               {text_face::vertical, text_anchor::middle, text_line::top, plot_text_rgb}};
  if (in.title)
    p.title = {without_direction_controls(in.title),
               width / 2,
               static_cast<int>(7 * s),
               {text_face::title, text_anchor::middle, text_line::top, plot_text_rgb}};
  return p;
}

}  // namespace aview::plot
