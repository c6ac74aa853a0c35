#include "aview/views/plot/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace aview::plot {
namespace {

// floor / ceil of v as an int, clamped in floating point to [lo, hi] first: a shape far off
// the canvas (or NaN) must not reach an int conversion out of range.
int floor_in(double v, int lo, int hi) {
  if (!(v > lo)) return lo;
  if (!(v < hi)) return hi;
  return static_cast<int>(std::floor(v));
}
int ceil_in(double v, int lo, int hi) {
  if (!(v > lo)) return lo;
  if (!(v < hi)) return hi;
  return static_cast<int>(std::ceil(v));
}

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

void rasterizer::begin(const canvas& c, const clip_box& clip) {
  width_ = c.pixels ? std::max(0, c.width) : 0, height_ = c.pixels ? std::max(0, c.height) : 0;
  clip_ = {std::max(0, clip.left), std::max(0, clip.top), std::min(width_, clip.right),
           std::min(height_, clip.bottom)};
  // An inverted box is an empty one (and keeps right - 1 and bottom - 1 in range).
  clip_.right = std::max(clip_.right, clip_.left), clip_.bottom = std::max(clip_.bottom, clip_.top);
  const auto need = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
  if (coverage_.size() < need) coverage_.assign(need, 0);
  if (row_lo_.size() < static_cast<std::size_t>(height_)) {
    row_lo_.assign(static_cast<std::size_t>(height_), 0);
    row_hi_.assign(static_cast<std::size_t>(height_), -1);
  }
  y_lo_ = height_, y_hi_ = -1;
}

inline void rasterizer::cover(int x, int y, double amount) {
  if (x < clip_.left || x >= clip_.right || y < clip_.top || y >= clip_.bottom || !(amount > 0))
    return;
  auto v = static_cast<uint8_t>(std::min(amount, 1.0) * 255 + 0.5);
  uint8_t& cell = coverage_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                            static_cast<std::size_t>(x)];
  if (v <= cell) return;
  if (cell == 0) {
    auto row = static_cast<std::size_t>(y);
    if (row_hi_[row] < row_lo_[row]) {
      row_lo_[row] = row_hi_[row] = x;
    } else {
      row_lo_[row] = std::min(row_lo_[row], x);
      row_hi_[row] = std::max(row_hi_[row], x);
    }
    y_lo_ = std::min(y_lo_, y), y_hi_ = std::max(y_hi_, y);
  }
  cell = v;
}

// A capsule of half-width `half` around a..b. Walks the segment along its longer axis; in
// each column (or row) only the pixels near the line are measured.
void rasterizer::segment(fpoint a, fpoint b, double half) {
  if (!std::isfinite(a.x) || !std::isfinite(a.y) || !std::isfinite(b.x) || !std::isfinite(b.y) ||
      !(half >= 0) || !std::isfinite(half))
    return;
  const double reach = half + 1;
  // Ends outside the clip box by more than the stroke's reach are moved onto its border.
  const double margin = reach + 2;
  if (!clip_segment(a, b, clip_.left - margin, clip_.top - margin, clip_.right + margin,
                    clip_.bottom + margin))
    return;
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  const double inv_len2 = len2 > 0 ? 1 / len2 : 0;
  // Coverage falls from 1 at half - 0.5 from the line to 0 at half + 0.5; the square root is
  // taken only in between.
  const double outer = half + 0.5, inner = std::max(0.0, half - 0.5);
  const double outer2 = outer * outer, inner2 = inner * inner;
  auto amount_at = [&](double cx, double cy) {
    double t = ((cx - a.x) * dx + (cy - a.y) * dy) * inv_len2;
    t = std::clamp(t, 0.0, 1.0);
    double ex = a.x + t * dx - cx, ey = a.y + t * dy - cy;
    const double d2 = ex * ex + ey * ey;
    if (d2 >= outer2) return 0.0;
    if (d2 <= inner2) return 1.0;
    return outer - std::sqrt(d2);
  };
  const bool steep = std::abs(dy) > std::abs(dx);
  // Major axis m, minor axis n.
  const double am = steep ? a.y : a.x, bm = steep ? b.y : b.x;
  const double an = steep ? a.x : a.y, bn = steep ? b.x : b.y;
  const double dm = bm - am, dn = bn - an;
  const int mlo = steep ? clip_.top : clip_.left, mhi = steep ? clip_.bottom : clip_.right;
  const int nlo = steep ? clip_.left : clip_.top, nhi = steep ? clip_.right : clip_.bottom;
  const int m0 = floor_in(std::min(am, bm) - reach, mlo, mhi);
  const int m1 = ceil_in(std::max(am, bm) + reach, mlo - 1, mhi - 1);
  auto minor_at = [&](double m) {
    double t = dm != 0 ? (m - am) / dm : 0;
    return an + std::clamp(t, 0.0, 1.0) * dn;
  };
  for (int m = m0; m <= m1; ++m) {
    double c0 = minor_at(m + 0.5 - reach), c1 = minor_at(m + 0.5 + reach);
    int n0 = floor_in(std::min(c0, c1) - reach, nlo, nhi);
    int n1 = ceil_in(std::max(c0, c1) + reach, nlo - 1, nhi - 1);
    for (int n = n0; n <= n1; ++n) {
      int x = steep ? n : m, y = steep ? m : n;
      cover(x, y, amount_at(x + 0.5, y + 0.5));
    }
  }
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
  for (int y = y_lo_; y <= y_hi_; ++y) {
    auto row = static_cast<std::size_t>(y);
    if (row_hi_[row] < row_lo_[row]) continue;
    uint8_t* cov = &coverage_[row * static_cast<std::size_t>(width_)];
    uint32_t* px = c.pixels + static_cast<std::ptrdiff_t>(y) * c.stride;
    const int hi = row_hi_[row];
    for (int x = row_lo_[row]; x <= hi; ++x) {
      // A wavy curve spans most of a row with few pixels covered: skip eight empty ones at
      // a time.
      uint64_t eight = 0;
      while (x + 8 <= hi + 1 && (std::memcpy(&eight, cov + x, 8), eight == 0)) x += 8;
      if (x > hi) break;
      uint32_t a = cov[x];
      if (a == 0) continue;
      cov[x] = 0;
      uint32_t d = px[x];
      uint32_t r = ((d >> 16) & 0xFF) * (255 - a) + cr * a;
      uint32_t g = ((d >> 8) & 0xFF) * (255 - a) + cg * a;
      uint32_t b = (d & 0xFF) * (255 - a) + cb * a;
      px[x] = ((r + 127) / 255) << 16 | ((g + 127) / 255) << 8 | (b + 127) / 255;
    }
    row_lo_[row] = 0, row_hi_[row] = -1;
  }
}

void rasterizer::stroke(canvas& c, const clip_box& clip, const fpoint* points,
                        const std::size_t* counts, std::size_t polylines, double width,
                        uint32_t color) {
  begin(c, clip);
  const double half = width / 2;
  for (std::size_t k = 0; k < polylines; ++k) {
    for (std::size_t i = 1; i < counts[k]; ++i) segment(points[i - 1], points[i], half);
    points += counts[k];
  }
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
