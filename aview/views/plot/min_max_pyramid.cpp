#include "aview/views/plot/min_max_pyramid.h"

#include <algorithm>
#include <cmath>

namespace aview::plot {

bool min_max_pyramid::valid(std::size_t i) const {
  const double v = value(i);
  return which_ == validity::finite ? std::isfinite(v) : std::isfinite(v) && v > 0;
}

// i wins over the kept one when its value is smaller (larger), or equal and earlier.
void min_max_pyramid::take(extremes& e, uint32_t i) const {
  if (i == none) return;
  const double v = value(i);
  if (e.low == none || v < value(e.low) || (v == value(e.low) && i < e.low)) e.low = i;
  if (e.high == none || v > value(e.high) || (v == value(e.high) && i < e.high)) e.high = i;
}

void min_max_pyramid::take(extremes& e, const extremes& other) const {
  if (other.low == none) return;
  if (e.low == none) {
    e = other;
    return;
  }
  const double lo = value(other.low), hi = value(other.high);
  if (lo < value(e.low) || (lo == value(e.low) && other.low < e.low)) e.low = other.low;
  if (hi > value(e.high) || (hi == value(e.high) && other.high < e.high)) e.high = other.high;
}

namespace {

struct unit_stride {
  const double* values;
  double operator()(std::size_t i) const { return values[i]; }
};

struct any_stride {
  const double* values;
  std::size_t stride;
  double operator()(std::size_t i) const { return values[i * stride]; }
};

}  // namespace

void min_max_pyramid::start(const double* values, std::size_t n, validity which,
                            std::size_t stride) {
  values_ = values;
  n_ = n;
  stride_ = stride;
  which_ = which;
  levels_.clear();
  invalid_.clear();
  chunks_.clear();
  census_ = {};
}

void min_max_pyramid::build(const double* values, std::size_t n, validity which,
                            std::size_t stride) {
  start(values, n, which, stride);
  if (n == 0) return;
  if (stride == 1)
    build_with(unit_stride{values}, nullptr);
  else
    build_with(any_stride{values, stride}, nullptr);
}

bool min_max_pyramid::build_and_see_rising(const double* values, std::size_t n, validity which,
                                           std::size_t stride, const double* other) {
  start(values, n, which, stride);
  if (n == 0) return true;
  return build_with(any_stride{values, stride}, other);
}

template <class At>
bool min_max_pyramid::build_with(const At& at, const double* other) {
  const std::size_t n = n_;
  // `other` rising so far; its last value, -inf before the first.
  bool rising = true;
  double last_other = -INFINITY;
  constexpr std::size_t block = std::size_t{1} << first_level;
  constexpr std::size_t chunk_blocks = std::size_t{1} << (census_level - first_level);
  // Every level sized first: a pair of blocks goes up as soon as its second one is done,
  // while the values its extremes point at are still in the cache.
  for (std::size_t size = (n + block - 1) / block;; size = (size + 1) / 2) {
    levels_.emplace_back(size);
    if (size == 1) break;
  }
  chunks_.resize((levels_[0].size() + chunk_blocks - 1) / chunk_blocks);
  std::vector<std::size_t> done(levels_.size(), 0);  // per level, the blocks gone up so far
  std::vector<extremes>& finest = levels_[0];
  auto climb = [&](std::size_t j) {
    for (std::size_t l = 0; (j & 1) != 0 && l + 1 < levels_.size(); ++l) {
      extremes& up = levels_[l + 1][j / 2];
      up = levels_[l][j - 1];
      take(up, levels_[l][j]);
      done[l + 1] = j / 2 + 1;
      j /= 2;
    }
  };
  const bool positive = which_ == validity::positive;
  // Running census of whole valid blocks, in registers: +inf stands for no nonzero yet.
  double max_abs = 0, min_nonzero = INFINITY;
  std::size_t not_positive = 0, whole = 0;
  bool any_positive = false, any_negative = false;
  value_census seen;  // of the other blocks
  // The census so far goes to its chunk, which starts again.
  auto end_chunk = [&](std::size_t c) {
    seen.valid += whole * block;
    seen.not_positive += not_positive;
    seen.any_positive = seen.any_positive || any_positive;
    seen.any_negative = seen.any_negative || any_negative;
    seen.max_abs = std::max(seen.max_abs, max_abs);
    if (min_nonzero < INFINITY && (seen.min_abs_nonzero == 0 || min_nonzero < seen.min_abs_nonzero))
      seen.min_abs_nonzero = min_nonzero;
    chunks_[c] = seen;
    seen = {};
    max_abs = 0, min_nonzero = INFINITY, not_positive = 0, whole = 0;
    any_positive = any_negative = false;
  };
  for (std::size_t j = 0; j < finest.size(); ++j) {
    if (j > 0 && j % chunk_blocks == 0) end_chunk(j / chunk_blocks - 1);
    extremes e;
    const std::size_t begin = j * block, end = std::min(n, begin + block);
    auto v = [&](std::size_t i) { return at(begin + i); };
    if (other != nullptr) {
      // No early exit: the tests of a block go together.
      bool ok = true;
      for (std::size_t i = begin; i < end; ++i) {
        const double x = other[i * stride_];
        ok &= std::isfinite(x) & !(x < last_other);
        last_other = x;
      }
      rising = rising && ok;
    }
    bool all_valid = end - begin == block;
    if (all_valid) {
      bool ok = true;  // no early exit: the eight tests go together
      for (std::size_t i = 0; i < block; ++i) {
        const double x = v(i);
        ok &= std::isfinite(x) & (!positive | (x > 0));
      }
      all_valid = ok;
    }
    if (all_valid) {
      // The common block: the least and greatest value in pairs, then the first place of
      // each, which is what strict comparisons in order keep.
      const double lo = std::min(std::min(std::min(v(0), v(1)), std::min(v(2), v(3))),
                                 std::min(std::min(v(4), v(5)), std::min(v(6), v(7))));
      const double hi = std::max(std::max(std::max(v(0), v(1)), std::max(v(2), v(3))),
                                 std::max(std::max(v(4), v(5)), std::max(v(6), v(7))));
      std::size_t low = 0, high = 0;
      while (!(v(low) == lo)) ++low;
      while (!(v(high) == hi)) ++high;
      e.low = static_cast<uint32_t>(begin + low), e.high = static_cast<uint32_t>(begin + high);
      // The census from the extremes where the block keeps to one side of zero.
      max_abs = std::max(max_abs, std::max(std::abs(lo), std::abs(hi)));
      if (lo > 0) {
        min_nonzero = std::min(min_nonzero, lo);
      } else if (hi < 0) {
        min_nonzero = std::min(min_nonzero, -hi);
        not_positive += block;
      } else {
        for (std::size_t i = 0; i < block; ++i) {
          const double a = std::abs(v(i));
          if (a > 0 && a < min_nonzero) min_nonzero = a;
          not_positive += v(i) > 0 ? 0 : 1;
        }
      }
      any_positive = any_positive || hi > 0;
      any_negative = any_negative || lo < 0;
      ++whole;
      finest[j] = e;
      climb(j);
      continue;
    }
    double lo = 0, hi = 0;
    for (std::size_t i = begin; i < end; ++i) {
      const double x = at(i);
      if (!std::isfinite(x) || (positive && !(x > 0))) {
        invalid_.push_back(static_cast<uint32_t>(i));
        continue;
      }
      count_value(seen, x);
      // In order, so strict comparisons keep the earliest of equal values.
      if (e.low == none) {
        e.low = e.high = static_cast<uint32_t>(i), lo = hi = x;
        continue;
      }
      if (x < lo) e.low = static_cast<uint32_t>(i), lo = x;
      if (x > hi) e.high = static_cast<uint32_t>(i), hi = x;
    }
    finest[j] = e;
    climb(j);
  }
  end_chunk(chunks_.size() - 1);
  sum_census();
  // The ends that had no second block: bottom up, from the first block not yet gone up.
  for (std::size_t l = 0; l + 1 < levels_.size(); ++l) {
    const std::vector<extremes>& below = levels_[l];
    std::vector<extremes>& up = levels_[l + 1];
    for (std::size_t j = done[l + 1]; j < up.size(); ++j) {
      up[j] = below[2 * j];
      if (2 * j + 1 < below.size()) take(up[j], below[2 * j + 1]);
    }
  }
  return rising;
}

void min_max_pyramid::count_census(std::size_t chunk) {
  value_census seen;
  const std::size_t begin = chunk << census_level;
  const std::size_t end = std::min(n_, begin + (std::size_t{1} << census_level));
  for (std::size_t i = begin; i < end; ++i) {
    if (!valid(i)) continue;
    count_value(seen, value(i));
  }
  chunks_[chunk] = seen;
}

void min_max_pyramid::sum_census() {
  census_ = {};
  for (const value_census& c : chunks_) add_census(census_, c);
}

void min_max_pyramid::update(std::size_t a, std::size_t b) {
  b = std::min(b, n_);
  if (a >= b) return;
  constexpr std::size_t block = std::size_t{1} << first_level;
  // Whole finest blocks around the change.
  std::size_t ja = a / block, jb = (b - 1) / block + 1;
  const std::size_t begin = ja * block, end = std::min(n_, jb * block);
  // The gaps there, taken anew.
  std::vector<uint32_t> gaps;
  for (std::size_t i = begin; i < end; ++i)
    if (!valid(i)) gaps.push_back(static_cast<uint32_t>(i));
  const auto from = std::lower_bound(invalid_.begin(), invalid_.end(), begin);
  const auto to = std::lower_bound(from, invalid_.end(), end);
  const std::ptrdiff_t at = from - invalid_.begin();
  invalid_.erase(from, to);
  invalid_.insert(invalid_.begin() + at, gaps.begin(), gaps.end());
  // The blocks, each scanned in order with strict comparisons, as a build finds them.
  for (std::size_t j = ja; j < jb; ++j) {
    extremes e;
    for (std::size_t i = j * block; i < std::min(n_, (j + 1) * block); ++i)
      if (valid(i)) take(e, static_cast<uint32_t>(i));
    levels_[0][j] = e;
  }
  // Their parents, level by level, from the same pairs a build takes.
  for (std::size_t l = 0; l + 1 < levels_.size(); ++l) {
    const std::vector<extremes>& below = levels_[l];
    std::vector<extremes>& up = levels_[l + 1];
    ja /= 2, jb = (jb - 1) / 2 + 1;
    for (std::size_t j = ja; j < jb; ++j) {
      up[j] = below[2 * j];
      if (2 * j + 1 < below.size()) take(up[j], below[2 * j + 1]);
    }
  }
  for (std::size_t c = begin >> census_level; c <= (end - 1) >> census_level; ++c) count_census(c);
  sum_census();
}

min_max_pyramid::extremes min_max_pyramid::find(std::size_t a, std::size_t b) const {
  extremes e;
  b = std::min(b, n_);
  if (a >= b) return e;
  constexpr std::size_t block = std::size_t{1} << first_level;
  std::size_t ja = (a + block - 1) / block, jb = b / block;
  if (ja >= jb) {
    for (std::size_t i = a; i < b; ++i)
      if (valid(i)) take(e, static_cast<uint32_t>(i));
    return e;
  }
  for (std::size_t i = a; i < ja * block; ++i)
    if (valid(i)) take(e, static_cast<uint32_t>(i));
  // Whole blocks, climbing: an odd end is taken at this level, the rest goes up as pairs.
  for (std::size_t l = 0; ja < jb && l < levels_.size(); ++l) {
    const std::vector<extremes>& at = levels_[l];
    if (ja & 1) take(e, at[ja++]);
    if (jb & 1) take(e, at[--jb]);
    ja /= 2, jb /= 2;
  }
  for (std::size_t i = b / block * block; i < b; ++i)
    if (valid(i)) take(e, static_cast<uint32_t>(i));
  return e;
}

std::size_t min_max_pyramid::next_invalid(std::size_t i) const {
  const auto found = std::lower_bound(invalid_.begin(), invalid_.end(), i);
  return found == invalid_.end() ? n_ : *found;
}

}  // namespace aview::plot
