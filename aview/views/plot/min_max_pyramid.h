// The extremes of any stretch of an array without visiting its elements: per level, for each
// block of 2^k elements (k = 3, 4, ...), the positions of the least and the greatest valid
// element. Built once in O(n) time (n / 4 positions of 32 bits, twice); a range query then
// looks at O(log n) blocks and at most 14 single elements at its ends. Ties go to the
// earliest position, so a query answers what a scan from left to right with strict
// comparisons would. A few values changed in place cost an update of their blocks, not a
// new build.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "aview/views/plot/value_census.h"

namespace aview::plot {

enum class validity {
  finite,    // every finite value counts (linear and symmetric-log axes)
  positive,  // finite and above zero (a log axis has no place for the rest)
};

class min_max_pyramid {
 public:
  static constexpr uint32_t none = UINT32_MAX;
  static constexpr int first_level = 3;    // the finest blocks hold 8 elements
  static constexpr int census_level = 12;  // the census is kept per 2^12 elements

  struct extremes {
    uint32_t low = none, high = none;  // positions of the least and the greatest
  };

  // Indexes values[0], values[stride], ... (n of them); they must stay where they are, and
  // change only as update() is told, while it is used. At most 2^32 - 1 values.
  void build(const double* values, std::size_t n, validity which, std::size_t stride = 1);
  // The same, and whether the n values at `other` (with the same stride: another row of
  // the same columns) are all finite and never below the one before, seen in the same pass
  // over memory they share.
  bool build_and_see_rising(const double* values, std::size_t n, validity which, std::size_t stride,
                            const double* other);
  // Elements [a, b) changed in place: their blocks, the census and the gaps follow them.
  // Afterwards everything is what a build on the values now would give.
  void update(std::size_t a, std::size_t b);

  std::size_t size() const { return n_; }
  const value_census& census() const { return census_; }
  bool valid(std::size_t i) const;
  double value(std::size_t i) const { return values_[i * stride_]; }
  // The extremes of the valid elements in [a, b); none where there is none.
  extremes find(std::size_t a, std::size_t b) const;
  // The first position >= i whose element is not valid, or size().
  std::size_t next_invalid(std::size_t i) const;

  // The blocks, for searches that descend them: level 0 has blocks of 2^first_level.
  std::size_t levels() const { return levels_.size(); }
  const std::vector<extremes>& level(std::size_t l) const { return levels_[l]; }

 private:
  void take(extremes& e, uint32_t i) const;
  void take(extremes& e, const extremes& other) const;
  void start(const double* values, std::size_t n, validity which, std::size_t stride);
  template <class At>
  bool build_with(const At& at, const double* other);
  // The census of the values alone, block by block of 2^census_level, and their sum.
  void count_census(std::size_t chunk);
  void sum_census();

  const double* values_ = nullptr;
  std::size_t n_ = 0;
  std::size_t stride_ = 1;
  validity which_ = validity::finite;
  std::vector<std::vector<extremes>> levels_;
  std::vector<uint32_t> invalid_;     // ascending
  std::vector<value_census> chunks_;  // per 2^census_level elements
  value_census census_;
};

}  // namespace aview::plot
