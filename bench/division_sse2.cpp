/*
 * Provides the one- and two-lane division kernels, the independent quotients and the dependent
 * chains. It also provides the two clock rulers the benchmarks compare against: a chain of
 * dependent additions, and a chain of multiply-then-add steps.
 */
#include <emmintrin.h>

#include "bench/division_kernels.h"

// Each element is divided separately with single-lane divsd, so this is the one-wide yardstick.
void divisions_scalar(const double* a, const double* b, double* q, int32_t count) {
  for (int32_t i = 0; i < count; ++i)
    _mm_store_sd(q + i, _mm_div_sd(_mm_load_sd(a + i), _mm_load_sd(b + i)));
}

void divisions_sse2(const double* a, const double* b, double* q, int32_t count) {
  int32_t i = 0;
  for (; i + 2 <= count; i += 2)
    _mm_storeu_pd(q + i, _mm_div_pd(_mm_loadu_pd(a + i), _mm_loadu_pd(b + i)));
  // An odd count leaves one element, divided in a single lane.
  if (i < count) _mm_store_sd(q + i, _mm_div_sd(_mm_load_sd(a + i), _mm_load_sd(b + i)));
}

double division_chain_scalar(double v, double b, int32_t count) {
  __m128d x = _mm_set_sd(v);
  const __m128d y = _mm_set_sd(b);
  for (int32_t i = 0; i < count; ++i) x = _mm_div_sd(x, y);
  return _mm_cvtsd_f64(x);
}

double division_chain_sse2(double v, double b, int32_t count) {
  __m128d x = _mm_set1_pd(v);
  const __m128d y = _mm_set1_pd(b);
  for (int32_t i = 0; i < count; ++i) x = _mm_div_pd(x, y);
  return _mm_cvtsd_f64(x);
}

double addition_chain(double v, double b, int32_t count) {
  __m128d x = _mm_set_sd(v);
  const __m128d y = _mm_set_sd(b);
  // Each addition waits on the previous x, so the loop takes about count times the addition
  // latency.
  for (int32_t i = 0; i < count; ++i) x = _mm_add_sd(x, y);
  return _mm_cvtsd_f64(x);
}

double evaluation_chain(double p, double d, double c, int32_t count) {
  __m128d x = _mm_set_sd(p);
  const __m128d y = _mm_set_sd(d);
  const __m128d z = _mm_set_sd(c);
  // A separate multiply and add, each rounded, rather than a fused multiply-add, so each step is
  // two dependent operations.
  for (int32_t i = 0; i < count; ++i) x = _mm_add_sd(_mm_mul_sd(y, x), z);
  return _mm_cvtsd_f64(x);
}
