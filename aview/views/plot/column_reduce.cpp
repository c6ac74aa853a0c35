#include "aview/views/plot/column_reduce.h"

#include <algorithm>
#include <cmath>

namespace aview::plot {
namespace {

// The pixel column of x. Clamped in floating point first: a position far off the canvas, or
// not a number, would make the conversion undefined. Such points share the end columns.
int64_t column_of(double x) {
  constexpr double limit = 0x1p62;
  const double column = std::floor(x);
  if (!(column > -limit)) return static_cast<int64_t>(-limit);
  return static_cast<int64_t>(std::min(column, limit));
}

}  // namespace

void column_reducer::start(std::vector<fpoint>& out) {
  out_ = &out;
  added_ = 0;
  count_ = 0;
}

void column_reducer::add(fpoint p) {
  const int64_t column = column_of(p.x);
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
