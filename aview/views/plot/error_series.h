// The error view: every curve drawn as y - f(x) at its own points against a formula f, or
// as |y - f(x)| on a log axis (where exact zeros have no place and are counted like any
// value <= 0), and the largest |y - f(x)| of each curve with where it is. The errors of a
// series are computed once per snapshot and formula and then drawn, fitted, thinned and
// searched like any series (series_index.h); values written in place are followed at the
// points written. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "aview/core/formula.h"
#include "aview/views/plot/plot_types.h"
#include "aview/views/plot/series.h"

namespace aview::plot {

// The largest |y - f(x)| of a curve over its points with a finite error, and the first
// point where it is.
struct largest_error {
  bool found = false;
  std::size_t point = 0;
  double x = 0;
  double value = 0;
};

// y - f(x) for every curve of `s`, each curve's row kept, labelled "error to f(x) = ..."; NaN where
// either is not finite or the difference overflows. The series holds its own x, so it outlives `s`.
// `largest` gets one entry per curve.
plot_series error_series(const plot_series& s, const formula& f,
                         std::vector<largest_error>& largest);
// Points worked out together: x and f(x) of a block stay in the first cache level.
inline constexpr std::size_t error_block = 4096;
// The errors error_series gives at points [from, from + count), count <= error_block, for
// every curve: out[k * count + i] is curve k's at point from + i.
void errors_at(const plot_series& s, const formula& f, std::size_t from, std::size_t count,
               double* out);
// |e| of each error; x read in place from `errors`, which must outlive it.
plot_series magnitude_series(const plot_series& errors);

// What the errors were computed from: whose values (0: the table on show, else an earlier
// run's id), which snapshot at which revision, and how many points.
struct error_key {
  uint64_t source = 0;
  const void* data = nullptr;
  uint64_t revision = 0;
  std::size_t points = 0;
  bool operator==(const error_key&) const = default;
};

// The error series of several sources, each computed on its first ask for a key and
// formula and kept while asked for; a new key or formula of a source replaces what the
// source had, unless it was told of the points written since (follow_written). References
// stay valid until the next ask of another source or formula.
class error_cache {
 public:
  struct entry {
    error_key key;
    std::string formula;
    plot_series errors;
    plot_series magnitudes;  // made on the first ask for a log axis
    bool magnitudes_made = false;
    std::vector<largest_error> largest;  // per curve
    // Per curve, the largest of each block of points: a write looks again at its block and
    // these, not at every point.
    std::vector<std::vector<largest_error>> block_largest;
  };

  const entry& of(const error_key& key, const plot_series& s, const formula& f);
  // The series the error view draws on this axis: the errors, or their sizes on a log axis.
  const plot_series& shown(const error_key& key, const plot_series& s, const formula& f,
                           y_scale scale);
  // The snapshot `data`, which `s` reads in place a point a column, was written in place
  // (its `written` since `written_since`): the source's errors, if made with `f` from the
  // same snapshot and points at `written_since` or later and of the shape of `s`, are worked
  // out again at the columns written, their indexes and largest errors following, and now
  // stand for `now`. False where they cannot be (none such, or much written): the next ask
  // then computes them in full.
  bool follow_written(const error_key& now, const plot_series& s, const formula& f,
                      const array_snapshot& data);
  // How many times errors were computed in full, for tests of the cache.
  std::size_t computed() const { return computed_; }
  void clear() { entries_.clear(); }

  static constexpr std::size_t max_entries = 12;  // the table on show and the runs kept

 private:
  entry& find_or_make(const error_key& key, const plot_series& s, const formula& f);

  std::list<entry> entries_;  // most recently asked first
  std::size_t computed_ = 0;
};

// "max 1.91563 at x = \u22124.6997": 6 significant digits, negatives with the minus sign
// the axes use. Empty when no point had a finite error.
std::wstring largest_error_text(const largest_error& e);
// The error view's status prefix: "max |error| 1.91563 at x = \u22124.6997".
std::wstring largest_error_status(const largest_error& e);
// A number as the plot writes it in text: with_minus_signs(format_value(v, digits)).
std::wstring plot_number(double v, int digits = 6);

}  // namespace aview::plot
