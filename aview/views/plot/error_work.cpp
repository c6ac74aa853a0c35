/*
 * Computes a series' errors against a formula block by block so that the work can stop and resume,
 * keeping each block's state as to be worked, to be copied from an earlier cache entry, or done.
 * run sweeps the blocks in order through do_block, which either copies a block of the base entry
 * or calls work_block. written marks the blocks touched by later writes to be worked again.
 * allocate and reach size the arrays lazily, and take moves the finished arrays into a new cache
 * entry, optionally building its indexes. error_cost and cost_left estimate the work still to do.
 */
#include "aview/views/plot/error_work.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "aview/views/plot/series_index.h"

namespace aview::plot {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// Points evaluated between two looks at the stop flag: about a millisecond at most even for
// the longest formula the box takes.
constexpr std::size_t piece = 128;

// Takes point p's error of size a into the block's summary, as a scan in point order would.
void take_point(largest_error& best, std::size_t p, double x, double y, double fx, double error) {
  // Points with a non-finite x are left out entirely; they are not even counted as undefined.
  if (!std::isfinite(x)) return;
  // A NaN y counts as the curve's value missing, and a NaN f(x) as the formula undefined there;
  // neither competes for the largest.
  if (std::isnan(y)) {
    ++best.y_undefined;
    return;
  }
  if (std::isnan(fx)) {
    ++best.f_undefined;
    return;
  }
  const double a = std::abs(error);
  // Same rule as a scan in point order: the first non-NaN error is taken, then only strictly
  // larger ones.
  if (a > best.value || (!best.found && a == a))
    best.found = true, best.point = p, best.x = x, best.value = a;
  // Only the first point where y - f(x) is infinite is kept; its stored error is NaN.
  if (!best.infinite && std::isinf(y - fx))
    best.infinite = true, best.infinite_point = p, best.infinite_x = x;
}

}  // namespace

// With rows 4, elements [0, 4) and [4, 9) give columns [0, 1) and [1, 3). Since 1 <= 1 these merge
// into [0, 3). Merging is only with the last range kept.
std::vector<point_range> columns_written(const array_snapshot& data) {
  std::vector<point_range> columns;
  if (data.rows <= 0) return columns;
  const auto rows = static_cast<std::size_t>(data.rows);
  for (const element_range& w : data.written) {
    if (w.begin >= w.end) continue;
    const point_range c{w.begin / rows, (w.end - 1) / rows + 1};
    if (!columns.empty() && c.begin <= columns.back().end)
      columns.back().end = std::max(columns.back().end, c.end);
    else
      columns.push_back(c);
  }
  return columns;
}

std::size_t error_cost(std::size_t points, std::size_t curves, const formula& f) {
  // Each point costs 6 plus 4 per curve, plus 1 per simple program step and 16 per any other step.
  // For example, 2 curves and steps x, mul_c and one other make 6 + 8 + 1 + 1 + 16 = 32 units a
  // point.
  std::size_t per_point = 6 + 4 * curves;
  for (const formula::step& s : f.program()) {
    switch (s.code) {
      case formula_op::x:
      case formula_op::constant:
      case formula_op::add:
      case formula_op::sub:
      case formula_op::mul:
      case formula_op::div:
      case formula_op::add_c:
      case formula_op::sub_c:
      case formula_op::mul_c:
      case formula_op::div_c:
      case formula_op::c_sub:
      case formula_op::c_div:
      case formula_op::square:
      case formula_op::negate:
      case formula_op::abs:
        per_point += 1;
        break;
      default:  // the library's functions and powers
        per_point += 16;
    }
  }
  // The product saturates at the largest size_t instead of wrapping.
  return points > std::numeric_limits<std::size_t>::max() / per_point
             ? std::numeric_limits<std::size_t>::max()
             : points * per_point;
}

bool same_shape(const plot_series& errors, const plot_series& s) {
  if (errors.points() != s.points() || errors.curves.size() != s.curves.size() ||
      errors.x.counted() != s.x.counted() || (s.x.counted() && errors.x.front() != s.x.front()))
    return false;
  for (std::size_t k = 0; k < s.curves.size(); ++k)
    if (errors.curves[k].row != s.curves[k].row) return false;
  return true;
}

bool work_block(const plot_series& s, const formula& f, std::size_t from, std::size_t count,
                const error_arrays& out, largest_error* summary, const std::atomic<bool>* stop) {
  // x of the block is gathered first so that it can be evaluated in pieces and copied out; count
  // must not exceed error_block.
  double xs[error_block], fx[error_block];
  for (std::size_t i = 0; i < count; ++i) xs[i] = s.x[from + i];
  for (std::size_t at = 0; at < count; at += piece) {
    // A stop is checked before each piece of 128 points. It returns before anything is written to
    // `out`, so the arrays keep what they held.
    if (stop != nullptr && stop->load(std::memory_order_relaxed)) return false;
    const std::size_t n = std::min(piece, count - at);
    f.evaluate({xs + at, n}, {fx + at, n});
  }
  // Positions in `out` are relative to its origin; with origin 0 they equal the point.
  const std::size_t into = from - out.origin;
  if (out.x != nullptr) std::copy(xs, xs + count, out.x + into);
  for (std::size_t k = 0; k < s.curves.size(); ++k) {
    // The curve's values where they lie (a row of the snapshot, one every `stride`).
    const series_values& y = s.curves[k].y;
    const std::size_t have = y.size() > from ? std::min(count, y.size() - from) : 0;
    const double* at = y.data();
    const std::size_t stride = y.stride();
    double* errors = out.errors[k] + into;
    double* sizes = out.sizes.empty() ? nullptr : out.sizes[k] + into;
    largest_error best;
    for (std::size_t i = 0; i < count; ++i) {
      const double v = i >= have ? nan : at != nullptr ? at[(from + i) * stride] : y[from + i];
      const double d = v - fx[i];
      // This is the same rule as the cache's full computation, so both give the same bits.
      const double e = std::isfinite(d) && std::isfinite(xs[i]) ? d : nan;
      errors[i] = e;
      if (sizes != nullptr) sizes[i] = std::abs(e);
      // The summary also gets the raw y and f(x), to tell why a point has no error.
      take_point(best, from + i, xs[i], v, fx[i], e);
    }
    summary[k] = best;
  }
  return true;
}

error_work::error_work(const error_key& key, const plot_series& s, const formula& f,
                       std::shared_ptr<const error_cache::entry> base, bool sizes)
    : key_(key), s_(s), f_(f), base_(std::move(base)), sizes_(sizes), points_(s.points()) {
  blocks_ = (points_ + error_block - 1) / error_block;
  // A base is used only if it has the same shape, the same formula text and one block-summary list
  // per curve; otherwise every block is worked from scratch.
  const bool usable = base_ != nullptr && same_shape(base_->errors, s_) &&
                      base_->formula == f_.text() &&
                      base_->block_largest.size() == s_.curves.size();
  if (!usable) base_.reset();
  state_.assign(blocks_, base_ ? block_state::copy : block_state::work);
}

void error_work::written(const error_key& now, const plot_series& s,
                         const std::vector<point_range>& points) {
  key_ = now;
  s_ = s;
  for (const point_range& r : points) {
    const std::size_t a = std::min(r.begin, points_), b = std::min(r.end, points_);
    if (a >= b) continue;
    // Every block overlapping the range is marked: [4000, 4200) marks blocks 0 and 1.
    for (std::size_t j = a / error_block; j * error_block < b; ++j) {
      // A block already done leaves the done count, so run() sweeps to it again.
      if (state_[j] == block_state::done) done_.fetch_sub(1, std::memory_order_relaxed);
      state_[j] = block_state::work;
    }
  }
}

// Only reserved: each block's memory is touched by its own work the first time, so that a
// stop is seen soon from the start.
void error_work::allocate() {
  allocated_ = true;
  const std::size_t curves = s_.curves.size();
  if (!s_.x.counted()) x_.reserve(points_);
  errors_.resize(curves);
  for (std::vector<double>& v : errors_) v.reserve(points_);
  if (sizes_) {
    sizes_of_.resize(curves);
    for (std::vector<double>& v : sizes_of_) v.reserve(points_);
  }
  // Summaries are sized in full at once, one per block per curve.
  block_largest_.assign(curves, std::vector<largest_error>(blocks_));
}

// The arrays reach to the end of block b, which is the next after those they hold or one of
// them: blocks are done in order, a block written after it was done again in place.
void error_work::reach(std::size_t b) {
  // The last block may be short: 10000 points at block 2 reach 10000, not 12288.
  const std::size_t end = std::min(points_, (b + 1) * error_block);
  // Resizing only grows, so a block worked again after a write keeps the data of the blocks after
  // it.
  if (!s_.x.counted() && x_.size() < end) x_.resize(end);
  for (std::vector<double>& v : errors_)
    if (v.size() < end) v.resize(end);
  for (std::vector<double>& v : sizes_of_)
    if (v.size() < end) v.resize(end);
}

bool error_work::do_block(std::size_t b, const std::atomic<bool>& stop) {
  const std::size_t from = b * error_block, count = std::min(error_block, points_ - from);
  const std::size_t curves = s_.curves.size();
  reach(b);
  // A copied block takes the base's x, errors and block summary unchanged, and its sizes from
  // their absolute values.
  if (state_[b] == block_state::copy) {
    const error_cache::entry& e = *base_;
    if (!s_.x.counted()) std::copy_n(e.errors.x.data() + from, count, x_.data() + from);
    for (std::size_t k = 0; k < curves; ++k) {
      const double* errors = e.errors.curves[k].y.data() + from;
      std::copy_n(errors, count, errors_[k].data() + from);
      if (sizes_) {
        double* sizes = sizes_of_[k].data() + from;
        for (std::size_t i = 0; i < count; ++i) sizes[i] = std::abs(errors[i]);
      }
      block_largest_[k][b] = e.block_largest[k][b];
    }
    return true;
  }
  error_arrays out;
  out.x = s_.x.counted() ? nullptr : x_.data();
  for (std::size_t k = 0; k < curves; ++k) {
    out.errors.push_back(errors_[k].data());
    if (sizes_) out.sizes.push_back(sizes_of_[k].data());
  }
  // Up to 64 curves the summaries sit on the stack; more use a heap vector.
  largest_error summary[64];
  std::vector<largest_error> many;
  largest_error* into = summary;
  if (curves > 64) many.resize(curves), into = many.data();
  if (!work_block(s_, f_, from, count, out, into, &stop)) return false;
  // Summaries are stored only after work_block finished, so a stopped block keeps the ones it had.
  for (std::size_t k = 0; k < curves; ++k) block_largest_[k][b] = into[k];
  return true;
}

// In sweeps from the first block to the last: blocks written behind the sweep wait for the
// next, so that writes that keep coming at one place never hold the rest back.
bool error_work::run(const std::atomic<bool>& stop, std::size_t blocks) {
  if (!allocated_) allocate();
  for (std::size_t worked = 0; done_.load(std::memory_order_relaxed) < blocks_;) {
    // The sweep wraps around to pick up blocks marked again behind it.
    if (next_ == blocks_) next_ = 0;
    if (state_[next_] != block_state::done) {
      // worked counts the blocks done in this call. The block budget, a stop seen here or a
      // stopped block ends the call with the block not done and next_ left on it.
      if (worked++ == blocks || stop.load(std::memory_order_relaxed) || !do_block(next_, stop))
        return false;
      state_[next_] = block_state::done;
      done_.fetch_add(1, std::memory_order_relaxed);
    }
    ++next_;
  }
  base_.reset();  // nothing more is taken from it
  return true;
}

std::shared_ptr<error_cache::entry> error_work::take(bool index, const std::atomic<bool>& stop) {
  // The held arrays are moved into the entry, leaving this object's arrays moved-from.
  auto made = std::make_shared<error_cache::entry>();
  made->key = key_;
  made->formula = f_.text();
  plot_series& e = made->errors;
  if (s_.x.counted())
    e.x = series_values::counting(s_.x.front(), points_);
  else
    e.x = s_.x.known_rising() ? series_values::rising(std::move(x_)) : series_values(std::move(x_));
  e.first_column = s_.first_column;
  e.x_label = s_.x_label;
  e.y_label = "error to f(x) = " + f_.text();
  for (std::size_t k = 0; k < s_.curves.size(); ++k) {
    e.curves.push_back({s_.curves[k].row, series_values(std::move(errors_[k]))});
    made->largest.push_back(largest_of_parts(block_largest_[k]));
  }
  made->block_largest = std::move(block_largest_);
  if (sizes_) {
    plot_series& m = made->magnitudes;
    // The magnitudes view the entry's own x in place, which lives as long as the entry.
    m.x = e.x.counted() ? e.x : series_values::in_place(e.x.data(), e.x.size(), e.x.stride());
    m.first_column = e.first_column;
    m.x_label = e.x_label;
    m.y_label = e.y_label;
    for (std::size_t k = 0; k < s_.curves.size(); ++k)
      m.curves.push_back({s_.curves[k].row, series_values(std::move(sizes_of_[k]))});
    made->magnitudes_made = true;
  }
  if (!index) return made;
  // What the window asks first (fits, census, drawing), each an O(points) pass.
  for (std::size_t k = 0; k < e.curves.size(); ++k) {
    // A stop between two indexes drops the whole entry.
    if (stop.load()) return nullptr;
    index_of(e).y(k, y_scale::linear);
  }
  if (sizes_)
    for (std::size_t k = 0; k < e.curves.size(); ++k)
      for (y_scale scale : {y_scale::linear, y_scale::log}) {
        if (stop.load()) return nullptr;
        index_of(made->magnitudes).y(k, scale);
      }
  return made;
}

double error_work::done_share() const {
  // A series with no blocks counts as all done.
  return blocks_ == 0 ? 1.0
                      : static_cast<double>(done_.load(std::memory_order_relaxed)) /
                            static_cast<double>(blocks_);
}

std::size_t error_work::cost_left() const {
  std::size_t work = 0, copy = 0;
  // Blocks are counted by state, and done ones cost nothing. With 3 blocks to work, 2 to copy and
  // 1 curve, the cost is that of the formula over 12288 points (fewer if the series is shorter),
  // plus 2 * 4096 * 3 = 24576.
  for (const block_state b : state_) work += b == block_state::work, copy += b == block_state::copy;
  // A block copied costs about as much as a point of the formula's ten.
  return error_cost(std::min(points_, work * error_block), s_.curves.size(), f_) +
         copy * error_block * (2 + s_.curves.size());
}

}  // namespace aview::plot
