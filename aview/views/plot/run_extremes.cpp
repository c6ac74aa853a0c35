#include "aview/views/plot/run_extremes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace aview::plot {
namespace {

constexpr std::size_t block = std::size_t{1} << min_max_pyramid::first_level;

// The pieces that make up [a, b): single elements at the ends, and whole blocks climbing the
// levels, as min_max_pyramid::find takes them.
template <class Single, class Block>
void pieces(const min_max_pyramid& p, std::size_t a, std::size_t b, Single single, Block whole) {
  b = std::min(b, p.size());
  if (a >= b) return;
  std::size_t ja = (a + block - 1) / block, jb = b / block;
  if (ja >= jb) {
    for (std::size_t i = a; i < b; ++i) single(i);
    return;
  }
  for (std::size_t i = a; i < ja * block; ++i) single(i);
  for (std::size_t l = 0; ja < jb && l < p.levels(); ++l) {
    const std::vector<min_max_pyramid::extremes>& at = p.level(l);
    if (ja & 1) whole(at[ja++]);
    if (jb & 1) whole(at[--jb]);
    ja /= 2, jb /= 2;
  }
  for (std::size_t i = b / block * block; i < b; ++i) single(i);
}

// The least and greatest so far, their values at hand. Ties go to the earlier position, as
// in the pyramid.
struct running {
  double low_v = INFINITY, high_v = -INFINITY;
  uint32_t low = min_max_pyramid::none, high = min_max_pyramid::none;

  void take(uint32_t i_low, double v_low, uint32_t i_high, double v_high) {
    const bool lower = v_low < low_v || (v_low == low_v && i_low < low);
    const bool higher = v_high > high_v || (v_high == high_v && i_high < high);
    if (lower) low_v = v_low, low = i_low;
    if (higher) high_v = v_high, high = i_high;
  }
};

// A hint to fetch a cache line. GCC drops __builtin_prefetch from these loops, which do
// nothing else; as an instruction of its own it stays (SSE, on every target).
void prefetch(const void* at) {
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(at)));
}

}  // namespace

min_max_pyramid::extremes find_in_valid_run(const min_max_pyramid& p, std::size_t a,
                                            std::size_t b) {
  running r;
  pieces(
      p, a, b,
      [&](std::size_t i) {
        const double v = p.value(i);
        r.take(static_cast<uint32_t>(i), v, static_cast<uint32_t>(i), v);
      },
      [&](const min_max_pyramid::extremes& e) {
        // A block of a valid run has valid elements; this only keeps a misuse in bounds.
        if (e.low != min_max_pyramid::none) r.take(e.low, p.value(e.low), e.high, p.value(e.high));
      });
  return {r.low, r.high};
}

void find_in_valid_runs(const min_max_pyramid& p, const double* values, std::size_t stride,
                        run_query* queries, std::size_t count) {
  // In groups, three apart: the block entries of a group are fetched, then the values they
  // point at, then read, by which time they have mostly arrived.
  constexpr std::size_t group = 8;
  auto entries = [&](std::size_t g) {
    for (std::size_t q = g * group; q < std::min(count, (g + 1) * group); ++q)
      pieces(
          p, queries[q].a, queries[q].b, [&](std::size_t i) { prefetch(values + i * stride); },
          [&](const min_max_pyramid::extremes& e) { prefetch(&e); });
  };
  auto pointed_at = [&](std::size_t g) {
    for (std::size_t q = g * group; q < std::min(count, (g + 1) * group); ++q)
      pieces(
          p, queries[q].a, queries[q].b, [](std::size_t) {},
          [&](const min_max_pyramid::extremes& e) {
            if (e.low == min_max_pyramid::none) return;
            prefetch(values + e.low * stride), prefetch(values + e.high * stride);
          });
  };
  if (values == nullptr) {
    for (std::size_t q = 0; q < count; ++q)
      queries[q].found = find_in_valid_run(p, queries[q].a, queries[q].b);
    return;
  }
  const std::size_t groups = (count + group - 1) / group;
  for (std::size_t g = 0; g < groups + 2; ++g) {
    if (g < groups) entries(g);
    if (g >= 1 && g - 1 < groups) pointed_at(g - 1);
    if (g >= 2)
      for (std::size_t q = (g - 2) * group; q < std::min(count, (g - 1) * group); ++q)
        queries[q].found = find_in_valid_run(p, queries[q].a, queries[q].b);
  }
}

}  // namespace aview::plot
