// What a large series keeps beside its values so that a frame or a search costs about the
// pixels, not the points: whether x rises, and extremes per block (min_max_pyramid.h) of
// each curve's y, and of x where it does not rise. Built on first use, per curve and per
// kind of y axis, from the series's own vectors.
#pragma once

#include <cstddef>
#include <vector>

#include "aview/views/plot/min_max_pyramid.h"
#include "aview/views/plot/plot_types.h"
#include "aview/views/plot/series.h"

namespace aview::plot {

struct series_index {
  bool x_rising = false;  // every x finite and none below the one before
  min_max_pyramid x;      // over the finite x, when x does not rise

  // The pyramid over the curve's y for the axis: what counts as a point differs on a log
  // axis. O(points) the first time.
  const min_max_pyramid& y(std::size_t curve, y_scale scale) const;

  // What it was built from, to tell a series that changed shape since.
  const double* x_data = nullptr;
  std::size_t x_stride = 1;
  std::size_t points = 0;
  std::vector<const double*> y_data;
  std::vector<std::size_t> y_stride;

  struct per_curve {
    min_max_pyramid finite, positive;
    bool finite_built = false, positive_built = false;
  };
  mutable std::vector<per_curve> curves;
};

// The series's index, built on first use, and again if the series's vectors moved or
// changed size.
const series_index& index_of(const plot_series& s);

// Points [a, b) of the series's x, or of one curve's y, changed in place: the index, if one
// is built, follows them, or is dropped where x's order may have changed.
void x_written(const plot_series& s, std::size_t a, std::size_t b);
void y_written(const plot_series& s, std::size_t curve, std::size_t a, std::size_t b);

}  // namespace aview::plot
