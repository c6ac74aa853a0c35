// A reference formula evaluated at 10^7 points, as the error view of a 2 x 10^7 array needs
// it: the whole array in one call, and one point at a time for comparison. Reported per
// point. Then what a formula adds to a Vector frame of 1280 x 800: its samples, one per pixel
// column, and their polylines; the error series of 10^7 points, once per table; and what one
// element written into a 2 x 10^7 table costs the errors, their sizes and their indexes.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "aview/core/formula.h"
#include "aview/core/written_ranges.h"
#include "aview/views/plot/axis.h"
#include "aview/views/plot/error_series.h"
#include "aview/views/plot/reference_curve.h"

namespace {

constexpr std::size_t points = 10'000'000;

const char* const texts[] = {"1/(1+x^2)", "sin(x)*exp(-x^2/2)", "x^3-2*x+1"};

std::vector<double> abscissae() {
  std::vector<double> x(points);
  for (std::size_t i = 0; i < points; ++i) x[i] = -5 + 10.0 * static_cast<double>(i) / (points - 1);
  return x;
}

aview::formula formula_of(const benchmark::State& state) {
  return *aview::parse_formula(texts[state.range(0)]).value;
}

void per_point(benchmark::State& state) {
  state.SetLabel(texts[state.range(0)]);
  state.counters["per point"] = benchmark::Counter(
      static_cast<double>(points),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Block(benchmark::State& state) {
  const aview::formula f = formula_of(state);
  const std::vector<double> x = abscissae();
  std::vector<double> y(points);
  for (auto _ : state) {
    f.evaluate(x, y);
    benchmark::DoNotOptimize(y.data());
  }
  per_point(state);
}

void BM_OneAtATime(benchmark::State& state) {
  const aview::formula f = formula_of(state);
  const std::vector<double> x = abscissae();
  std::vector<double> y(points);
  for (auto _ : state) {
    for (std::size_t i = 0; i < points; ++i) y[i] = f(x[i]);
    benchmark::DoNotOptimize(y.data());
  }
  per_point(state);
}

// A new view each time (a zoom or pan): 1280 columns sampled, their polylines built.
void BM_ReferenceFrame(benchmark::State& state) {
  const aview::formula f = formula_of(state);
  aview::plot::view_mapping m;
  m.view = {-5, 5, -0.1, 1.1};
  m.area = {60, 30, 60 + 1280, 30 + 800};
  aview::plot::reference_curve curve;
  aview::plot::polylines lines;
  double shift = 0;
  for (auto _ : state) {
    shift = shift == 0 ? 1e-3 : 0;
    m.view.x0 = -5 + shift, m.view.x1 = 5 + shift;
    curve.polylines_for(f, aview::plot::axis_transform{}, m, 2, lines);
    benchmark::DoNotOptimize(lines.points.data());
  }
  state.SetLabel(texts[state.range(0)]);
}

void BM_ErrorSeries(benchmark::State& state) {
  const aview::formula f = formula_of(state);
  const std::vector<double> x = abscissae();
  std::vector<double> y(points);
  for (std::size_t i = 0; i < points; ++i) y[i] = 1 / (1 + x[i] * x[i]) + 1e-3 * x[i];
  aview::plot::plot_series s;
  s.x = aview::plot::series_values::in_place(x.data(), points);
  s.curves.push_back({2, aview::plot::series_values::in_place(y.data(), points)});
  std::vector<aview::plot::largest_error> largest;
  for (auto _ : state) {
    const aview::plot::plot_series e = aview::plot::error_series(s, f, largest);
    benchmark::DoNotOptimize(e.curves[0].y.data());
  }
  per_point(state);
}

// One y written in place, the series and then the errors following it: at the last point
// (0), or at the point of the largest error, made smaller (1), which looks again at its block
// and the blocks' largest.
void BM_ErrorsFollowAWrite(benchmark::State& state) {
  const aview::formula f = *aview::parse_formula("1/(1+x^2)").value;
  const std::vector<double> x = abscissae();
  aview::array_snapshot a;
  a.rows = 2, a.columns = static_cast<int32_t>(points);
  a.values.resize(2 * points);
  for (std::size_t i = 0; i < points; ++i)
    a.values[2 * i] = x[i], a.values[2 * i + 1] = 1 / (1 + x[i] * x[i]) + 1e-3 * x[i];
  aview::note_replaced(a);
  const aview::plot::plot_series s = make_series(a, aview::plot::plot_mode::vector, true);
  aview::plot::error_cache cache;
  const auto key = [&] { return aview::plot::error_key{0, &a, a.revision, points}; };
  const aview::plot::error_cache::entry& e = cache.of(key(), s, f);
  const aview::plot::axis_transform log{aview::plot::y_scale::log, 1};
  fit_y(e.errors, {}, 0), fit_y(cache.shown(key(), s, f, aview::plot::y_scale::log), log, 0);
  const std::size_t point = state.range(0) == 0 ? points - 1 : e.largest[0].point;
  const std::size_t at = 2 * point + 1;
  const double was = a.values[at];
  bool lowered = false;
  for (auto _ : state) {
    lowered = !lowered;
    a.values[at] = lowered ? 1 / (1 + x[point] * x[point]) : was;
    aview::note_written(a, {{at, at + 1}});
    follow_written(s, a, a.written);
    benchmark::DoNotOptimize(cache.follow_written(key(), s, f, a));
  }
  state.SetLabel(state.range(0) == 0 ? "the last point" : "the largest lowered");
}

BENCHMARK(BM_Block)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceFrame)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ErrorSeries)->DenseRange(0, 0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ErrorsFollowAWrite)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneAtATime)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
