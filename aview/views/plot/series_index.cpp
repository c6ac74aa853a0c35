#include "aview/views/plot/series_index.h"

#include <cmath>

namespace aview::plot {

index_slot::index_slot() = default;
index_slot::index_slot(const index_slot&) {}
index_slot& index_slot::operator=(const index_slot&) {
  built.reset();
  return *this;
}
index_slot::index_slot(index_slot&&) noexcept = default;
index_slot& index_slot::operator=(index_slot&&) noexcept = default;
index_slot::~index_slot() = default;

void forget_index(const plot_series& s) {
  s.index.built.reset();
}

const min_max_pyramid& series_index::y(std::size_t curve, y_scale scale) const {
  per_curve& c = curves[curve];
  if (scale == y_scale::log) {
    if (!c.positive_built)
      c.positive.build(y_data[curve], points, validity::positive, y_stride[curve]);
    c.positive_built = true;
    return c.positive;
  }
  if (!c.finite_built) c.finite.build(y_data[curve], points, validity::finite, y_stride[curve]);
  c.finite_built = true;
  return c.finite;
}

namespace {

bool still_fits(const series_index& i, const plot_series& s) {
  if (i.x_data != s.x.data() || i.x_stride != s.x.stride() || i.points != s.points() ||
      i.y_data.size() != s.curves.size())
    return false;
  for (std::size_t k = 0; k < s.curves.size(); ++k)
    if (i.y_data[k] != s.curves[k].y.data() || i.y_stride[k] != s.curves[k].y.stride())
      return false;
  return true;
}

// Finite and never below the one before, over points [a, b).
bool rises(const double* x, std::size_t stride, std::size_t a, std::size_t b) {
  bool rising = true;
  for (std::size_t p = a; p < b && rising; ++p)
    rising = std::isfinite(x[p * stride]) && (p == 0 || !(x[p * stride] < x[(p - 1) * stride]));
  return rising;
}

}  // namespace

const series_index& index_of(const plot_series& s) {
  std::unique_ptr<series_index>& built = s.index.built;
  if (built && still_fits(*built, s)) return *built;
  built = std::make_unique<series_index>();
  series_index& i = *built;
  i.x_data = s.x.data();
  i.x_stride = s.x.stride();
  i.points = s.points();
  for (const curve& k : s.curves) {
    i.y_data.push_back(k.y.data());
    i.y_stride.push_back(k.y.stride());
  }
  i.curves.resize(s.curves.size());
  // A counted x (a column index), or one seen rising when taken, needs no look. Rows read in
  // place share their memory: x's order is seen in the pass that builds the first curve's
  // pyramid (the profile needs it anyway), not in one more pass over it.
  bool rising = s.x.known_rising();
  const curve* first = s.curves.empty() ? nullptr : &s.curves[0];
  if (!rising && first != nullptr && s.x.data() != nullptr && first->y.data() != nullptr &&
      s.x.stride() > 1 && first->y.stride() == s.x.stride() && first->y.size() == s.points()) {
    series_index::per_curve& c = i.curves[0];
    rising = c.finite.build_and_see_rising(first->y.data(), s.points(), validity::finite,
                                           first->y.stride(), s.x.data());
    c.finite_built = true;
  } else if (!rising) {
    rising = rises(s.x.data(), s.x.stride(), 0, s.points());
  }
  i.x_rising = rising;
  if (!rising) i.x.build(s.x.data(), s.points(), validity::finite, s.x.stride());
  return i;
}

void x_written(const plot_series& s, std::size_t a, std::size_t b) {
  std::unique_ptr<series_index>& built = s.index.built;
  if (!built) return;
  // Still rising where it changed (and against the next point): nothing else looks at x.
  if (built->x_rising && still_fits(*built, s) && s.x.data() != nullptr &&
      rises(s.x.data(), s.x.stride(), a, std::min(b + 1, s.points())))
    return;
  built.reset();  // built again on first use, whatever x's order is now
}

void y_written(const plot_series& s, std::size_t curve, std::size_t a, std::size_t b) {
  std::unique_ptr<series_index>& built = s.index.built;
  if (!built) return;
  if (!still_fits(*built, s)) {
    built.reset();
    return;
  }
  series_index::per_curve& c = built->curves[curve];
  if (c.finite_built) c.finite.update(a, b);
  if (c.positive_built) c.positive.update(a, b);
}

}  // namespace aview::plot
