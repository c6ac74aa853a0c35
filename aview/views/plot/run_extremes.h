// The extremes of stretches of values that are all valid, from a pyramid's blocks, for the
// dense pixel columns of a frame: the same answers as min_max_pyramid::find. A query of a
// large array touches a block entry per level and the two values it points at, each a
// likely cache miss; alone, the misses come one after another. Many queries at once fetch
// ahead what the next ones read, so their misses overlap.
#pragma once

#include <cstddef>

#include "aview/views/plot/min_max_pyramid.h"

namespace aview::plot {

// p.find(a, b), where every element of [a, b) is valid for p.
min_max_pyramid::extremes find_in_valid_run(const min_max_pyramid& p, std::size_t a, std::size_t b);

struct run_query {
  std::size_t a = 0, b = 0;  // [a, b), every element valid
  min_max_pyramid::extremes found;
};
// find_in_valid_run for each query; `values` are the pyramid's, one every `stride` (only
// fetched ahead from).
void find_in_valid_runs(const min_max_pyramid& p, const double* values, std::size_t stride,
                        run_query* queries, std::size_t count);

}  // namespace aview::plot
