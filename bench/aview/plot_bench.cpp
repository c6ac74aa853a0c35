// Times the Vector view of a 2 x 1000 table rendered into a 1280 x 800 memory bitmap, also
// with eight earlier runs drawn behind it, and the nearest-point search. Best of several rounds, in
// milliseconds; run under Wine. Also the table alone with a reference formula drawn over it and
// its legend line, at the same view and at a new view each frame.
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "aview/views/plot/plot_layout.h"
#include "aview/views/plot/plot_render.h"
#include "aview/views/plot/plot_window.h"
#include "aview/views/plot/svg.h"
#include "bench/clock.h"

using namespace aview::plot;
using aview::dib_surface;

namespace {

// Best time per call over `rounds` rounds of `calls` calls each.
double best_of(int rounds, int calls, const std::function<void()>& body) {
  double best = 1e300;
  body();  // warm up
  for (int r = 0; r < rounds; ++r) {
    double t0 = now_ms();
    for (int i = 0; i < calls; ++i) body();
    best = std::min(best, (now_ms() - t0) / calls);
  }
  return best;
}

aview::array_snapshot table(double wildness = 0.5) {
  aview::array_snapshot a;
  a.name = "Lagrange interpolation";
  a.rows = 2, a.columns = 1000;
  for (int j = 0; j < 1000; ++j) {
    double x = -5 + j * (10.0 / 999);
    // Wild near the ends like an equidistant interpolant, smooth in the middle.
    double y = 1 / (1 + x * x) + wildness * std::pow(x / 5, 10) * std::cos(9 * x);
    a.values.push_back(x);
    a.values.push_back(y);
  }
  return a;
}

}  // namespace

int main() {
  const int width = 1280, height = 800;
  aview::array_snapshot data = table();
  plot_series series = make_series(data, plot_mode::vector);
  dib_surface target;
  if (!target.resize(width, height)) return 1;
  const RECT area{0, 0, width, height};

  render_input in;
  in.series = &series;
  in.view = fit_view(series, in.transform);
  render_cache cache;
  double repaint = best_of(5, 40, [&] { render_plot(target.dc(), area, in, cache); });
  in.markers = true;
  double markers = best_of(5, 40, [&] { render_plot(target.dc(), area, in, cache); });
  in.markers = false;
  in.transform = {y_scale::symlog, symlog_constant(profile_y(series))};
  in.view = fit_view(series, in.transform);
  double symlog = best_of(5, 40, [&] { render_plot(target.dc(), area, in, cache); });
  double cold = best_of(5, 10, [&] { paint_plot(target.dc(), area, data, {}); });
  // A device-dependent bitmap cannot be drawn into directly: the path of WM_PAINT, back buffer
  // and one copy.
  in.transform = {};
  in.view = fit_view(series, in.transform);
  HDC screen = GetDC(nullptr);
  HDC ddb_dc = CreateCompatibleDC(screen);
  HBITMAP ddb = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old_bitmap = SelectObject(ddb_dc, ddb);
  double buffered = best_of(5, 40, [&] { render_plot(ddb_dc, area, in, cache); });
  SelectObject(ddb_dc, old_bitmap);
  DeleteObject(ddb);
  DeleteDC(ddb_dc);
  ReleaseDC(nullptr, screen);

  // Comparing: eight earlier runs behind the table on show, with the legend. A repaint of
  // the same view, and a new view each frame (a pan by one pixel), which draws every curve
  // anew.
  std::vector<plot_series> runs;
  for (int k = 1; k <= 8; ++k) runs.push_back(make_series(table(0.5 + 0.2 * k), plot_mode::vector));
  in.transform = {};
  in.compare = true;
  std::vector<const plot_series*> drawn{&series};
  for (int k = 8; k >= 1; --k) {
    in.behind.push_back(
        {&runs[static_cast<std::size_t>(k - 1)], run_colour(static_cast<std::size_t>(k - 1))});
    drawn.push_back(&runs[static_cast<std::size_t>(k - 1)]);
  }
  in.legend.push_back({L"", compare_now_colour(), false, L"now, 12:00:00", {}});
  for (int k = 1; k <= 8; ++k)
    in.legend.push_back({L"run " + std::to_wstring(k),
                         run_colour(static_cast<std::size_t>(k - 1)),
                         false,
                         L"",
                         {}});
  in.view = fit_view(drawn, in.transform);
  double compare_repaint = best_of(5, 40, [&] { render_plot(target.dc(), area, in, cache); });
  const view_box fitted = in.view;
  int shift = 0;
  double compare_pan = best_of(5, 40, [&] {
    const double dx = (fitted.x1 - fitted.x0) / 1200 * (++shift % 50);
    in.view = {fitted.x0 + dx, fitted.x1 + dx, fitted.y0, fitted.y1};
    render_plot(target.dc(), area, in, cache);
  });
  in.view = fitted;
  render_input alone = in;
  alone.compare = false, alone.behind.clear(), alone.legend.clear();
  double alone_pan = best_of(5, 40, [&] {
    const double dx = (fitted.x1 - fitted.x0) / 1200 * (++shift % 50);
    alone.view = {fitted.x0 + dx, fitted.x1 + dx, fitted.y0, fitted.y1};
    render_plot(target.dc(), area, alone, cache);
  });
  // The reference formula dashed over the table, with the legend's two lines.
  const aview::formula f = *aview::parse_formula("1/(1+x^2)").value;
  render_input with_formula = alone;
  with_formula.reference = &f;
  with_formula.legend = {
      {L"", curve_colour(0), false, L"row 2   max 1.91563 at x = \u22124.6997", {}},
      {L"f(x) = 1/(1+x^2)", reference_colour, false, L"", {7, 4}}};
  with_formula.view = fitted;
  alone.view = fitted;
  const double alone_repaint =
      best_of(5, 40, [&] { render_plot(target.dc(), area, alone, cache); });
  const double formula_repaint =
      best_of(5, 40, [&] { render_plot(target.dc(), area, with_formula, cache); });
  const double formula_pan = best_of(5, 40, [&] {
    const double dx = (fitted.x1 - fitted.x0) / 1200 * (++shift % 50);
    with_formula.view = {fitted.x0 + dx, fitted.x1 + dx, fitted.y0, fitted.y1};
    render_plot(target.dc(), area, with_formula, cache);
  });
  in.title = L"Lagrange interpolation";
  double svg_ms = best_of(3, 5, [&] {
    volatile std::size_t n = render_svg(in, width, height).size();
    (void)n;
  });
  in = {};
  in.series = &series;

  in.transform = {};
  in.view = fit_view(series, in.transform);
  view_mapping m = layout_plot(in, width, height, cache);
  int k = 0;
  volatile std::size_t sink = 0;
  double hit = best_of(5, 2000, [&] {
    double px = m.area.left + (k * 37 % 1000) * (m.area.right - m.area.left) / 1000.0;
    double py = m.area.top + (k * 53 % 800) * (m.area.bottom - m.area.top) / 800.0;
    ++k;
    sink = sink + find_nearest(series, in.transform, m, px, py).point;
  });

  std::printf("render Vector 2x1000 into a 1280x800 memory bitmap: %.3f ms/frame\n", repaint);
  std::printf("  the same through the back buffer (WM_PAINT path): %.3f ms/frame\n", buffered);
  std::printf("  with point markers: %.3f ms/frame\n", markers);
  std::printf("  with a symlog y axis: %.3f ms/frame\n", symlog);
  std::printf("  paint_plot, fresh fonts and buffers each frame: %.3f ms/frame\n", cold);
  std::printf("comparing, 8 earlier runs of 1000 points behind, with the legend: %.3f ms/frame\n",
              compare_repaint);
  std::printf(
      "  the same with a new view each frame (pan), every curve drawn anew: %.3f ms/frame\n",
      compare_pan);
  std::printf("  the table alone with a new view each frame: %.3f ms/frame\n", alone_pan);
  std::printf("  the comparison as SVG: %.3f ms\n", svg_ms);
  std::printf(
      "the table alone, the same view: %.3f ms/frame; with a reference formula: %.3f "
      "ms/frame, with a new view each frame: %.3f ms/frame\n",
      alone_repaint, formula_repaint, formula_pan);
  std::printf("nearest-point hit test, 1000 points: %.4f ms\n", hit);
  return 0;
}
