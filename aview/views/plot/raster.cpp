#include "aview/views/plot/raster.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include <emmintrin.h>

#if defined(AVIEW_RASTER_WIDE)
#include "aview/core/cpu_features.h"
#endif

#include "aview/views/plot/raster_common.h"

namespace aview::plot {

bool rasterizer::wide_available() {
#if defined(AVIEW_RASTER_WIDE)
  return read_cpu_features().avx2;
#else
  return false;
#endif
}

bool rasterizer::use_wide(bool on) {
  static const bool available = wide_available();
  wide_ = on && available;
  return wide_;
}

void rasterizer::begin(const canvas& c, const clip_box& clip) {
  width_ = c.pixels ? std::max(0, c.width) : 0, height_ = c.pixels ? std::max(0, c.height) : 0;
  clip_ = {std::max(0, clip.left), std::max(0, clip.top), std::min(width_, clip.right),
           std::min(height_, clip.bottom)};
  // An inverted box is an empty one (and keeps right - 1 and bottom - 1 in range).
  clip_.right = std::max(clip_.right, clip_.left), clip_.bottom = std::max(clip_.bottom, clip_.top);
  const auto need = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  if (coverage_.size() < need) coverage_.assign(need, 0);
  words_ = (static_cast<std::size_t>(width_) + block * 64 - 1) / (block * 64);
  if (dirty_.size() < words_ * static_cast<std::size_t>(height_))
    dirty_.assign(words_ * static_cast<std::size_t>(height_), 0);
  y_lo_ = height_, y_hi_ = -1;
  // Room for a step of eight rows past a column's last, and a look at sixteen.
  column_apart_ = static_cast<std::size_t>(height_) + 16;
  const auto cells = static_cast<std::size_t>(width_) * column_apart_;
  if (columns_.size() < cells) columns_.assign(cells, 0);
  if (column_rows_.size() < static_cast<std::size_t>(width_))
    column_rows_.assign(static_cast<std::size_t>(width_), {});
  columns_lo_ = width_, columns_hi_ = -1;
}

namespace {

// A 16 x 16 block of bytes transposed: v[i]'s byte k is v[k]'s byte i after. Four rounds of
// interleaving each vector with the one eight on.
void transpose16(__m128i v[16]) {
  for (int round = 0; round < 4; ++round) {
    __m128i t[16];
    for (int i = 0; i < 8; ++i) {
      t[2 * i] = _mm_unpacklo_epi8(v[i], v[i + 8]);
      t[2 * i + 1] = _mm_unpackhi_epi8(v[i], v[i + 8]);
    }
    std::copy(t, t + 16, v);
  }
}

}  // namespace

// The steep segments' columns into the rows' cells, as a maximum; the columns' cells are left
// clear for the next stroke. Sixteen columns side by side at once where they fit in the row, a
// 16 x 16 block at a time turned into rows; one by one at the right edge.
void rasterizer::merge_columns() {
  const auto across = static_cast<std::size_t>(width_);
  const __m128i none = _mm_setzero_si128();
  int x = columns_lo_;
  for (int group = columns_lo_ & ~15; group + 16 <= width_ && group <= columns_hi_; group += 16) {
    int lo = height_, hi = -1;
    for (int k = 0; k < 16; ++k) {
      auto& rows = column_rows_[static_cast<std::size_t>(group + k)];
      lo = std::min(lo, rows.lo), hi = std::max(hi, rows.hi);
      rows = {};
    }
    x = group + 16;
    if (hi < lo) continue;
    // Cells outside each column's rows are clear, and the sixteen columns lie in one block.
    const auto blk = static_cast<std::size_t>(group) / block;
    const uint64_t bit = uint64_t{1} << (blk % 64);
    uint8_t* cells = &columns_[static_cast<std::size_t>(group) * column_apart_];
    for (int y = lo; y <= hi; y += 16) {
      __m128i v[16];
      for (int k = 0; k < 16; ++k) {
        auto* at = reinterpret_cast<__m128i*>(cells + static_cast<std::size_t>(k) * column_apart_ +
                                              static_cast<std::size_t>(y));
        v[k] = _mm_loadu_si128(at);
        _mm_storeu_si128(at, none);
      }
      transpose16(v);
      for (int r = 0; r < 16 && y + r <= hi; ++r) {
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(v[r], none)) == 0xFFFF) continue;
        const auto row = static_cast<std::size_t>(y + r);
        auto* at =
            reinterpret_cast<__m128i*>(&coverage_[row * across + static_cast<std::size_t>(group)]);
        _mm_storeu_si128(at, _mm_max_epu8(_mm_loadu_si128(at), v[r]));
        dirty_[row * words_ + blk / 64] |= bit;
      }
    }
    y_lo_ = std::min(y_lo_, lo), y_hi_ = std::max(y_hi_, hi);
  }
  for (; x <= columns_hi_; ++x) {
    auto& rows = column_rows_[static_cast<std::size_t>(x)];
    if (rows.hi < rows.lo) continue;
    uint8_t* cells = &columns_[static_cast<std::size_t>(x) * column_apart_];
    const auto blk = static_cast<std::size_t>(x) / block;
    const uint64_t bit = uint64_t{1} << (blk % 64);
    uint8_t* cell =
        &coverage_[static_cast<std::size_t>(rows.lo) * across + static_cast<std::size_t>(x)];
    uint64_t* mark = &dirty_[static_cast<std::size_t>(rows.lo) * words_ + blk / 64];
    // Sixteen rows at a time (the column has room past its last), each cleared after.
    for (int y = rows.lo; y <= rows.hi; y += 16) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + y));
      uint8_t got[16];
      _mm_storeu_si128(reinterpret_cast<__m128i*>(got), v);
      auto held = static_cast<unsigned>(~_mm_movemask_epi8(_mm_cmpeq_epi8(v, none)) & 0xFFFF);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + y), none);
      for (; held; held &= held - 1) {
        const auto k = static_cast<std::size_t>(std::countr_zero(held));
        uint8_t& c = cell[k * across];
        c = std::max(c, got[k]);
        mark[k * words_] |= bit;
      }
      cell += 16 * across, mark += 16 * words_;
    }
    y_lo_ = std::min(y_lo_, rows.lo), y_hi_ = std::max(y_hi_, rows.hi);
    rows = {};
  }
}

inline void rasterizer::cover(int x, int y, double amount) {
  if (x < clip_.left || x >= clip_.right || y < clip_.top || y >= clip_.bottom || !(amount > 0))
    return;
  auto v = static_cast<uint8_t>(std::min(amount, 1.0) * 255 + 0.5);
  uint8_t& cell = coverage_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                            static_cast<std::size_t>(x)];
  if (v <= cell) return;
  if (cell == 0) touch(y, x, x);
  cell = v;
}

void rasterizer::disc(fpoint p, double radius) {
  if (!(radius >= 0) || !std::isfinite(radius)) return;
  const int x0 = floor_in(p.x - radius - 1, clip_.left, clip_.right),
            x1 = ceil_in(p.x + radius + 1, clip_.left - 1, clip_.right - 1);
  const int y0 = floor_in(p.y - radius - 1, clip_.top, clip_.bottom),
            y1 = ceil_in(p.y + radius + 1, clip_.top - 1, clip_.bottom - 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      double ex = x + 0.5 - p.x, ey = y + 0.5 - p.y;
      cover(x, y, radius + 0.5 - std::sqrt(ex * ex + ey * ey));
    }
}

void rasterizer::blend(canvas& c, uint32_t color) {
  const uint32_t cr = (color >> 16) & 0xFF, cg = (color >> 8) & 0xFF, cb = color & 0xFF;
  auto mix = [&](uint32_t& pixel, uint32_t a) {
    uint32_t d = pixel;
    uint32_t r = ((d >> 16) & 0xFF) * (255 - a) + cr * a;
    uint32_t g = ((d >> 8) & 0xFF) * (255 - a) + cg * a;
    uint32_t b = (d & 0xFF) * (255 - a) + cb * a;
    pixel = ((r + 127) / 255) << 16 | ((g + 127) / 255) << 8 | (b + 127) / 255;
  };
  const __m128i none = _mm_setzero_si128();
  // mix() for four pixels in 16-bit lanes: n / 255 is (n + 1 + (n >> 8)) >> 8 for every n up
  // to 255 * 255 + 127. Pixels of no coverage are left as they are, top byte and all.
  const __m128i colour =
                    _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(color & 0xFFFFFF)), none),
                full = _mm_set1_epi16(255), rounding = _mm_set1_epi16(127),
                one16 = _mm_set1_epi16(1), low_bytes = _mm_set1_epi32(0xFFFFFF);
  auto mix4 = [&](uint32_t* pixel, const uint8_t* amounts) {
    uint32_t four = 0;
    std::memcpy(&four, amounts, 4);
    __m128i a = _mm_cvtsi32_si128(static_cast<int>(four));
    a = _mm_unpacklo_epi8(a, a);
    a = _mm_unpacklo_epi16(a, a);  // each amount in the four bytes of its pixel
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel));
    auto half = [&](__m128i d16, __m128i a16) {
      __m128i n = _mm_add_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(full, a16)),
                                _mm_mullo_epi16(colour, a16));
      n = _mm_add_epi16(n, rounding);
      return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(n, one16), _mm_srli_epi16(n, 8)), 8);
    };
    const __m128i mixed = _mm_and_si128(
        _mm_packus_epi16(half(_mm_unpacklo_epi8(d, none), _mm_unpacklo_epi8(a, none)),
                         half(_mm_unpackhi_epi8(d, none), _mm_unpackhi_epi8(a, none))),
        low_bytes);
    const __m128i bare = _mm_cmpeq_epi32(a, none);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(pixel),
                     _mm_or_si128(_mm_and_si128(bare, d), _mm_andnot_si128(bare, mixed)));
  };
  for (int y = y_lo_; y <= y_hi_; ++y) {
    auto row = static_cast<std::size_t>(y);
    uint8_t* cov = &coverage_[row * static_cast<std::size_t>(width_)];
    uint32_t* px = c.pixels + static_cast<std::ptrdiff_t>(y) * c.stride;
    for (std::size_t w = 0; w < words_; ++w) {
      uint64_t& bits = dirty_[row * words_ + w];
      for (; bits; bits &= bits - 1) {
        // A touched block: sixteen cells at a time, the covered ones blended and cleared.
        const int x0 =
            static_cast<int>((w * 64 + static_cast<std::size_t>(std::countr_zero(bits))) * block);
        const int end = std::min(width_, x0 + static_cast<int>(block));
        int x = x0;
        for (; x + 16 <= end; x += 16) {
          const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cov + x));
          auto covered =
              static_cast<unsigned>(~_mm_movemask_epi8(_mm_cmpeq_epi8(v, none)) & 0xFFFF);
          if (!covered) continue;
          for (int k = 0; k < 16; k += 4)
            if ((covered >> k) & 0xF) mix4(px + x + k, cov + x + k);
          _mm_storeu_si128(reinterpret_cast<__m128i*>(cov + x), none);
        }
        for (; x < end; ++x)
          if (cov[x]) mix(px[x], cov[x]), cov[x] = 0;
      }
    }
  }
}

void rasterizer::stroke(canvas& c, const clip_box& clip, const fpoint* points,
                        const std::size_t* counts, std::size_t polylines, double width,
                        uint32_t color) {
  begin(c, clip);
  // A stroke of several points a pixel column, as a dense curve's thinned columns give: its
  // steep segments overlap column after column, and go to cells of their own.
  std::size_t total = 0;
  for (std::size_t k = 0; k < polylines; ++k) total += counts[k];
  dense_ = total >= 2 * static_cast<std::size_t>(clip_.right - clip_.left);
  const double half = width / 2;
  auto segments = [&] {
    const fpoint* p = points;
    for (std::size_t k = 0; k < polylines; ++k) {
      for (std::size_t i = 1; i < counts[k]; ++i) segment(p[i - 1], p[i], half);
      p += counts[k];
    }
  };
  if (dense_) {
    pass_ = stroke_pass::upright;
    segments();
    pass_ = stroke_pass::leaning;
  }
  segments();
  pass_ = stroke_pass::all;
  merge_columns();
  blend(c, color);
}

void rasterizer::dots(canvas& c, const clip_box& clip, const fpoint* points, std::size_t n,
                      double radius, uint32_t color) {
  begin(c, clip);
  for (std::size_t i = 0; i < n; ++i) disc(points[i], radius);
  blend(c, color);
}

void rasterizer::ring(canvas& c, const clip_box& clip, fpoint p, double radius, double width,
                      uint32_t color) {
  begin(c, clip);
  const double r = radius + width;
  if (!(radius >= 0) || !(width >= 0) || !std::isfinite(r)) {
    blend(c, color);
    return;
  }
  const int x0 = floor_in(p.x - r - 1, clip_.left, clip_.right),
            x1 = ceil_in(p.x + r + 1, clip_.left - 1, clip_.right - 1);
  const int y0 = floor_in(p.y - r - 1, clip_.top, clip_.bottom),
            y1 = ceil_in(p.y + r + 1, clip_.top - 1, clip_.bottom - 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      double ex = x + 0.5 - p.x, ey = y + 0.5 - p.y;
      cover(x, y, width / 2 + 0.5 - std::abs(std::sqrt(ex * ex + ey * ey) - radius));
    }
  blend(c, color);
}

}  // namespace aview::plot
