// Divided differences four lanes at a time (compiled for AVX2, called only where the CPU and
// the OS support it). The same in-place, top-down rows as the two-lane routine; the rest of
// a row below its last full vector takes a pair and a single.
#include <immintrin.h>

#include "interp/newton_kernels.h"

namespace {

inline void quad(const node_array& x, node_array& c, int32_t b, int32_t k) {
  const __m256d numerator = _mm256_sub_pd(_mm256_loadu_pd(c + b), _mm256_loadu_pd(c + b - 1));
  const __m256d denominator = _mm256_sub_pd(_mm256_loadu_pd(x + b), _mm256_loadu_pd(x + b - k));
  _mm256_storeu_pd(c + b, _mm256_div_pd(numerator, denominator));
}

inline void pair(const node_array& x, node_array& c, int32_t b, int32_t k) {
  const __m128d numerator = _mm_sub_pd(_mm_loadu_pd(c + b), _mm_loadu_pd(c + b - 1));
  const __m128d denominator = _mm_sub_pd(_mm_loadu_pd(x + b), _mm_loadu_pd(x + b - k));
  _mm_storeu_pd(c + b, _mm_div_pd(numerator, denominator));
}

inline void single(const node_array& x, node_array& c, int32_t i, int32_t k) {
  const double numerator = c[i] - c[i - 1];
  const double denominator = x[i] - x[i - k];
  c[i] = numerator / denominator;
}

}  // namespace

void divided_differences_avx2(const node_array& x, const node_array& y, const int32_t& n,
                              node_array& c) {
  for (int32_t i = 0; i <= n; ++i) c[i] = y[i];
  for (int32_t k = 1; k <= n; ++k) {
    int32_t i = n;  // the highest c_i still of order k - 1
    for (; i - 3 >= k; i -= 4) quad(x, c, i - 3, k);
    if (i - 1 >= k) {
      pair(x, c, i - 1, k);
      i -= 2;
    }
    if (i >= k) single(x, c, i, k);
  }
}
