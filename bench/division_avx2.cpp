/*
 * Divides a[i] by b[i] into q four quotients at a time with unaligned 256-bit loads and stores,
 * and times the latency with a chain of 256-bit divisions whose lane 0 is returned.
 */
#include <immintrin.h>

#include "bench/division_kernels.h"

void divisions_avx2(const double* a, const double* b, double* q, int32_t count) {
  int32_t i = 0;
  for (; i + 4 <= count; i += 4)
    _mm256_storeu_pd(q + i, _mm256_div_pd(_mm256_loadu_pd(a + i), _mm256_loadu_pd(b + i)));
  // The remaining count mod 4 elements take one 128-bit pair, then one scalar: for count 7, the
  // loop does four, this does two, and the last line does one.
  if (i + 2 <= count) {
    _mm_storeu_pd(q + i, _mm_div_pd(_mm_loadu_pd(a + i), _mm_loadu_pd(b + i)));
    i += 2;
  }
  if (i < count) _mm_store_sd(q + i, _mm_div_sd(_mm_load_sd(a + i), _mm_load_sd(b + i)));
}

double division_chain_avx2(double v, double b, int32_t count) {
  __m256d x = _mm256_set1_pd(v);
  const __m256d y = _mm256_set1_pd(b);
  for (int32_t i = 0; i < count; ++i) x = _mm256_div_pd(x, y);
  return _mm256_cvtsd_f64(x);
}
