// The whole 1000-point table against a reference kernel of as many independent divisions as
// the table's divided differences take. The counter `ratio` is table time / reference time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "interp/interp.h"

namespace {

using clock_type = std::chrono::steady_clock;

int32_t divisions_per_point(int32_t n) {
  return n * (n + 1) / 2;
}

// Independent divisions, 1000 * n(n + 1) / 2 of them, in rounds over one array.
double reference_pass(int32_t n) {
  static double numerators[max_nodes * max_nodes];
  static double denominators[max_nodes * max_nodes];
  static double quotients[max_nodes * max_nodes];
  const int32_t count = divisions_per_point(n);
  for (int32_t i = 0; i < count; ++i) {
    numerators[i] = 1.0 + i * 0.25;
    denominators[i] = 3.0 + i * 0.125;
  }
  const auto start = clock_type::now();
  for (int32_t round = 0; round < grid_points; ++round) {
    benchmark::DoNotOptimize(numerators);
    for (int32_t i = 0; i < count; ++i) quotients[i] = numerators[i] / denominators[i];
    benchmark::DoNotOptimize(quotients);
    benchmark::ClobberMemory();
  }
  return std::chrono::duration<double>(clock_type::now() - start).count();
}

// Best of several passes: the least disturbed measurement of the reference.
double reference_seconds(int32_t n) {
  double best = 1e30;
  for (int i = 0; i < 15; ++i) best = std::min(best, reference_pass(n));
  return best;
}

void table(benchmark::State& state, int32_t type) {
  const auto n = static_cast<int32_t>(state.range(0));
  double best = 1e30;
  for (auto _ : state) {
    const auto start = clock_type::now();
    runge_experiment(type, n);
    best = std::min(best, std::chrono::duration<double>(clock_type::now() - start).count());
  }
  state.counters["ratio"] = best / reference_seconds(n);
  state.counters["divisions"] = 1000.0 * divisions_per_point(n);
}

void BM_EquidistantTable(benchmark::State& state) {
  table(state, subdivision_equidistant);
}
void BM_ChebyshevTable(benchmark::State& state) {
  table(state, subdivision_chebyshev);
}

void BM_ReferenceDivisions(benchmark::State& state) {
  const auto n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(reference_pass(n));
}

BENCHMARK(BM_EquidistantTable)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChebyshevTable)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReferenceDivisions)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  set_fp_environment();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
