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
    if (!c.positive_built) c.positive.build(y_data[curve], points, validity::positive);
    c.positive_built = true;
    return c.positive;
  }
  if (!c.finite_built) c.finite.build(y_data[curve], points, validity::finite);
  c.finite_built = true;
  return c.finite;
}

namespace {

bool still_fits(const series_index& i, const plot_series& s) {
  if (i.x_data != s.x.data() || i.points != s.points() || i.y_data.size() != s.curves.size())
    return false;
  for (std::size_t k = 0; k < s.curves.size(); ++k)
    if (i.y_data[k] != s.curves[k].y.data()) return false;
  return true;
}

}  // namespace

const series_index& index_of(const plot_series& s) {
  std::unique_ptr<series_index>& built = s.index.built;
  if (built && still_fits(*built, s)) return *built;
  built = std::make_unique<series_index>();
  series_index& i = *built;
  i.x_data = s.x.data();
  i.points = s.points();
  for (const curve& k : s.curves) i.y_data.push_back(k.y.data());
  i.curves.resize(s.curves.size());
  // A counted x (a column index), or one seen rising when taken, needs no look.
  bool rising = true;
  for (std::size_t p = 0; p < s.points() && rising && !s.x.known_rising(); ++p)
    rising = std::isfinite(s.x[p]) && (p == 0 || !(s.x[p] < s.x[p - 1]));
  i.x_rising = rising;
  if (!rising) i.x.build(s.x.data(), s.points(), validity::finite);
  return i;
}

}  // namespace aview::plot
