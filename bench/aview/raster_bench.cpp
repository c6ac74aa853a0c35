// The plot's rasterizer on the host: the curves of the Vector view comparing eight earlier
// runs (2 x 1000 tables) in a 1280 x 800 canvas, as the plot draws them on a new view; and
// one noisy row of 10^3, 10^5 or 10^7 values zoomed in and panned, whose columns thinned to
// their extremes give tall strokes a pixel apart; and that row's errors to 1/(1+x^2), its noise
// alone, as the error view draws them on a linear and a log axis, whose strokes fill the
// plot's height in every column.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "aview/views/plot/curve_lines.h"
#include "aview/views/plot/raster.h"

using namespace aview::plot;

namespace {

constexpr int width = 1280, height = 800;
const clip_box area{61, 31, 1260, 760};

// One run's curve in pixels: wild near the ends like an equidistant interpolant.
std::vector<fpoint> curve(double wildness) {
  std::vector<fpoint> p;
  for (int j = 0; j < 1000; ++j) {
    double x = -5 + j * (10.0 / 999);
    double y = 1 / (1 + x * x) + wildness * std::pow(x / 5, 10) * std::cos(9 * x);
    p.push_back({area.left + (x + 5) / 10 * (area.right - area.left),
                 area.top + (2.2 - y) / 4.4 * (area.bottom - area.top)});
  }
  return p;
}

struct scene {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(std::size_t{width} * height, 0xFFFFFF);
  canvas c{pixels.data(), width, height, width};
  std::vector<std::vector<fpoint>> runs;
  scene() {
    for (int k = 0; k <= 8; ++k) runs.push_back(curve(0.5 + 0.2 * k));
  }
};

void stroke_all(scene& s, rasterizer& r, int curves) {
  for (int k = curves - 1; k >= 0; --k) {
    const auto& p = s.runs[static_cast<std::size_t>(k)];
    const std::size_t n = p.size();
    r.stroke(s.c, area, p.data(), &n, 1, k == 0 ? 2.0 : 1.5, 0x3060A0u + static_cast<uint32_t>(k));
  }
}

// Nine curves, as a comparison with eight earlier runs draws them, and one.
void BM_Curves(benchmark::State& state) {
  scene s;
  rasterizer r;
  const auto curves = static_cast<int>(state.range(0));
  for (auto _ : state) {
    stroke_all(s, r, curves);
    benchmark::DoNotOptimize(s.pixels.data());
  }
}
BENCHMARK(BM_Curves)->Arg(9)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_Dots(benchmark::State& state) {
  scene s;
  rasterizer r;
  for (auto _ : state) {
    r.dots(s.c, area, s.runs[0].data(), s.runs[0].size(), 2.4, 0x3060A0u);
    benchmark::DoNotOptimize(s.pixels.data());
  }
}
BENCHMARK(BM_Dots)->Unit(benchmark::kMillisecond);

// A single row as the large-array benchmark fills it, drawn against its index: the view
// zoomed in twice about the middle of the fit (range 0), or then panned a tenth (range 1), or
// the fit itself (range 2), where every column holds its share of all the points.
// Shown as the data, or as its errors to 1/(1+x^2) on a linear or a log axis.
enum class shown { data, errors, error_sizes };

struct dense_scene {
  std::vector<uint32_t> pixels = std::vector<uint32_t>(std::size_t{width} * height, 0xFFFFFF);
  canvas c{pixels.data(), width, height, width};
  std::vector<double> values;
  plot_series s;
  view_mapping m;
  polylines lines;
  axis_transform t;
  dense_scene(std::size_t n, int64_t view, shown what = shown::data) : values(n) {
    for (std::size_t j = 0; j < n; ++j) {
      const double x = -5 + 10.0 * static_cast<double>(j) / static_cast<double>(n - 1);
      const double f = 1 / (1 + x * x);
      values[j] = f + 0.05 * std::sin(static_cast<double>(j) * 12.9898);
      if (what != shown::data) values[j] -= f;
      if (what == shown::error_sizes) values[j] = std::abs(values[j]);
    }
    if (what == shown::error_sizes) t.scale = y_scale::log;
    s.x = series_values::counting(1, n);
    s.curves.push_back({1, series_values::in_place(values.data(), n)});
    const view_box fit = fit_view(s, t);
    view_box v = view == 2
                     ? fit
                     : zoom_about(fit, fit.x0 / 2 + fit.x1 / 2, fit.y0 / 2 + fit.y1 / 2, 0.5, 0.5);
    if (view == 1) {
      const double shift = (v.x1 - v.x0) / 10;
      v.x0 -= shift, v.x1 -= shift;
    }
    m.view = v;
    m.area = {area.left - 1.0, area.top - 1.0, area.right + 0.0, area.bottom + 0.0};
    build_curve_polylines(s, 0, t, m, 4, lines);
  }
};

void BM_DenseLines(benchmark::State& state) {
  dense_scene d(static_cast<std::size_t>(state.range(0)), state.range(1),
                static_cast<shown>(state.range(2)));
  for (auto _ : state) {
    build_curve_polylines(d.s, 0, d.t, d.m, 4, d.lines);
    benchmark::DoNotOptimize(d.lines.points.data());
  }
  state.counters["kept"] = static_cast<double>(d.lines.points.size());
}

void BM_DenseStroke(benchmark::State& state) {
  dense_scene d(static_cast<std::size_t>(state.range(0)), state.range(1),
                static_cast<shown>(state.range(3)));
  rasterizer r;
  if (r.use_wide(state.range(2) != 0) != (state.range(2) != 0)) {
    state.SkipWithError("no AVX2 here");
    return;
  }
  const polylines& l = d.lines;
  for (auto _ : state) {
    r.stroke(d.c, area, l.points.data(), l.counts.data(), l.counts.size(), 1.6, 0x3060A0u);
    benchmark::DoNotOptimize(d.pixels.data());
  }
  state.counters["kept"] = static_cast<double>(l.points.size());
}

// shown: 0 the data, 1 its errors, 2 their sizes on a log axis.
void dense_sizes(benchmark::internal::Benchmark* b) {
  for (int64_t what : {0, 1, 2})
    for (int64_t n : {1000, 100000, 10000000})
      for (int64_t panned : {0, 1, 2}) b->Args({n, panned, what});
  b->ArgNames({"points", "panned", "shown"})->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_DenseLines)->Apply(dense_sizes);
void dense_paths(benchmark::internal::Benchmark* b) {
  for (int64_t what : {0, 1, 2})
    for (int64_t n : {1000, 100000, 10000000})
      for (int64_t panned : {0, 1, 2})
        for (int64_t avx2 : {0, 1}) b->Args({n, panned, avx2, what});
  b->ArgNames({"points", "panned", "avx2", "shown"})->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_DenseStroke)->Apply(dense_paths);

}  // namespace

BENCHMARK_MAIN();
