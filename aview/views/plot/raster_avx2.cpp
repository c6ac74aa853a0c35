// The steep-segment column loop on 256-bit registers, four rows at a time. Compiled with
// AVX2 and without FMA: every operation is the one the SSE2 loop does, so the bits match.
#include <immintrin.h>

#include <algorithm>
#include <cstdint>

#include "aview/views/plot/raster_columns.h"

namespace aview::plot {

void measure_column_avx2(const column_job& j) {
  const __m256d vax = _mm256_set1_pd(j.ax), vay = _mm256_set1_pd(j.ay), vdx = _mm256_set1_pd(j.dx),
                vdy = _mm256_set1_pd(j.dy), vinv = _mm256_set1_pd(j.inv_len2),
                zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1),
                vouter = _mm256_set1_pd(j.outer), vinner2 = _mm256_set1_pd(j.inner2),
                v255 = _mm256_set1_pd(255), vhalf = _mm256_set1_pd(0.5), four = _mm256_set1_pd(4),
                cx = _mm256_set1_pd(j.cx), cx_term = _mm256_set1_pd(j.cx_term);
  auto bytes_of = [&](__m256d cy) {
    const __m256d cy_term = _mm256_mul_pd(_mm256_sub_pd(cy, vay), vdy);
    __m256d t = _mm256_mul_pd(_mm256_add_pd(cx_term, cy_term), vinv);
    t = _mm256_min_pd(_mm256_max_pd(t, zero), one);
    const __m256d ex = _mm256_sub_pd(_mm256_add_pd(vax, _mm256_mul_pd(t, vdx)), cx);
    const __m256d ey = _mm256_sub_pd(_mm256_add_pd(vay, _mm256_mul_pd(t, vdy)), cy);
    const __m256d d2 = _mm256_add_pd(_mm256_mul_pd(ex, ex), _mm256_mul_pd(ey, ey));
    const __m256d inside = _mm256_cmp_pd(d2, vinner2, _CMP_LE_OS);
    const __m256d v =
        _mm256_or_pd(_mm256_and_pd(inside, one),
                     _mm256_andnot_pd(inside, _mm256_sub_pd(vouter, _mm256_sqrt_pd(d2))));
    return _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(v, v255), vhalf));
  };
  // Each row's bounds as row_bounds takes them for the row alone, with 255 and the half level
  // taken in first (what that moves in the rounding is far below the margins). Asked only in a
  // block whose least level is under 255, where |s| changes by at most a pixel a row: no level
  // is far enough above 255 to overflow the conversion to int, and those below 0 saturate.
  const __m256d vcross = _mm256_set1_pd(j.cross), vscale = _mm256_set1_pd(j.inv_len * 255),
                top = _mm256_set1_pd(j.outer * 255 + 0.5),
                margin = _mm256_set1_pd(row_margin_levels), sign = _mm256_set1_pd(-0.0);
  auto bounds_of = [&](__m256d cy, __m128i& lo, __m128i& hi) {
    const __m256d s =
        _mm256_mul_pd(_mm256_sub_pd(vcross, _mm256_mul_pd(_mm256_sub_pd(cy, vay), vdx)), vscale);
    const __m256d level = _mm256_sub_pd(top, _mm256_andnot_pd(sign, s));
    lo = _mm256_cvttpd_epi32(_mm256_sub_pd(level, margin));
    hi = _mm256_cvttpd_epi32(_mm256_add_pd(level, margin));
  };
  // Eight rows a step, in two independent halves; the cells past r1 (the column has room for
  // them) are raised by nothing.
  const __m256d rows = _mm256_set_pd(3.5, 2.5, 1.5, 0.5);
  auto raise = [&](int y, __m128i cells) {
    const int left = j.r1 - y;
    if (left < 7)
      cells = _mm_and_si128(
          cells, _mm_cvtsi64_si128(static_cast<long long>((uint64_t{1} << (8 * (left + 1))) - 1)));
    if (j.mark) {
      raise_rows(j, y, 8, static_cast<uint64_t>(_mm_cvtsi128_si64(cells)));
      return;
    }
    uint8_t* at = j.cell + (y - j.r0);
    const __m128i old = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(at));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), _mm_max_epu8(old, cells));
  };
  auto measure = [&](int y) {
    const __m256d cy = _mm256_add_pd(_mm256_set1_pd(y), rows);
    const __m128i lo = bytes_of(cy), hi = bytes_of(_mm256_add_pd(cy, four));
    const __m128i words = _mm_packs_epi32(lo, hi);
    raise(y, _mm_packus_epi16(words, words));
  };
  auto by_line = [&](int y) {
    const __m256d cy = _mm256_add_pd(_mm256_set1_pd(y), rows);
    __m128i lo0, hi0, lo1, hi1;
    bounds_of(cy, lo0, hi0);
    bounds_of(_mm256_add_pd(cy, four), lo1, hi1);
    // The least levels in the low eight bytes, the most in the high; rows past r1 count alike.
    const __m128i both = _mm_packus_epi16(_mm_packs_epi32(lo0, lo1), _mm_packs_epi32(hi0, hi1));
    const int left = j.r1 - y;
    const unsigned past = left < 7 ? 0xFFu & ~((2u << left) - 1) : 0;
    const auto alike = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(both, _mm_unpackhi_epi64(both, both))));
    if (((alike | past) & 0xFF) != 0xFF) return false;
    raise(y, both);
    return true;
  };
  raise_column(j, 8, measure, by_line);
}

}  // namespace aview::plot
