// Divided differences eight lanes at a time (compiled for AVX-512F, called only where the
// CPU and the OS support it). The whole table stays in registers, aligned on the top:
// register j holds c_(n-8j-7) .. c_(n-8j). A row updates the registers from the top down, so
// c_(i-1) comes from the register itself or, for its lowest lane, from the next one (still
// of the order before) by one lane rotation; a mask keeps lanes below k out of the loads
// and the divisions of the row's last register, which divides at half width when its lanes
// fit. No load waits for a store.
#include <immintrin.h>

#include "interp/newton_kernels.h"

namespace {

// count = (n + 8) / 8 registers; unrolled, so that the registers need no memory.
template <int count>
void table(const node_array& x, const node_array& y, const int32_t& n, node_array& c) {
  __m512d r[count];
  __m512d xr[count];
  __mmask8 in_range[count];  // lanes of c_0 .. c_n
#pragma GCC unroll 8
  for (int j = 0; j < count; ++j) {
    const int32_t b = n - 7 - 8 * j;
    in_range[j] = b >= 0 ? 0xFF : static_cast<__mmask8>(0xFFu << -b);
    r[j] = _mm512_maskz_loadu_pd(in_range[j], y + b);
    xr[j] = _mm512_maskz_loadu_pd(in_range[j], x + b);
  }
  const __m512i zero = _mm512_setzero_si512();
  const __m512d one = _mm512_set1_pd(1.0);
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t last = (n - k) >> 3;  // lowest register with a lane of order k
#pragma GCC unroll 8
    for (int j = 0; j < count; ++j) {
      if (j > last) break;
      const int32_t b = n - 7 - 8 * j;
      const __mmask8 m =
          j == last ? static_cast<__mmask8>(0xFFu << (k - n + 7 + 8 * j)) : __mmask8{0xFF};
      const __m512i next = j + 1 < count ? _mm512_castpd_si512(r[j + 1 < count ? j + 1 : j]) : zero;
      // Zero-masked forms throughout: the plain ones trip GCC's uninitialised-value warning.
      const __m512d previous =
          _mm512_castsi512_pd(_mm512_maskz_alignr_epi64(0xFF, _mm512_castpd_si512(r[j]), next, 7));
      const __m512d xs = _mm512_maskz_loadu_pd(m, x + b - k);
      if (j == last && (m & 0x0F) == 0) {
        // Four lanes or fewer, all in the upper half: a division of half the width, quicker
        // to come and cheaper; the other lanes divide zero by one and are put back after.
        const __m512d numerator = _mm512_maskz_sub_pd(m, r[j], previous);
        const __m512d denominator = _mm512_mask_sub_pd(one, m, xr[j], xs);
        const __m256d q = _mm256_div_pd(_mm512_maskz_extractf64x4_pd(0xFF, numerator, 1),
                                        _mm512_maskz_extractf64x4_pd(0xFF, denominator, 1));
        r[j] = _mm512_mask_mov_pd(r[j], m, _mm512_maskz_insertf64x4(0xFF, r[j], q, 1));
      } else {
        const __m512d numerator = _mm512_sub_pd(r[j], previous);
        const __m512d denominator = _mm512_sub_pd(xr[j], xs);
        r[j] = _mm512_mask_div_pd(r[j], m, numerator, denominator);
      }
    }
  }
  // Whole-register stores into a copy with room below c_0, then single copies: the loads of
  // the evaluation that follows forward from plain stores, not from masked ones.
  double w[8 * count];
#pragma GCC unroll 8
  for (int j = 0; j < count; ++j) _mm512_storeu_pd(w + 8 * (count - 1 - j), r[j]);
  const int32_t below = 8 * count - 1 - n;  // w[below] is c_0
  for (int32_t i = 0; i <= n; ++i) c[i] = w[below + i];
}

}  // namespace

void divided_differences_avx512(const node_array& x, const node_array& y, const int32_t& n,
                                node_array& c) {
  static_assert(max_nodes <= 7 * 8, "one case per register count");
  switch ((n + 8) / 8) {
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
