// Divided differences eight lanes at a time (compiled for AVX-512F, called only where the
// CPU and the OS support it). The whole table stays in registers: register j holds c_(8j)..
// c_(8j+7), a row updates the registers from the top down, c_(i-1) comes from the register
// below by one lane rotation, and masks keep lanes outside k..n out of every load and
// division.
#include <immintrin.h>

#include "interp/newton_kernels.h"

namespace {

// count registers, count = n / 8 + 1; unrolled so that the registers need no memory.
template <int count>
void table(const node_array& x, const node_array& y, const int32_t& n, node_array& c) {
  const __mmask8 top = static_cast<__mmask8>((2u << (n & 7)) - 1u);  // lanes up to n
  __m512d r[count];
  __m512d xr[count];
#pragma GCC unroll 8
  for (int j = 0; j < count; ++j) {
    const __mmask8 m = j == count - 1 ? top : 0xFF;
    r[j] = _mm512_maskz_loadu_pd(m, y + 8 * j);
    xr[j] = _mm512_maskz_loadu_pd(m, x + 8 * j);
  }
  const __m512i zero = _mm512_setzero_si512();
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t low = k >> 3;
    const __mmask8 from_k = static_cast<__mmask8>(0xFFu << (k & 7));
#pragma GCC unroll 8
    for (int j = count - 1; j >= 0; --j) {
      if (j < low) break;
      __mmask8 m = j == count - 1 ? top : 0xFF;
      if (j == low) m &= from_k;
      const __m512i below = j > 0 ? _mm512_castpd_si512(r[j > 0 ? j - 1 : 0]) : zero;
      // The zero-masked form: the plain one trips GCC's uninitialised-value warning.
      const __m512d previous =
          _mm512_castsi512_pd(_mm512_maskz_alignr_epi64(0xFF, _mm512_castpd_si512(r[j]), below, 7));
      const __m512d numerator = _mm512_sub_pd(r[j], previous);
      const __m512d xs = _mm512_maskz_loadu_pd(m, x + 8 * j - k);
      const __m512d denominator = _mm512_sub_pd(xr[j], xs);
      r[j] = _mm512_mask_div_pd(r[j], m, numerator, denominator);
    }
  }
#pragma GCC unroll 8
  for (int j = 0; j < count; ++j)
    _mm512_mask_storeu_pd(c + 8 * j, j == count - 1 ? top : 0xFF, r[j]);
}

}  // namespace

void divided_differences_avx512(const node_array& x, const node_array& y, const int32_t& n,
                                node_array& c) {
  static_assert(max_nodes <= 7 * 8, "one case per register count");
  switch (n / 8 + 1) {
    case 1:
      table<1>(x, y, n, c);
      break;
    case 2:
      table<2>(x, y, n, c);
      break;
    case 3:
      table<3>(x, y, n, c);
      break;
    case 4:
      table<4>(x, y, n, c);
      break;
    case 5:
      table<5>(x, y, n, c);
      break;
    case 6:
      table<6>(x, y, n, c);
      break;
    default:
      table<7>(x, y, n, c);
      break;
  }
}
