// The whole 1000-point table on each path of the divided differences, against a reference
// kernel of as many independent divisions as the table's divided differences take, compiled
// for the same width. The counter `ratio` is table time / reference time (best runs of each),
// `bound_ratio` the table time over the quickest reference of any width the machine has, and
// `floor_ratio` what that bound (or a point's chain of orders, if longer) and the points'
// dependent evaluations would take alone, over the bound; the label names the path that ran.
// RUNGE_NEWTON_PATH=<path> runs one path only (the widest available one if this machine lacks
// it). The latency benchmarks time one division in a dependent chain, per width, beside one
// dependent addition as a clock ruler.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "bench/division_kernels.h"
#include "interp/interp.h"
#include "interp/newton_path.h"

namespace {

// Thread CPU time: on a shared machine the wall clock also counts the time the thread waits
// for a core, and best-of-N alone does not remove that when every run is interrupted.
double now() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
using division_kernel = void (*)(const double*, const double*, double*, int32_t);
using chain_kernel = double (*)(double, double, int32_t);

int32_t divisions_per_point(int32_t n) {
  return n * (n + 1) / 2;
}

division_kernel divisions_of(int32_t path) {
  switch (path) {
    case newton_path_sse2:
      return divisions_sse2;
    case newton_path_avx2:
      return divisions_avx2;
    case newton_path_avx512vl:
      return divisions_avx512vl;
    case newton_path_avx512:
      return divisions_avx512;
    default:
      return divisions_scalar;
  }
}

chain_kernel chain_of(int32_t path) {
  switch (path) {
    case newton_path_sse2:
      return division_chain_sse2;
    case newton_path_avx2:
      return division_chain_avx2;
    case newton_path_avx512vl:
      return division_chain_avx512vl;
    case newton_path_avx512:
      return division_chain_avx512;
    default:
      return division_chain_scalar;
  }
}

int32_t lanes_of(int32_t path) {
  const int32_t lanes[] = {1, 2, 4, 4, 8};
  return lanes[path];
}

// Independent divisions, 1000 * n(n + 1) / 2 of them, in rounds over one array.
double reference_pass(int32_t path, int32_t n) {
  static double numerators[max_nodes * max_nodes];
  static double denominators[max_nodes * max_nodes];
  static double quotients[max_nodes * max_nodes];
  const int32_t count = divisions_per_point(n);
  for (int32_t i = 0; i < count; ++i) {
    numerators[i] = 1.0 + i * 0.25;
    denominators[i] = 3.0 + i * 0.125;
  }
  const division_kernel divide = divisions_of(path);
  const double start = now();
  for (int32_t round = 0; round < grid_points; ++round) {
    benchmark::DoNotOptimize(numerators);
    divide(numerators, denominators, quotients, count);
    benchmark::DoNotOptimize(quotients);
    benchmark::ClobberMemory();
  }
  return now() - start;
}

// Best of several passes: the least disturbed measurement of the reference.
double reference_seconds(int32_t path, int32_t n) {
  double best = 1e30;
  for (int i = 0; i < 25; ++i) best = std::min(best, reference_pass(path, n));
  return best;
}

// The quickest reference of every path the machine has: the divider's bound here, whatever
// the width that reaches it.
double bound_seconds(int32_t n) {
  double best = 1e30;
  for (int32_t path = newton_path_scalar; path < newton_path_count; ++path)
    if (newton_path_available(path)) best = std::min(best, reference_seconds(path, n));
  return best;
}

// Seconds per link of a dependent chain, best of several chains of `count` links.
template <class Chain>
double chain_step_seconds(Chain chain) {
  const int32_t count = 100000;
  double best = 1e30;
  for (int i = 0; i < 25; ++i) {
    const double start = now();
    benchmark::DoNotOptimize(chain(count));
    best = std::min(best, now() - start);
  }
  return best / count;
}

// One order of the table in a dependent chain: a subtraction, then a division of the width.
double order_step_seconds(int32_t path) {
  const chain_kernel divide = chain_of(path);
  return chain_step_seconds([&](int32_t count) { return divide(1.5, 1.0000001, count); }) +
         chain_step_seconds([](int32_t count) { return addition_chain(1.5, 1e-300, count); });
}

// One step of the nested evaluation: a multiplication, then an addition.
double evaluation_step_seconds() {
  return chain_step_seconds([](int32_t count) { return evaluation_chain(1.5, 0.5, 1.0, count); });
}

// The plot table's storage, column by column, as the viewer would hand it out.
alignas(16) double plot_table[2 * grid_points];

void table(benchmark::State& state, int32_t type, int32_t path) {
  const auto n = static_cast<int32_t>(state.range(0));
  const int32_t used = newton_use_path(path);
  const table_layout layout = {reinterpret_cast<uintptr_t>(plot_table), -24, 8, 16};
  double best = 1e30;
  for (auto _ : state) {
    const double start = now();
    runge_table(type, n, layout);
    benchmark::DoNotOptimize(plot_table);
    best = std::min(best, now() - start);
  }
  const double reference = reference_seconds(used, n);
  const double bound = bound_seconds(n);
  state.SetLabel(newton_path_name(used));
  state.counters["best_us"] = best * 1e6;
  state.counters["reference_us"] = reference * 1e6;
  state.counters["ratio"] = best / reference;
  state.counters["bound_us"] = bound * 1e6;
  state.counters["bound_ratio"] = best / bound;
  // A point's table is at least n orders long, one after the other, and its evaluation, n
  // dependent steps, starts from c_n, the last quotient: the ratio to the bound of the divider's
  // throughput or that chain, whichever is longer, plus the evaluations, none overlapped.
  const double orders = grid_points * n * order_step_seconds(used);
  const double evaluation = grid_points * n * evaluation_step_seconds();
  state.counters["orders_us"] = orders * 1e6;
  state.counters["evaluation_us"] = evaluation * 1e6;
  state.counters["floor_ratio"] = (std::max(bound, orders) + evaluation) / bound;
  state.counters["divisions"] = 1000.0 * divisions_per_point(n);
}

void reference(benchmark::State& state, int32_t path) {
  const auto n = static_cast<int32_t>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(reference_pass(path, n));
  state.SetLabel(newton_path_name(path));
}

// One division of the width in a dependent chain, best of several chains; ns per division
// and per addition (the ruler: a dependent addition takes a few cycles on every x86).
void latency(benchmark::State& state, int32_t path) {
  const int32_t count = 100000;
  const chain_kernel chain = chain_of(path);
  double best_division = 1e30;
  double best_addition = 1e30;
  for (auto _ : state) {
    double start = now();
    benchmark::DoNotOptimize(chain(1.5, 1.0000001, count));
    best_division = std::min(best_division, now() - start);
    start = now();
    benchmark::DoNotOptimize(addition_chain(1.5, 1e-300, count));
    best_addition = std::min(best_addition, now() - start);
  }
  state.SetLabel(newton_path_name(path));
  state.counters["division_ns"] = best_division / count * 1e9;
  state.counters["addition_ns"] = best_addition / count * 1e9;
  state.counters["in_additions"] = best_division / best_addition;
  state.counters["lanes"] = lanes_of(path);
}

void register_path(int32_t path) {
  const std::string name = newton_path_name(path);
  for (int32_t degree : {10, 50}) {
    benchmark::RegisterBenchmark(("EquidistantTable/" + name).c_str(), table,
                                 subdivision_equidistant, path)
        ->Arg(degree)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("ChebyshevTable/" + name).c_str(), table, subdivision_chebyshev,
                                 path)
        ->Arg(degree)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("ReferenceDivisions/" + name).c_str(), reference,
                                 newton_path_available(path) ? path : newton_best_path())
        ->Arg(degree)
        ->Unit(benchmark::kMicrosecond);
  }
  benchmark::RegisterBenchmark(("DivisionLatency/" + name).c_str(), latency,
                               newton_path_available(path) ? path : newton_best_path())
      ->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  set_fp_environment();
  benchmark::Initialize(&argc, argv);
  if (std::getenv("RUNGE_NEWTON_PATH")) {
    register_path(newton_path());
  } else {
    for (int32_t path = newton_path_scalar; path < newton_path_count; ++path)
      if (newton_path_available(path)) register_path(path);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
