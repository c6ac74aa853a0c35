// Divided differences two lanes at a time. The coefficients live in pairs (2j, 2j + 1) of a
// padded copy; a row runs from the top pair down and takes c_(i-1) from the pair below by a
// shuffle of two whole-pair loads, so every load reads exactly what one earlier store wrote.
#include <emmintrin.h>

#include "interp/newton_kernels.h"

void divided_differences_sse2(const node_array& x, const node_array& y, const int32_t& n,
                              node_array& c) {
  double w[max_nodes + 1];
  for (int32_t i = 0; i <= n; ++i) w[i] = y[i];
  w[n + 1] = 0.0;
  const int32_t top = n / 2;
  const bool top_padded = (n & 1) == 0;  // lane 2 top + 1 lies above n
  const __m128d one = _mm_set1_pd(1.0);
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t low = k / 2;
    const bool low_split = (k & 1) != 0;  // lane 2 low = k - 1 is already final
    __m128d cur = _mm_loadu_pd(w + 2 * top);
    for (int32_t j = top; j >= low; --j) {
      const __m128d below = j > 0 ? _mm_loadu_pd(w + 2 * j - 2) : _mm_setzero_pd();
      const __m128d previous = _mm_shuffle_pd(below, cur, 1);  // c_(2j-1), c_(2j)
      const __m128d numerator = _mm_sub_pd(cur, previous);
      __m128d xi;
      __m128d xs;
      if (j == top && top_padded)
        xi = _mm_load_sd(x + 2 * j);
      else
        xi = _mm_loadu_pd(x + 2 * j);
      if (j == low && low_split)
        xs = _mm_loadh_pd(_mm_setzero_pd(), x);  // lane 0 would be x_(-1)
      else
        xs = _mm_loadu_pd(x + 2 * j - k);
      __m128d denominator = _mm_sub_pd(xi, xs);
      // Lanes outside k..n divide by one: no spurious division by zero.
      if (j == top && top_padded) denominator = _mm_move_sd(one, denominator);
      if (j == low && low_split) denominator = _mm_move_sd(denominator, one);
      __m128d q = _mm_div_pd(numerator, denominator);
      if (j == low && low_split) q = _mm_move_sd(q, cur);
      _mm_storeu_pd(w + 2 * j, q);
      cur = below;
    }
  }
  for (int32_t i = 0; i <= n; ++i) c[i] = w[i];
}
