// Divided differences four lanes at a time (compiled for AVX2, called only where the CPU and
// the OS support it). Same layout as the two-lane routine: quads (4j..4j + 3) of a padded
// copy, a row from the top quad down, c_(i-1) from two whole-quad loads and two shuffles.
// Lanes outside k..n keep their value and divide one by one.
#include <immintrin.h>

#include "interp/newton_kernels.h"

void divided_differences_avx2(const node_array& x, const node_array& y, const int32_t& n,
                              node_array& c) {
  double w[max_nodes + 3];
  for (int32_t i = 0; i <= n; ++i) w[i] = y[i];
  for (int32_t i = n + 1; i < max_nodes + 3; ++i) w[i] = 0.0;
  const int32_t top = n / 4;
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256i lane = _mm256_set_epi64x(3, 2, 1, 0);
  const __m256i above_n = _mm256_set1_epi64x(n + 1);
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t low = k / 4;
    const __m256i below_k = _mm256_set1_epi64x(k);
    __m256d cur = _mm256_loadu_pd(w + 4 * top);
    for (int32_t j = top; j >= low; --j) {
      const __m256d below = j > 0 ? _mm256_loadu_pd(w + 4 * j - 4) : _mm256_setzero_pd();
      // c_(4j-1), c_(4j), c_(4j+1), c_(4j+2)
      const __m256d middle = _mm256_permute2f128_pd(below, cur, 0x21);
      const __m256d previous = _mm256_shuffle_pd(middle, cur, 0x5);
      const __m256d numerator = _mm256_sub_pd(cur, previous);
      __m256d denominator;
      __m256d q;
      if (j == top || j == low) {
        const __m256i i = _mm256_add_epi64(lane, _mm256_set1_epi64x(4 * j));
        const __m256i in_row =
            _mm256_andnot_si256(_mm256_cmpgt_epi64(below_k, i), _mm256_cmpgt_epi64(above_n, i));
        const __m256i in_range = _mm256_cmpgt_epi64(above_n, i);
        const __m256d xi = _mm256_maskload_pd(x + 4 * j, in_range);
        const __m256d xs = _mm256_maskload_pd(x + 4 * j - k, in_row);
        const __m256d row = _mm256_castsi256_pd(in_row);
        denominator = _mm256_blendv_pd(one, _mm256_sub_pd(xi, xs), row);
        q = _mm256_blendv_pd(cur, _mm256_div_pd(numerator, denominator), row);
      } else {
        denominator = _mm256_sub_pd(_mm256_loadu_pd(x + 4 * j), _mm256_loadu_pd(x + 4 * j - k));
        q = _mm256_div_pd(numerator, denominator);
      }
      _mm256_storeu_pd(w + 4 * j, q);
      cur = below;
    }
  }
  for (int32_t i = 0; i <= n; ++i) c[i] = w[i];
}
