// Divided differences with AVX-512 (compiled for AVX-512F and VL, called only where the CPU
// and the OS support them), at one of two register widths: 512 bits, or 256 bits with the
// same masks and rotations (VL), for processors whose 512-bit divider takes twice as long
// per instruction. The whole table stays in registers, aligned on the top: register j holds
// c_(n-Lj-L+1) .. c_(n-Lj) for L lanes. A row updates the registers from the top down, so
// c_(i-1) comes from the register itself or, for its lowest lane, from the next one (still of
// the order before) by one lane rotation; a mask keeps lanes below k out of the loads, the
// subtractions and the division of the row's last register. No load waits for a store.
#include <immintrin.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "interp/newton_kernels.h"

namespace {

struct zmm {
  using reg = __m512d;
  static constexpr int lanes = 8;
  static constexpr int registers = (max_nodes + 7) / 8;
  static reg load(__mmask8 m, const double* p) { return _mm512_maskz_loadu_pd(m, p); }
  static reg sub(__mmask8 m, reg a, reg b) { return _mm512_maskz_sub_pd(m, a, b); }
  static reg div(reg keep, __mmask8 m, reg a, reg b) { return _mm512_mask_div_pd(keep, m, a, b); }
  // [lowest lane of next, register's lanes 0..6]: the c_(i-1) of each lane.
  static reg below(reg r, reg next) {
    return _mm512_castsi512_pd(
        _mm512_maskz_alignr_epi64(0xFF, _mm512_castpd_si512(r), _mm512_castpd_si512(next), 7));
  }
  static reg zero() { return _mm512_setzero_pd(); }
  static reg all(double v) { return _mm512_set1_pd(v); }
  static void store(double* p, reg r) { _mm512_storeu_pd(p, r); }
};

struct ymm {
  using reg = __m256d;
  static constexpr int lanes = 4;
  static constexpr int registers = (max_nodes + 3) / 4;
  static reg load(__mmask8 m, const double* p) { return _mm256_maskz_loadu_pd(m, p); }
  static reg sub(__mmask8 m, reg a, reg b) { return _mm256_maskz_sub_pd(m, a, b); }
  static reg div(reg keep, __mmask8 m, reg a, reg b) { return _mm256_mask_div_pd(keep, m, a, b); }
  static reg below(reg r, reg next) {
    return _mm256_castsi256_pd(
        _mm256_maskz_alignr_epi64(0xF, _mm256_castpd_si256(r), _mm256_castpd_si256(next), 3));
  }
  static reg zero() { return _mm256_setzero_pd(); }
  static reg all(double v) { return _mm256_set1_pd(v); }
  static void store(double* p, reg r) { _mm256_storeu_pd(p, r); }
};

// The lanes of a register from the lowest one with index at least `from` (may be negative).
template <class W>
__mmask8 lanes_from(int32_t from) {
  constexpr unsigned full = (1u << W::lanes) - 1u;
  return from <= 0 ? static_cast<__mmask8>(full) : static_cast<__mmask8>((full << from) & full);
}

// count = (n + L) / L registers; unrolled, so that the registers need no memory.
template <class W, int count>
__attribute__((always_inline)) inline void table(const node_array& x, const node_array& y,
                                                 const int32_t& n, typename W::reg (&r)[count],
                                                 typename W::reg (&xr)[count]) {
  constexpr int L = W::lanes;
#pragma GCC unroll 13
  for (int j = 0; j < count; ++j) {
    const int32_t b = n - (L - 1) - L * j;  // c_b is the register's lowest lane
    const __mmask8 in_range = lanes_from<W>(-b);
    r[j] = W::load(in_range, y + b);
    xr[j] = W::load(in_range, x + b);
  }
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t last = (n - k) / L;  // lowest register with a lane of order k
#pragma GCC unroll 13
    for (int j = 0; j < count; ++j) {
      if (j > last) break;
      const int32_t b = n - (L - 1) - L * j;
      const __mmask8 m = j == last ? lanes_from<W>(k - b) : lanes_from<W>(0);
      const typename W::reg next = j + 1 < count ? r[j + 1 < count ? j + 1 : j] : W::zero();
      const typename W::reg numerator = W::sub(m, r[j], W::below(r[j], next));
      const typename W::reg denominator = W::sub(m, xr[j], W::load(m, x + b - k));
      r[j] = W::div(r[j], m, numerator, denominator);
    }
  }
}

template <class W, int count>
void coefficients(const node_array& x, const node_array& y, const int32_t& n, node_array& c) {
  typename W::reg r[count];
  typename W::reg xr[count];
  table<W, count>(x, y, n, r, xr);
  double w[W::lanes * count];
#pragma GCC unroll 13
  for (int j = 0; j < count; ++j) W::store(w + W::lanes * (count - 1 - j), r[j]);
  const int32_t first = W::lanes * count - 1 - n;  // w[first] is c_0
  for (int32_t i = 0; i <= n; ++i) c[i] = w[first + i];
}

// The table, then the nested evaluation from the registers' copies, with t - x_i taken a
// register at a time while the divisions run: what follows the last division is a chain of
// one multiplication and one addition per order and few other instructions, so that the
// processor reaches the next call's divisions sooner.
template <class W, int count>
void interpolate(const node_array& x, const node_array& y, const int32_t& n, const double& t,
                 double& result) {
  typename W::reg r[count];
  typename W::reg xr[count];
  table<W, count>(x, y, n, r, xr);
  double w[W::lanes * count];
  double d[W::lanes * count];
  const typename W::reg tv = W::all(t);
#pragma GCC unroll 13
  for (int j = 0; j < count; ++j) {
    W::store(w + W::lanes * (count - 1 - j), r[j]);
    W::store(d + W::lanes * (count - 1 - j), W::sub(0xFF, tv, xr[j]));
  }
  const int32_t first = W::lanes * count - 1 - n;  // w[first] is c_0
  double p = w[first + n];
  for (int32_t i = n - 1; i >= 0; --i) {
    const double q = d[first + i] * p;
    p = q + w[first + i];
  }
  result = p;
}

template <class W, std::size_t... i>
constexpr auto coefficient_routines(std::index_sequence<i...>) {
  return std::array{&coefficients<W, static_cast<int>(i) + 1>...};
}

template <class W, std::size_t... i>
constexpr auto interpolation_routines(std::index_sequence<i...>) {
  return std::array{&interpolate<W, static_cast<int>(i) + 1>...};
}

// One routine per register count, indexed by (n + L) / L - 1.
template <class W>
constexpr auto coefficients_by_count =
    coefficient_routines<W>(std::make_index_sequence<W::registers>{});
template <class W>
constexpr auto interpolation_by_count =
    interpolation_routines<W>(std::make_index_sequence<W::registers>{});

template <class W>
void run_coefficients(const node_array& x, const node_array& y, const int32_t& n, node_array& c) {
  coefficients_by_count<W>[static_cast<std::size_t>((n + W::lanes) / W::lanes - 1)](x, y, n, c);
}

template <class W>
void run_interpolation(const node_array& x, const node_array& y, const int32_t& n, const double& t,
                       double& result) {
  interpolation_by_count<W>[static_cast<std::size_t>((n + W::lanes) / W::lanes - 1)](x, y, n, t,
                                                                                     result);
}

// Reference cycles of the quickest of `calls` degree-50 interpolations at the width: what the
// program does, so that the divider's latency and throughput count as they do there.
template <class W>
uint64_t interpolation_cycles(int calls) {
  static node_array x;
  static node_array y;
  for (int32_t i = 0; i <= max_degree; ++i) {
    x[i] = 0.2 * i - 5.0;
    y[i] = 1.0 / (1.0 + x[i] * x[i]);
  }
  uint64_t best = UINT64_MAX;
  for (int call = 0; call < calls; ++call) {
    double result = 0.0;
    const uint64_t start = __rdtsc();
    run_interpolation<W>(x, y, max_degree, 0.1, result);
    __asm__ volatile("" : : "x"(result) : "memory");
    const uint64_t cycles = __rdtsc() - start;
    if (cycles < best) best = cycles;
  }
  return best;
}

}  // namespace

void divided_differences_avx512(const node_array& x, const node_array& y, const int32_t& n,
                                node_array& c) {
  run_coefficients<zmm>(x, y, n, c);
}

void divided_differences_avx512vl(const node_array& x, const node_array& y, const int32_t& n,
                                  node_array& c) {
  run_coefficients<ymm>(x, y, n, c);
}

void newton_interpolate_avx512(const node_array& x, const node_array& y, const int32_t& n,
                               const double& t, double& result) {
  run_interpolation<zmm>(x, y, n, t, result);
}

void newton_interpolate_avx512vl(const node_array& x, const node_array& y, const int32_t& n,
                                 const double& t, double& result) {
  run_interpolation<ymm>(x, y, n, t, result);
}

bool avx512_full_width_divides_faster() {
  uint64_t wide = UINT64_MAX;
  uint64_t half = UINT64_MAX;
  for (int round = 0; round < 4; ++round) {
    wide = std::min(wide, interpolation_cycles<zmm>(8));
    half = std::min(half, interpolation_cycles<ymm>(8));
  }
  // Only a clear gain: at most nine tenths of the time.
  return wide * 10 <= half * 9;
}
