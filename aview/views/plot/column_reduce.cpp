#include "aview/views/plot/column_reduce.h"

#include <algorithm>
#include <cmath>

namespace aview::plot {

// Clamped in floating point first: a position far off the canvas, or not a number, would make
// the conversion undefined.
int64_t pixel_column(double x) {
  constexpr double limit = 0x1p62;
  const double column = std::floor(x);
  if (!(column > -limit)) return static_cast<int64_t>(-limit);
  return static_cast<int64_t>(std::min(column, limit));
}

void column_reducer::start(std::vector<fpoint>& out) {
  out_ = &out;
  added_ = 0;
  count_ = 0;
}

void column_reducer::add(fpoint p) {
  const int64_t column = pixel_column(p.x);
  if (count_ > 0 && column != column_) flush();
  column_ = column;
  const indexed q{p, added_++};
  if (count_ < kept_as_is) raw_[count_] = q;
  if (count_ == 0) {
    first_ = latest_ = q;
  } else {
    // The latest point is now between two others of the column (unless it is the first).
    if (count_ >= 2) {
      const extreme e{previous_, latest_, q};
      if (!have_middle_ || latest_.p.y < low_.at.p.y) low_ = e;
      if (!have_middle_ || latest_.p.y > high_.at.p.y) high_ = e;
      have_middle_ = true;
    }
    previous_ = latest_;
    latest_ = q;
  }
  ++count_;
}

void column_reducer::add_run(const run& r) {
  const std::size_t base = added_;  // index of q_1
  auto at = [&](fpoint p, std::size_t t) { return indexed{p, base + t - 1}; };
  // q_0 now has a point on both sides.
  if (count_ >= 2) {
    const extreme e{previous_, latest_, at(r.second, 1)};
    if (!have_middle_ || latest_.p.y < low_.at.p.y) low_ = e;
    if (!have_middle_ || latest_.p.y > high_.at.p.y) high_ = e;
    have_middle_ = true;
  }
  // q_1..q_{k-1} come after everything kept so far: the first extreme of theirs replaces the
  // kept one only when strictly beyond it.
  const extreme low{at(r.low_before, r.low_at - 1), at(r.low, r.low_at),
                    at(r.low_after, r.low_at + 1)};
  const extreme high{at(r.high_before, r.high_at - 1), at(r.high, r.high_at),
                     at(r.high_after, r.high_at + 1)};
  if (!have_middle_ || low.at.p.y < low_.at.p.y) low_ = low;
  if (!have_middle_ || high.at.p.y > high_.at.p.y) high_ = high;
  have_middle_ = true;
  previous_ = at(r.before_last, r.count - 1);
  latest_ = at(r.last, r.count);
  count_ += r.count;
  added_ += r.count;
}

void column_reducer::flush() {
  if (count_ <= kept_as_is) {
    for (std::size_t i = 0; i < count_; ++i) out_->push_back(raw_[i].p);
  } else {
    indexed keep[] = {first_,       low_.before, low_.at,     low_.after,
                      high_.before, high_.at,    high_.after, latest_};
    std::sort(std::begin(keep), std::end(keep),
              [](const indexed& a, const indexed& b) { return a.index < b.index; });
    for (std::size_t i = 0; i < std::size(keep); ++i)
      if (i == 0 || keep[i].index != keep[i - 1].index) out_->push_back(keep[i].p);
  }
  count_ = 0;
  have_middle_ = false;
}

void column_reducer::finish() {
  if (count_ > 0) flush();
}

}  // namespace aview::plot
