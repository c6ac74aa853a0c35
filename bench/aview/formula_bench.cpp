// A reference formula evaluated at 10^7 points, as the error view of a 2 x 10^7 array needs
// it: the whole array in one call, and one point at a time for comparison. Reported per
// point.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

#include "aview/core/formula.h"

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

BENCHMARK(BM_Block)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneAtATime)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
