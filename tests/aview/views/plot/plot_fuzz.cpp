// libFuzzer target: the plot's portable geometry on arrays, view boxes and canvases made of
// the fuzzer's bytes. Series, fit, ticks, zoom, pan, the nearest point, polylines, grid and
// rasterizer run as the window runs them; AddressSanitizer watches every write into the
// canvas (a heap block of exactly its size) and the checks below abort on a broken promise.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "aview/views/plot/axis.h"
#include "aview/views/plot/canvas_renderer.h"
#include "aview/views/plot/grid.h"
#include "aview/views/plot/raster.h"
#include "aview/views/plot/series.h"
#include "aview/views/plot/view_box.h"

namespace {

using namespace aview::plot;

// Takes bytes off the front; zeros once they run out.
struct reader {
  const uint8_t* p;
  std::size_t n;

  uint8_t byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  int32_t int32() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | byte();
    return static_cast<int32_t>(v);
  }
  // Values near the edges come from a table most of the time, so that the fuzzer reaches
  // them without guessing bit patterns; any double is possible too.
  double value() {
    static const double edges[] = {0,       1,        -1,    0.5,      1e308,     -1e308,
                                   DBL_MAX, -DBL_MAX, 3e305, -3e305,   2.3e305,   5e-324,
                                   -5e-324, 1e-300,   NAN,   INFINITY, -INFINITY, 2147483646.0,
                                   1e15,    -1e-5,    1e6,   -7};
    const uint8_t k = byte();
    if (k < std::size(edges)) return edges[k];
    if (k < 200) return (k - 100) * 0.25;
    uint64_t bits = 0;
    for (int i = 0; i < 8; ++i) bits = bits << 8 | byte();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
  }
};

void check(bool ok) {
  if (!ok) std::abort();
}

bool finite_box(const view_box& v) {
  return std::isfinite(v.x0) && std::isfinite(v.x1) && std::isfinite(v.y0) && std::isfinite(v.y1) &&
         v.x0 < v.x1 && v.y0 < v.y1;
}

void check_ticks(const std::vector<tick>& ticks, double lo, double hi, int max_major) {
  std::size_t majors = 0;
  // A tick may miss an end by the rounding of its multiple of the step: a few ulps.
  const double top = std::max(std::abs(lo), std::abs(hi));
  const double slack = (hi / 2 - lo / 2) * 2e-8 + 16 * (std::nextafter(top, INFINITY) - top);
  for (const auto& t : ticks) {
    check(std::isfinite(t.at));
    check(t.at >= lo - slack && t.at <= hi + slack);
    if (t.major) ++majors;
  }
  const auto bound = static_cast<std::size_t>(std::max(2, max_major) + 2);
  check(majors <= bound);
  check(ticks.size() <= bound * 9);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  reader in{data, size};
  const plot_mode mode = in.byte() & 1 ? plot_mode::graph : plot_mode::vector;
  const auto scale = static_cast<y_scale>(in.byte() % 3);

  // The array: a few rows and columns, lower bounds anywhere in int32.
  aview::array_snapshot a;
  a.rows = in.byte() % 5;
  a.columns = in.byte() % 33;
  a.row_lower = in.int32();
  a.column_lower = in.int32();
  a.values.resize(static_cast<std::size_t>(a.rows) * static_cast<std::size_t>(a.columns));
  // Few distinct values, repeated: long inputs do not make slow runs.
  double pool[8];
  for (double& v : pool) v = in.value();
  for (double& v : a.values) v = pool[in.byte() % 8];

  const plot_series s = make_series(a, mode);
  check(s.x.size() == (a.rows > 0 ? static_cast<std::size_t>(a.columns) : 0));
  for (std::size_t i = 0; i < s.x.size(); ++i)
    check(s.column(i) == int64_t{a.column_lower} + static_cast<int64_t>(i));
  for (const auto& k : s.curves) check(k.y.size() == s.x.size());

  axis_transform t;
  t.scale = scale;
  t.c = symlog_constant(profile_y(s));
  check(t.c > 0 && std::isfinite(t.c));

  // The fit holds every finite point.
  const view_box fit = fit_view(s, t);
  check(finite_box(fit));
  bool any_point = false;
  for (std::size_t i = 0; i < s.points(); ++i)
    for (const auto& k : s.curves) {
      const double u = t.forward(k.y[i]);
      if (!std::isfinite(s.x[i]) || !std::isfinite(u)) continue;
      any_point = true;
      check(s.x[i] >= fit.x0 && s.x[i] <= fit.x1);
      check(u >= fit.y0 && u <= fit.y1);
    }
  (void)any_point;

  // A view from the input, or the fit; then zoom and pan as the window does.
  view_box v = fit;
  if (in.byte() & 1) v = sanitize({in.value(), in.value(), in.value(), in.value()}, fit);
  check(finite_box(v));
  const int width = 1 + in.byte() % 160, height = 1 + in.byte() % 120;
  const double margin = in.byte() % 40;
  view_mapping m{v, {margin, margin / 2, margin + width * 0.8 + 1, margin / 2 + height * 0.8 + 1}};
  for (int op = in.byte() % 6; op > 0; --op) {
    const uint8_t kind = in.byte() % 4;
    view_box next = v;
    if (kind == 0) {
      const double f = std::pow(2.0, (in.byte() % 64 - 32) / 4.0);
      next = zoom_about(v, m.x_at(in.value()), m.u_at(in.value()), f, f);
    } else if (kind == 1) {
      next = pan_pixels(m, in.value(), in.value());
    } else if (kind == 2) {
      next = zoom_to_pixels(m, in.value(), in.value(), in.value(), in.value());
    } else {
      next = zoom_about(v, in.value(), in.value(), in.value(), in.value());
    }
    check(finite_box(next));
    v = next;
    m.view = v;
  }

  // Ticks for both axes, bounded by the room for labels.
  const int max_x = in.byte() % 20, max_y = in.byte() % 20;
  const auto xt = make_ticks(axis_transform{}, v.x0, v.x1, max_x);
  const auto yt = make_ticks(t, v.y0, v.y1, max_y);
  check_ticks(xt, v.x0, v.x1, max_x);
  check_ticks(yt, v.y0, v.y1, max_y);

  // Painting into a canvas of exactly its size.
  std::vector<uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                               0xFFFFFF);
  canvas cv{pixels.data(), width, height, width};
  rasterizer r;
  canvas_renderer painter(cv, r);
  draw_grid(painter, m, xt, yt);
  const clip_box clip{to_pixel(m.area.left) + 1, to_pixel(m.area.top) + 1, to_pixel(m.area.right),
                      to_pixel(m.area.bottom)};
  const double stroke = (in.byte() % 64) / 8.0;
  polylines lines;
  for (const auto& k : s.curves) {
    build_polylines(s.x, k.y, t, m, 4, lines);
    std::size_t total = 0;
    for (std::size_t c : lines.counts) {
      check(c >= 2);
      total += c;
    }
    check(total == lines.points.size());
    r.stroke(cv, clip, lines.points.data(), lines.counts.data(), lines.counts.size(), stroke,
             0x1F5FBF);
    r.dots(cv, clip, lines.singles.data(), lines.singles.size(), stroke, 0x1F5FBF);
    // The same dashed, through the renderer.
    const dash_pattern dash{(in.byte() % 32) / 4.0, (in.byte() % 32) / 4.0};
    painter.clip({clip.left, clip.top, clip.right, clip.bottom});
    painter.polyline(lines.points.data(), lines.counts.data(), lines.counts.size(),
                     {0xD9541E, stroke, dash});
    painter.clip({0, 0, width, height});
  }
  draw_frame_and_ticks(painter, m, xt, yt, 5, 3);

  const double cx = in.value(), cy = in.value();
  const nearest_hit hit = find_nearest(s, t, m, cx, cy);
  if (hit.found) {
    check(hit.point < s.points() && hit.curve < s.curves.size());
    const fpoint p{m.px(s.x[hit.point]), m.py(t.forward(s.curves[hit.curve].y[hit.point]))};
    r.ring(cv, clip, p, 5.5, 1.3, 0x202020);
  }
  // The raster's own clipping, with points straight from the input.
  const fpoint raw[] = {
      {in.value(), in.value()}, {in.value(), in.value()}, {in.value(), in.value()}};
  const std::size_t three[] = {3};
  r.stroke(cv, {0, 0, width, height}, raw, three, 1, stroke, 0);
  r.dots(cv, {in.int32(), in.int32(), in.int32(), in.int32()}, raw, 3, stroke, 0);
  return 0;
}
