// The errors of a series against a formula worked out a block of points at a time, so that
// the work can run on another thread than the viewer's, stop between two pieces of a few
// milliseconds and go on from there, and take from errors made before whatever the columns
// written since did not change. Every path (in pieces, at once, a block again after a write)
// runs the same code on the same blocks, so the errors are the same to the bit. Portable.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "aview/core/formula.h"
#include "aview/views/plot/error_series.h"

namespace aview::plot {

struct point_range {
  std::size_t begin = 0, end = 0;
};

// The columns, and so the points, that the elements written of `data` touch, ascending and
// merged.
std::vector<point_range> columns_written(const array_snapshot& data);

// About what working out the errors of `points` points of `curves` curves with `f` costs,
// in units of a few nanoseconds: the work done at once on the viewer's thread stays below a
// budget of these.
std::size_t error_cost(std::size_t points, std::size_t curves, const formula& f);
// Work up to this is done at once on the viewer's thread (about a millisecond or two).
inline constexpr std::size_t error_cost_at_once = std::size_t{1} << 20;

// Whether errors made before can follow writes into `s`: the same points, rows and kind of x.
bool same_shape(const plot_series& errors, const plot_series& s);

// The points [from, from + count) of errors worked out again from `s` and `f`: x (when held,
// `x` not null), each curve's error, and its size when `sizes` has pointers; `summary` gets
// the block's largest errors, a curve each. Stops (false) when `stop` is set, checked every
// few hundred points.
struct error_arrays {
  double* x = nullptr;
  std::vector<double*> errors, sizes;
  std::size_t origin = 0;  // the point that index 0 of the arrays stands for
};
bool work_block(const plot_series& s, const formula& f, std::size_t from, std::size_t count,
                const error_arrays& out, largest_error* summary, const std::atomic<bool>* stop);

class error_work {
 public:
  // The errors of `s` (whose values must stay as they are while run() runs) against `f`,
  // with their sizes for a log axis when `sizes`; from the blocks of `base`, an entry of the
  // same shape and formula, where no write is marked (written()). Allocates nothing yet.
  error_work(const error_key& key, const plot_series& s, const formula& f,
             std::shared_ptr<const error_cache::entry> base, bool sizes);

  // The points `written` of the series changed (read again as `s`, of the same shape, for
  // `now`): their blocks are worked out again, those already done as well.
  void written(const error_key& now, const plot_series& s, const std::vector<point_range>& points);
  // Works until every block is done (true), or until `stop` is seen set or `blocks` more
  // were done (false, to go on later).
  bool run(const std::atomic<bool>& stop, std::size_t blocks = SIZE_MAX);
  // The errors made; once run() returned true. With `index`, every index the window asks
  // for is built as well (series_index.h), stopping (null) when `stop` is set.
  std::shared_ptr<error_cache::entry> take(bool index, const std::atomic<bool>& stop);

  // The share of the blocks done, 0 to 1; from any thread.
  double done_share() const;
  std::size_t cost_left() const;
  const error_key& key() const { return key_; }
  const std::string& formula_text() const { return f_.text(); }
  bool sizes() const { return sizes_; }

 private:
  enum class block_state : uint8_t { work, copy, done };
  void allocate();
  void reach(std::size_t block);
  bool do_block(std::size_t b, const std::atomic<bool>& stop);

  error_key key_;
  plot_series s_;
  formula f_;
  std::shared_ptr<const error_cache::entry> base_;
  bool sizes_ = false;
  std::size_t points_ = 0, blocks_ = 0;
  std::vector<block_state> state_;
  std::size_t next_ = 0;  // where the sweep goes on
  std::atomic<std::size_t> done_{0};
  bool allocated_ = false;
  std::vector<double> x_;  // held unless x is counted
  std::vector<std::vector<double>> errors_, sizes_of_;
  std::vector<std::vector<largest_error>> block_largest_;  // per curve, per block
};

}  // namespace aview::plot
