// The plot's rasterizer on the host: the curves of the Vector view comparing eight earlier
// runs (2 x 1000 tables) in a 1280 x 800 canvas, as the plot draws them on a new view.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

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

void BM_NineCurves(benchmark::State& state) {
  scene s;
  rasterizer r;
  for (auto _ : state) {
    stroke_all(s, r, 9);
    benchmark::DoNotOptimize(s.pixels.data());
  }
}
BENCHMARK(BM_NineCurves)->Unit(benchmark::kMillisecond);

void BM_OneCurve(benchmark::State& state) {
  scene s;
  rasterizer r;
  for (auto _ : state) {
    stroke_all(s, r, 1);
    benchmark::DoNotOptimize(s.pixels.data());
  }
}
BENCHMARK(BM_OneCurve)->Unit(benchmark::kMillisecond);

void BM_Dots(benchmark::State& state) {
  scene s;
  rasterizer r;
  for (auto _ : state) {
    r.dots(s.c, area, s.runs[0].data(), s.runs[0].size(), 2.4, 0x3060A0u);
    benchmark::DoNotOptimize(s.pixels.data());
  }
}
BENCHMARK(BM_Dots)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
