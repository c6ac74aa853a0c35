// The rasterizer's inner loop for steep segments: the coverage of one pixel column, rows r0
// .. r1, raised into the column's own run of cells (columns are kept apart from the rows until
// the stroke is blended, so a column's rows lie side by side), or into the rows' cells. One
// routine per instruction set, the same IEEE operations in each.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include <emmintrin.h>

namespace aview::plot {

struct column_job {
  uint8_t* cell = nullptr;  // row r0's cell of the column; row r0 + k's is cell[k]
  // Or, with `mark` set, row r0's cell among the rows' cells (row r0 + k's is
  // cell[k * cells_apart]), the column's block marked in each row: for a stroke that is not
  // dense, where a merge of the columns would cost more than it saves.
  std::size_t cells_apart = 0;
  uint64_t* mark = nullptr;  // row r0's word of block marks holding the column's block
  std::size_t marks_apart = 0;
  uint64_t bit = 0;
  int r0 = 0, r1 = -1;
  double cx = 0, cx_term = 0;  // the column's centre, (cx - ax) * dx
  double ax = 0, ay = 0, dx = 0, dy = 0, inv_len2 = 0;
  double outer = 0, inner2 = 0;
  // With `bounded` set (the ends within 2^20 of the origin), stretches of rows are first
  // bounded (row_bounds, raise_column): rows the segment gives one value alike are raised to
  // it without a measure, and rows that hold as much already are passed over. cross =
  // (cx - ax) dy, the column's term of the distance to the line; inv_len = 1 / |b - a|.
  bool bounded = false;
  double cross = 0, inv_len = 0;
};

void measure_column_sse2(const column_job& j);

namespace {

// Raises rows y .. min(y + count, r1 + 1) - 1 of the job's rows' cells to `cells` (a byte a
// row, lowest first) and marks their blocks. Internal to each file, as each compiles it for
// its own instruction set.
inline void raise_rows(const column_job& j, int y, int count, uint64_t cells) {
  std::size_t cell = static_cast<std::size_t>(y - j.r0) * j.cells_apart,
              mark = static_cast<std::size_t>(y - j.r0) * j.marks_apart;
  for (int i = 0, n = std::min(count, j.r1 - y + 1); i < n; ++i, cells >>= 8) {
    j.cell[cell] = std::max(j.cell[cell], static_cast<uint8_t>(cells));
    j.mark[mark] |= j.bit;
    cell += j.cells_apart, mark += j.marks_apart;
  }
}

// The least and the most coverage that rows y .. y + n - 1 of the column get from the segment,
// as the measure rounds it: the measure is within 2^-28 of a pixel of the true distance while
// the ends lie within 2^20 of the origin, and the bounds are taken 2^-20 of a pixel wider and
// 2^-12 of a level apart, so that a distance near the boundary of two levels gives two. The
// distance to the segment is never less than to its line, |s| (which is linear down the
// column), and where the nearest point of all the rows is inside the segment it is |s|. Equal
// bounds are the value of each row; a segment down the interior of a column gives equal ones
// for as long as its distance stays within one level. `by_rows`: the nearest point of every row
// lies inside the segment and no row is on a thin pen's line, so that each row's bounds from
// its own |s| hold as well.
struct level_range {
  int lo = 0, hi = 255;
  bool by_rows = false;
};
// The bounds' margins: a distance taken this much wider (pixels), a level this much apart.
inline constexpr double bounds_wider = 0x1p-20, bounds_apart = 0x1p-12;
// Both in levels, for the rows' own bounds (each measure's by_line).
inline constexpr double row_margin_levels = bounds_wider * 255 + bounds_apart;
inline level_range row_bounds(const column_job& j, int y, int n) {
  constexpr double wider = bounds_wider, apart = bounds_apart, inside_t = 0x1p-30;
  const double c0 = y + 0.5, c1 = y + n - 0.5;
  const double s0 = (j.cross - (c0 - j.ay) * j.dx) * j.inv_len,
               s1 = (j.cross - (c1 - j.ay) * j.dx) * j.inv_len;
  const double a0 = std::abs(s0), a1 = std::abs(s1);
  // Without branches: the bounds decide most blocks of a dense stroke, unpredictably.
  const double nearest = (s0 < 0) != (s1 < 0) ? 0 : std::min(a0, a1);
  auto level = [&](double distance, double nudge) {
    const double v = std::floor((j.outer - distance) * 255 + 0.5 + nudge);
    return static_cast<int>(std::min(std::max(v, 0.0), 255.0));
  };
  const double t0 = (j.cx_term + (c0 - j.ay) * j.dy) * j.inv_len2,
               t1 = (j.cx_term + (c1 - j.ay) * j.dy) * j.inv_len2;
  const bool inside =
      (t0 >= inside_t) & (t0 <= 1 - inside_t) & (t1 >= inside_t) & (t1 <= 1 - inside_t);
  // A pen under a pixel wide covers fully only a centre on its line.
  const bool on_line = (nearest - wider <= 0) & (j.inner2 == 0);
  const int hi = level(nearest - wider, apart), lo = level(std::max(a0, a1) + wider, -apart);
  return {inside ? lo : 0, on_line ? 255 : hi, inside && !on_line};
}

// Whether rows y .. y + n - 1 (n from 1 to 32) of the column's own cells all hold `level`
// or more. Reads up to fifteen cells past the last (the column has room for them).
inline bool held_at_least(const column_job& j, int y, int n, int level) {
  const __m128i most = _mm_set1_epi8(static_cast<char>(level));
  const uint8_t* at = j.cell + (y - j.r0);
  for (int k = 0; k < n; k += 16, at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    auto full = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, most), v)));
    if (n - k < 16) full |= ~((1u << (n - k)) - 1);
    if ((full & 0xFFFF) != 0xFFFF) return false;
  }
  return true;
}

// Rows y .. e raised to `level`, sixteen at a time.
inline void raise_span(const column_job& j, int y, int e, int level) {
  if (j.mark) {
    const uint64_t all = uint64_t{0x0101010101010101} * static_cast<unsigned>(level);
    for (; y <= e; y += 8) raise_rows(j, y, std::min(8, e - y + 1), all);
    return;
  }
  const __m128i v = _mm_set1_epi8(static_cast<char>(level));
  for (uint8_t* at = j.cell + (y - j.r0); y <= e; y += 16, at += 16) {
    __m128i raise = v;
    if (e - y < 15) {
      alignas(16) uint8_t rows[16] = {};
      std::fill(rows, rows + (e - y + 1), static_cast<uint8_t>(level));
      raise = _mm_load_si128(reinterpret_cast<const __m128i*>(rows));
    }
    __m128i* cells = reinterpret_cast<__m128i*>(at);
    _mm_storeu_si128(cells, _mm_max_epu8(_mm_loadu_si128(cells), raise));
  }
}

// The column, rows r0 .. r1, by `measure(y)` (rows y .. y + step - 1, none past r1 raised) or
// by bounds, 32 rows at a time: rows whose cells hold what the segment can give them already
// are passed over (most of a dense stroke's, once its upright segments are drawn), and rows it
// gives one value alike are raised to it; down the middle of a long segment nearly upright,
// whose distance changes slowly from row to row, that is all of them at once. Where a block's
// rows differ but all lie inside the segment, `by_line(y)` raises rows y .. y + step - 1 to the
// levels their own bounds give, or tells that some row's bounds differ, and only then are they
// measured: a segment leaning by a pixel over hundreds of rows changes level every row or two,
// yet few rows fall within the margins of a boundary.
template <class Measure, class ByLine>
inline void raise_column(const column_job& j, int step, Measure&& measure, ByLine&& by_line) {
  int y = j.r0;
  // A short column is measured at once: its bounds would cost about as much.
  if (!j.bounded || j.r1 - j.r0 < 16) {
    for (; y <= j.r1; y += step) measure(y);
    return;
  }
  if (j.r1 - j.r0 >= 32 && std::abs(j.dx) * j.inv_len * 255 * 16 <= 1) {
    // The rows whose centres lie well inside the segment's span, as t says (row_bounds checks
    // it again); the rows before and after are measured.
    const double lo_t = 0x1p-20, hi_t = 1 - 0x1p-20;
    double from = j.ay + (lo_t / j.inv_len2 - j.cx_term) / j.dy,
           to = j.ay + (hi_t / j.inv_len2 - j.cx_term) / j.dy;
    if (from > to) std::swap(from, to);
    const double first = std::max(from - 0.5 + 1, static_cast<double>(j.r0)),
                 last = std::min(to - 0.5 - 1, static_cast<double>(j.r1));
    if (last - first >= 24) {
      const int a = static_cast<int>(std::ceil(first)), b = static_cast<int>(std::floor(last));
      const level_range whole = row_bounds(j, a, b - a + 1);
      if (whole.lo == whole.hi) {
        for (; y < a; y += step) measure(y);
        if (whole.lo > 0) raise_span(j, y, b, whole.lo);
        y = b + 1;
      }
    }
  }
  for (; y <= j.r1; y += 32) {
    const int n = std::min(32, j.r1 - y + 1);
    const level_range r = row_bounds(j, y, n);
    if (r.hi == 0 || (!j.mark && held_at_least(j, y, n, r.hi))) continue;
    if (r.lo == r.hi) {
      raise_span(j, y, y + n - 1, r.lo);
      continue;
    }
    if (r.by_rows) {
      for (int k = 0; k < n; k += step)
        if (!by_line(y + k)) measure(y + k);
      continue;
    }
    for (int k = 0; k < n; k += step) measure(y + k);
  }
}

}  // namespace

// Only where rasterizer::wide_available().
void measure_column_avx2(const column_job& j);

}  // namespace aview::plot
