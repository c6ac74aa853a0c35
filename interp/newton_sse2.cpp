// Divided differences two lanes at a time. Like the scalar routine, in place with each row
// from the top down: a vector takes c_i and c_(i-1) by two overlapping loads before its store,
// and the lower vector that overwrites c_(i-1) is stored only after. The rows stay aligned
// on n, so a row mostly reads what the row before stored long enough ago.
#include <emmintrin.h>

#include "interp/newton_kernels.h"

namespace {

// c_b, c_(b+1) of order k from those of order k - 1.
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

void divided_differences_sse2(const node_array& x, const node_array& y, const int32_t& n,
                              node_array& c) {
  for (int32_t i = 0; i <= n; ++i) c[i] = y[i];
  for (int32_t k = 1; k <= n; ++k) {
    int32_t i = n;  // the highest c_i still of order k - 1
    for (; i - 1 >= k; i -= 2) pair(x, c, i - 1, k);
    if (i >= k) single(x, c, i, k);
  }
}
