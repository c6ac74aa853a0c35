/*
 * Divides a[i] by b[i] into q at 512-bit and, for AVX-512VL, 256-bit width, with masked
 * instructions for the tail instead of narrower steps. Each width also has a dependent division
 * chain for the latency, returning lane 0.
 */
#include <immintrin.h>

#include "bench/division_kernels.h"

void divisions_avx512(const double* a, const double* b, double* q, int32_t count) {
  int32_t i = 0;
  for (; i + 8 <= count; i += 8)
    _mm512_storeu_pd(q + i, _mm512_div_pd(_mm512_loadu_pd(a + i), _mm512_loadu_pd(b + i)));
  if (i < count) {
    // The loop leaves 1 to 7 elements, so the mask sets that many low bits: 3 left gives 0b111.
    // Masked-off lanes load as zero and are neither divided nor stored, so nothing past count is
    // read or written.
    const auto m = static_cast<__mmask8>((1u << (count - i)) - 1u);
    const __m512d x = _mm512_maskz_loadu_pd(m, a + i);
    const __m512d y = _mm512_maskz_loadu_pd(m, b + i);
    _mm512_mask_storeu_pd(q + i, m, _mm512_maskz_div_pd(m, x, y));
  }
}

double division_chain_avx512(double v, double b, int32_t count) {
  __m512d x = _mm512_set1_pd(v);
  const __m512d y = _mm512_set1_pd(b);
  for (int32_t i = 0; i < count; ++i) x = _mm512_div_pd(x, y);
  return _mm512_cvtsd_f64(x);
}

// The 256-bit form of the same instructions (AVX-512VL), as the avx512vl path divides.
void divisions_avx512vl(const double* a, const double* b, double* q, int32_t count) {
  int32_t i = 0;
  for (; i + 4 <= count; i += 4)
    _mm256_storeu_pd(q + i, _mm256_div_pd(_mm256_loadu_pd(a + i), _mm256_loadu_pd(b + i)));
  if (i < count) {
    // Here 1 to 3 elements remain, so only the low four mask bits can be set.
    const auto m = static_cast<__mmask8>((1u << (count - i)) - 1u);
    const __m256d x = _mm256_maskz_loadu_pd(m, a + i);
    const __m256d y = _mm256_maskz_loadu_pd(m, b + i);
    _mm256_mask_storeu_pd(q + i, m, _mm256_maskz_div_pd(m, x, y));
  }
}

double division_chain_avx512vl(double v, double b, int32_t count) {
  __m256d x = _mm256_set1_pd(v);
  const __m256d y = _mm256_set1_pd(b);
  // Mask 0xF covers all four lanes, so every lane is divided, in the masked form that the avx512vl
  // path uses.
  for (int32_t i = 0; i < count; ++i) x = _mm256_maskz_div_pd(0xF, x, y);
  return _mm256_cvtsd_f64(x);
}
