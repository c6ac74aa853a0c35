// The rasterizer's segments: clipped to the box, then measured row by row, or column by
// column where they are steep.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

#include "aview/views/plot/raster.h"
#include "aview/views/plot/raster_columns.h"
#include "aview/views/plot/raster_common.h"

namespace aview::plot {
namespace {

// Cuts a..b to the rectangle (Liang-Barsky), so that the coverage is measured on short
// vectors: far-off ends would lose every digit (or overflow) in the distance terms.
bool clip_segment(fpoint& a, fpoint& b, double left, double top, double right, double bottom) {
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  if (!std::isfinite(dx) || !std::isfinite(dy)) {
    // Ends a whole double range apart: halve both, clip, and scale back.
    fpoint ha{a.x / 2, a.y / 2}, hb{b.x / 2, b.y / 2};
    if (!clip_segment(ha, hb, left / 2, top / 2, right / 2, bottom / 2)) return false;
    a = {ha.x * 2, ha.y * 2}, b = {hb.x * 2, hb.y * 2};
    return true;
  }
  const double ps[4] = {-dx, dx, -dy, dy};
  const double qs[4] = {a.x - left, right - a.x, a.y - top, bottom - a.y};
  int i0 = -1, i1 = -1;  // the border each end was cut at
  for (int i = 0; i < 4; ++i) {
    if (ps[i] == 0) {
      if (qs[i] < 0) return false;
      continue;
    }
    const double t = qs[i] / ps[i];
    if (ps[i] < 0) {
      if (t > t0) t0 = t, i0 = i;
    } else if (t < t1) {
      t1 = t, i1 = i;
    }
    if (t0 > t1) return false;
  }
  // The cut point from the border's own coordinate and the slope: from a far end, t alone
  // would round to the other end.
  const double border[4] = {left, right, top, bottom};
  const fpoint from = a;
  auto cut = [&](int i) -> fpoint {
    if (i < 2) return {border[i], from.y + (border[i] - from.x) * (dy / dx)};
    return {from.x + (border[i] - from.y) * (dx / dy), border[i]};
  };
  if (i0 >= 0) a = cut(i0);
  if (i1 >= 0) b = cut(i1);
  return true;
}

}  // namespace

namespace {

// Raises the coverage of pixels x .. x + count - 1 (count 1 to 4) of a row to the 16-bit
// lanes of `v`.
void raise_coverage(uint8_t* row, int x, int count, __m128i v) {
  uint32_t cells = 0;
  if (count == 4)
    std::memcpy(&cells, row + x, 4);
  else
    for (int i = 0; i < count; ++i) cells |= uint32_t{row[x + i]} << (8 * i);
  const __m128i raised =
      _mm_max_epu8(_mm_cvtsi32_si128(static_cast<int>(cells)), _mm_packus_epi16(v, v));
  cells = static_cast<uint32_t>(_mm_cvtsi128_si32(raised));
  if (count == 4)
    std::memcpy(row + x, &cells, 4);
  else
    for (int i = 0; i < count; ++i) row[x + i] = static_cast<uint8_t>(cells >> (8 * i));
}

}  // namespace

namespace {

// The capsule a segment's stroke covers, in two lanes.
struct capsule_sse2 {
  __m128d ax, ay, dx, dy, inv_len2, outer, inner2;
};

// Coverage of two pixels whose centres are (cx, cy), as 0..255 in each 32-bit lane, given
// `along` = (cx - ax) dx + (cy - ay) dy. Fully inside: 1. Beyond the soft edge the amount is
// below 1/510 or negative, so it truncates to 0, or saturates to 0 when packed into bytes.
inline __m128i coverage_sse2(const capsule_sse2& c, __m128d along, __m128d cx, __m128d cy) {
  const __m128d zero = _mm_setzero_pd(), one = _mm_set1_pd(1);
  __m128d t = _mm_mul_pd(along, c.inv_len2);
  t = _mm_min_pd(_mm_max_pd(t, zero), one);
  const __m128d ex = _mm_sub_pd(_mm_add_pd(c.ax, _mm_mul_pd(t, c.dx)), cx);
  const __m128d ey = _mm_sub_pd(_mm_add_pd(c.ay, _mm_mul_pd(t, c.dy)), cy);
  const __m128d d2 = _mm_add_pd(_mm_mul_pd(ex, ex), _mm_mul_pd(ey, ey));
  const __m128d inside = _mm_cmple_pd(d2, c.inner2);
  const __m128d v = _mm_or_pd(_mm_and_pd(inside, one),
                              _mm_andnot_pd(inside, _mm_sub_pd(c.outer, _mm_sqrt_pd(d2))));
  return _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(v, _mm_set1_pd(255)), _mm_set1_pd(0.5)));
}

}  // namespace

// Coverage of the pixels of one column, rows r0 .. r1, two at a time: the operations of
// rasterizer::segment's rows, with the column's term first (sums commute).
void measure_column_sse2(const column_job& j) {
  const capsule_sse2 capsule{_mm_set1_pd(j.ax),    _mm_set1_pd(j.ay),       _mm_set1_pd(j.dx),
                             _mm_set1_pd(j.dy),    _mm_set1_pd(j.inv_len2), _mm_set1_pd(j.outer),
                             _mm_set1_pd(j.inner2)};
  const __m128d two = _mm_set1_pd(2), cx = _mm_set1_pd(j.cx), cx_term = _mm_set1_pd(j.cx_term),
                rows = _mm_set_pd(1.5, 0.5);
  auto bytes_of = [&](__m128d at) {
    const __m128d cy_term = _mm_mul_pd(_mm_sub_pd(at, capsule.ay), capsule.dy);
    return coverage_sse2(capsule, _mm_add_pd(cx_term, cy_term), cx, at);
  };
  // Each row's bounds as row_bounds takes them for the row alone, two at a time, as the AVX2
  // loop takes them.
  const __m128d vcross = _mm_set1_pd(j.cross), vscale = _mm_set1_pd(j.inv_len * 255),
                top = _mm_set1_pd(j.outer * 255 + 0.5), margin = _mm_set1_pd(row_margin_levels),
                sign = _mm_set1_pd(-0.0);
  auto bounds_of = [&](__m128d cy, __m128i& lo, __m128i& hi) {
    const __m128d s =
        _mm_mul_pd(_mm_sub_pd(vcross, _mm_mul_pd(_mm_sub_pd(cy, capsule.ay), capsule.dx)), vscale);
    const __m128d level = _mm_sub_pd(top, _mm_andnot_pd(sign, s));
    lo = _mm_cvttpd_epi32(_mm_sub_pd(level, margin));
    hi = _mm_cvttpd_epi32(_mm_add_pd(level, margin));
  };
  // Four rows a step, in two independent pairs; the cells past r1 (the column has room for
  // them) are raised by nothing.
  auto raise = [&](int y, uint32_t cells) {
    const int left = j.r1 - y;
    if (left < 3) cells &= (uint32_t{1} << (8 * (left + 1))) - 1;
    if (j.mark) {
      raise_rows(j, y, 4, cells);
      return;
    }
    uint8_t* at = j.cell + (y - j.r0);
    uint32_t old = 0;
    std::memcpy(&old, at, 4);
    old = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_max_epu8(
        _mm_cvtsi32_si128(static_cast<int>(old)), _mm_cvtsi32_si128(static_cast<int>(cells)))));
    std::memcpy(at, &old, 4);
  };
  auto measure = [&](int y) {
    const __m128d cy = _mm_add_pd(_mm_set1_pd(y), rows);
    const __m128i lo = bytes_of(cy), hi = bytes_of(_mm_add_pd(cy, two));
    const __m128i words = _mm_packs_epi32(_mm_unpacklo_epi64(lo, hi), _mm_setzero_si128());
    raise(y, static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words))));
  };
  auto by_line = [&](int y) {
    const __m128d cy = _mm_add_pd(_mm_set1_pd(y), rows);
    __m128i lo0, hi0, lo1, hi1;
    bounds_of(cy, lo0, hi0);
    bounds_of(_mm_add_pd(cy, two), lo1, hi1);
    // The least levels in the low four bytes, the most in the next; rows past r1 count alike.
    const __m128i words =
        _mm_packs_epi32(_mm_unpacklo_epi64(lo0, lo1), _mm_unpacklo_epi64(hi0, hi1));
    const __m128i both = _mm_packus_epi16(words, words);
    const int left = j.r1 - y;
    const unsigned past = left < 3 ? 0xFu & ~((2u << left) - 1) : 0;
    const auto alike =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(both, _mm_srli_si128(both, 4))));
    if (((alike | past) & 0xF) != 0xF) return false;
    raise(y, static_cast<uint32_t>(_mm_cvtsi128_si32(both)));
    return true;
  };
  raise_column(j, 4, measure, by_line);
}

namespace {

// The most coverage a pixel at least `distance` from a segment gets from it: full within
// `inner` (a pen under a pixel wide covers a centre on its line fully), else the truncation of
// (outer - distance) * 255 + 0.5, here with a margin above any rounding of the measure.
int most_coverage(double distance, double outer, double inner) {
  if (distance <= inner + 0x1p-10) return 255;
  const double g = (outer - distance) * 255 + 0.5 + 0x1p-10;
  if (!(g > 0)) return 0;
  return g < 255 ? static_cast<int>(g) : 255;
}

// The pixels, from first to last, whose centres lie within `band` of the span between the two
// positions in `c`, inside [low, high): none when last < first. Clamped so that the low border
// is not negative, truncation floors.
void pixels_near(__m128d c, double band, double low, double high, int& first, int& last) {
  const __m128d swapped = _mm_shuffle_pd(c, c, 1);
  const double from =
      std::min(std::max(_mm_cvtsd_f64(_mm_min_pd(c, swapped)) - band - 0.5, low), high);
  const double to =
      std::min(std::max(_mm_cvtsd_f64(_mm_max_pd(c, swapped)) + band - 0.5, low - 1), high - 1);
  first = static_cast<int>(from);
  first += first < from;
  last = static_cast<int>(to + 1) - 1;
}

// Narrows r0 .. r1 to the first and last row whose cell of `column` is below `most`; false if
// there is none. Looked for from both ends, so that the rows between are not read. Reads up to
// 15 cells past r1.
bool rows_below(const uint8_t* column, int most, int& r0, int& r1) {
  const __m128i floor = _mm_set1_epi8(static_cast<char>(most));
  auto below_at = [&](int y) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column + y));
    auto below = static_cast<unsigned>(
        ~_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, floor), v)) & 0xFFFF);
    if (r1 - y < 15) below &= (1u << (r1 - y + 1)) - 1;
    return below;
  };
  unsigned front = 0;
  int y = r0;
  while (y <= r1 && !(front = below_at(y))) y += 16;
  if (!front) return false;
  unsigned back = 0;
  int z = r0 + (r1 - r0) / 16 * 16;
  while (z > y && !(back = below_at(z))) z -= 16;
  if (z == y) back = front;
  r0 = y + std::countr_zero(front), r1 = z + 31 - std::countl_zero(back);
  return true;
}

}  // namespace

// A steep segment (a..b clipped), column by column, several rows at a time; such a segment
// crosses few columns. Kept out of segment(), whose row loop it would crowd.
__attribute__((noinline)) void rasterizer::columns(fpoint a, fpoint b, double half) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  const double inv_len2 = len2 > 0 ? 1 / len2 : 0, inv_len = len2 > 0 ? 1 / std::sqrt(len2) : 0;
  const double outer = half + 0.5, inner = std::max(0.0, half - 0.5);
  const double slack = 1.0 / 64, band = outer + slack;
  const __m128d band_off = _mm_set_pd(0.5 + band, 0.5 - band), vax = _mm_set1_pd(a.x),
                vay = _mm_set1_pd(a.y), vdy = _mm_set1_pd(dy), zero = _mm_setzero_pd(),
                one = _mm_set1_pd(1);
  // Steep: column by column, several rows at a time; such a segment crosses few columns.
  const int x0 = ceil_in(std::min(a.x, b.x) - band - 0.5, clip_.left, clip_.right);
  const int x1 = floor_in(std::max(a.x, b.x) + band - 0.5, clip_.left - 1, clip_.right - 1);
  const __m128d upright = _mm_set_pd(b.y, a.y), vinv_dx = _mm_set1_pd(dx != 0 ? 1 / dx : 0);
  const double top = clip_.top, bottom = clip_.bottom;
  // A pixel centre h to the side of the segment's columns lies at least h from it, so the
  // segment gives it no more than the coverage at that distance (the measure's rounding is
  // far below the margin while the ends lie within 2^20 of the origin).
  const double x_lo = std::min(a.x, b.x), x_hi = std::max(a.x, b.x);
  constexpr double far = 0x1p20;
  const bool near =
      std::abs(a.x) < far && std::abs(a.y) < far && std::abs(b.x) < far && std::abs(b.y) < far;
  for (int x = x0; x <= x1; ++x) {
    // Where the segment runs at the left and right of the band around column x.
    __m128d c = upright;
    if (dx != 0) {
      __m128d t = _mm_mul_pd(_mm_sub_pd(_mm_add_pd(_mm_set1_pd(x), band_off), vax), vinv_dx);
      t = _mm_min_pd(_mm_max_pd(t, zero), one);
      c = _mm_add_pd(vay, _mm_mul_pd(t, vdy));
    }
    int r0 = 0, r1 = 0;
    pixels_near(c, band, top, bottom, r0, r1);
    if (r1 < r0) continue;
    column_job job;
    if (!dense_) {
      const auto blk = static_cast<std::size_t>(x) / block;
      job.cell = &coverage_[static_cast<std::size_t>(r0) * static_cast<std::size_t>(width_) +
                            static_cast<std::size_t>(x)];
      job.cells_apart = static_cast<std::size_t>(width_);
      job.mark = &dirty_[static_cast<std::size_t>(r0) * words_ + blk / 64];
      job.marks_apart = words_;
      job.bit = uint64_t{1} << (blk % 64);
      y_lo_ = std::min(y_lo_, r0), y_hi_ = std::max(y_hi_, r1);
    } else {
      // Rows whose cells hold that most already cannot be raised: only those between the
      // first and the last below it are measured.
      uint8_t* column = &columns_[static_cast<std::size_t>(x) * column_apart_];
      const double h = std::max({0.0, x_lo - (x + 0.5), (x + 0.5) - x_hi});
      const int most = near ? most_coverage(h, outer, inner) : 255;
      auto& rows = column_rows_[static_cast<std::size_t>(x)];
      // Cells outside the column's rows raised so far are clear.
      if (most == 0 || ((r0 >= rows.lo || r1 <= rows.hi) && !rows_below(column, most, r0, r1)))
        continue;
      job.cell = column + r0;
      rows.lo = std::min(rows.lo, r0), rows.hi = std::max(rows.hi, r1);
      columns_lo_ = std::min(columns_lo_, x), columns_hi_ = std::max(columns_hi_, x);
    }
    job.r0 = r0, job.r1 = r1;
    job.cx = x + 0.5, job.cx_term = (job.cx - a.x) * dx;
    job.ax = a.x, job.ay = a.y, job.dx = dx, job.dy = dy, job.inv_len2 = inv_len2;
    job.outer = outer, job.inner2 = inner * inner;
    job.bounded = near && len2 > 0;
    job.cross = (job.cx - a.x) * dy, job.inv_len = inv_len;
#if defined(AVIEW_RASTER_WIDE)
    if (wide_) {
      measure_column_avx2(job);
      continue;
    }
#endif
    measure_column_sse2(job);
  }
}

// A capsule of half-width `half` around a..b, row by row: in each row only the pixels near
// the segment are measured, four at a time (steep ones go to columns()).
void rasterizer::segment(fpoint a, fpoint b, double half) {
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y) ||
      !(half >= 0) || !std::isfinite(half))
    return;
  const double reach = half + 1;
  // Ends outside the clip box by more than the stroke's reach are moved onto its border.
  const double margin = reach + 2;
  const double left_m = clip_.left - margin, top_m = clip_.top - margin,
               right_m = clip_.right + margin, bottom_m = clip_.bottom + margin;
  auto close_by = [&](fpoint p) {
    return p.x >= left_m && p.x <= right_m && p.y >= top_m && p.y <= bottom_m;
  };
  if (!(close_by(a) && close_by(b)) && !clip_segment(a, b, left_m, top_m, right_m, bottom_m))
    return;
  const double dx = b.x - a.x, dy = b.y - a.y;
  // Ends near the largest doubles can clip to an infinite one, which covers no pixel centre;
  // the column bounds below would be NaN.
  if (!std::isfinite(dx) || !std::isfinite(dy)) return;
  if (std::abs(dy) > std::abs(dx)) {
    // A dense stroke's leaning segments after its upright ones (the coverage is a maximum,
    // taken in any order): rows these fill already need no measure of the others.
    const bool leaning = dx * dx * (255.0 * 255 * 16 * 16) > dx * dx + dy * dy;
    if (pass_ == stroke_pass::all || leaning == (pass_ == stroke_pass::leaning))
      columns(a, b, half);
    return;
  }
  if (pass_ == stroke_pass::leaning) return;
  const double len2 = dx * dx + dy * dy;
  const double inv_len2 = len2 > 0 ? 1 / len2 : 0;
  // Coverage falls from 1 at half - 0.5 from the line to 0 at half + 0.5.
  const double outer = half + 0.5, inner = std::max(0.0, half - 0.5);
  // Only pixels whose centre lies within `outer` of the segment are covered; `slack` keeps the
  // bounds on the safe side of rounding.
  const double slack = 1.0 / 64, band = outer + slack;
  const int y0 = ceil_in(std::min(a.y, b.y) - band - 0.5, clip_.top, clip_.bottom);
  const int y1 = floor_in(std::max(a.y, b.y) + band - 0.5, clip_.top - 1, clip_.bottom - 1);
  // Where the segment runs at the top and bottom of the band around row y (low and high lane);
  // a level one spans its whole length in every row.
  const __m128d level = _mm_set_pd(b.x, a.x), band_off = _mm_set_pd(0.5 + band, 0.5 - band),
                vinv_dy = _mm_set1_pd(dy != 0 ? 1 / dy : 0);
  auto x_at = [&](int y) {
    if (dy == 0) return level;
    __m128d t =
        _mm_mul_pd(_mm_sub_pd(_mm_add_pd(_mm_set1_pd(y), band_off), _mm_set1_pd(a.y)), vinv_dy);
    t = _mm_min_pd(_mm_max_pd(t, _mm_setzero_pd()), _mm_set1_pd(1));
    return _mm_add_pd(_mm_set1_pd(a.x), _mm_mul_pd(t, _mm_set1_pd(dx)));
  };
  const double left = clip_.left, right = clip_.right;
  const capsule_sse2 capsule{_mm_set1_pd(a.x),          _mm_set1_pd(a.y),      _mm_set1_pd(dx),
                             _mm_set1_pd(dy),           _mm_set1_pd(inv_len2), _mm_set1_pd(outer),
                             _mm_set1_pd(inner * inner)};
  const __m128d vdx = capsule.dx, vdy = capsule.dy, vax = capsule.ax, vay = capsule.ay,
                two = _mm_set1_pd(2);
  // Coverage of two pixels whose centres are cx, at height cy: as a byte in each 32-bit lane.
  auto amount = [&](__m128d cx, __m128d cy_term, __m128d cy) {
    return coverage_sse2(capsule, _mm_add_pd(_mm_mul_pd(_mm_sub_pd(cx, vax), vdx), cy_term), cx,
                         cy);
  };
  for (int y = y0; y <= y1; ++y) {
    int x0 = 0, x1 = 0;
    pixels_near(x_at(y), band, left, right, x0, x1);
    if (x1 < x0) continue;
    uint8_t* row = &coverage_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_)];
    const __m128d cy = _mm_set1_pd(y + 0.5);
    const __m128d cy_term = _mm_mul_pd(_mm_sub_pd(cy, vay), vdy);
    __m128d cx = _mm_set_pd(x0 + 1.5, x0 + 0.5);
    for (int x = x0; x <= x1; x += 4) {
      const __m128i lo = amount(cx, cy_term, cy);
      cx = _mm_add_pd(cx, two);
      const __m128i hi = amount(cx, cy_term, cy);
      cx = _mm_add_pd(cx, two);
      const __m128i four = _mm_packs_epi32(_mm_unpacklo_epi64(lo, hi), _mm_setzero_si128());
      // Pixels past x1 but inside the clip box get their own (nil) coverage, in one store.
      raise_coverage(row, x, x + 4 <= clip_.right ? 4 : x1 - x + 1, four);
    }
    touch(y, x0, std::max(x1, std::min(x0 + ((x1 - x0) | 3), clip_.right - 1)));
  }
}

}  // namespace aview::plot
