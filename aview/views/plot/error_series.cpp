#include "aview/views/plot/error_series.h"

#include <cmath>
#include <limits>

#include "aview/core/number_format.h"

namespace aview::plot {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t block = 4096;  // x and f(x) of a block stay in the first cache level

// The x of a series held anew: counted stays counted, values known to rise keep that.
series_values own_x(const series_values& x) {
  if (x.counted() || x.empty())
    return x.counted() ? series_values::counting(x.front(), x.size()) : series_values{};
  std::vector<double> held;
  held.reserve(x.size());
  const double* at = x.data();
  const std::size_t stride = x.stride();
  for (std::size_t i = 0; i < x.size(); ++i) held.push_back(at[i * stride]);
  return x.known_rising() ? series_values::rising(std::move(held)) : series_values(std::move(held));
}

}  // namespace

plot_series error_series(const plot_series& s, const formula& f,
                         std::vector<largest_error>& largest) {
  plot_series e;
  e.x = own_x(s.x);
  e.first_column = s.first_column;
  e.x_label = s.x_label;
  e.y_label = "error to f(x) = " + f.text();
  const std::size_t n = s.points();
  // Appended a block at a time: memory filled once, not zeroed first.
  std::vector<std::vector<double>> errors(s.curves.size());
  for (std::vector<double>& v : errors) v.reserve(n);
  largest.assign(s.curves.size(), {});
  double xs[block], fx[block], out[block];
  for (std::size_t from = 0; from < n; from += block) {
    const std::size_t count = std::min(block, n - from);
    for (std::size_t i = 0; i < count; ++i) xs[i] = e.x[from + i];
    f.evaluate({xs, count}, {fx, count});
    for (std::size_t k = 0; k < s.curves.size(); ++k) {
      const series_values& y = s.curves[k].y;
      // The curve's values where they lie (a row of the snapshot, one every `stride`).
      const std::size_t have = y.size() > from ? std::min(count, y.size() - from) : 0;
      const double* at = y.data();
      const std::size_t stride = y.stride();
      for (std::size_t i = 0; i < count; ++i) {
        const double v = i >= have ? nan : at != nullptr ? at[(from + i) * stride] : y[from + i];
        const double d = v - fx[i];
        out[i] = std::isfinite(d) && std::isfinite(xs[i]) ? d : nan;
      }
      largest_error& best = largest[k];
      for (std::size_t i = 0; i < count; ++i) {
        const double a = std::abs(out[i]);
        if (a > best.value || (!best.found && a == a)) best = {true, from + i, xs[i], a};
      }
      errors[k].insert(errors[k].end(), out, out + count);
    }
  }
  for (std::size_t k = 0; k < s.curves.size(); ++k)
    e.curves.push_back({s.curves[k].row, series_values(std::move(errors[k]))});
  return e;
}

plot_series magnitude_series(const plot_series& errors) {
  plot_series m;
  m.x = errors.x.counted()
            ? errors.x
            : series_values::in_place(errors.x.data(), errors.x.size(), errors.x.stride());
  m.first_column = errors.first_column;
  m.x_label = errors.x_label;
  m.y_label = errors.y_label;
  for (const curve& k : errors.curves) {
    std::vector<double> a(k.y.size());
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = std::abs(k.y[i]);
    m.curves.push_back({k.row, series_values(std::move(a))});
  }
  return m;
}

error_cache::entry& error_cache::find_or_make(const error_key& key, const plot_series& s,
                                              const formula& f) {
  for (auto i = entries_.begin(); i != entries_.end(); ++i) {
    if (i->key.source != key.source) continue;
    if (i->key == key && i->formula == f.text()) {
      entries_.splice(entries_.begin(), entries_, i);
      return entries_.front();
    }
    entries_.erase(i);  // the source's values or formula changed
    break;
  }
  entry made;
  made.key = key;
  made.formula = f.text();
  made.errors = error_series(s, f, made.largest);
  ++computed_;
  entries_.push_front(std::move(made));
  while (entries_.size() > max_entries) entries_.pop_back();
  return entries_.front();
}

const plot_series& error_cache::shown(const error_key& key, const plot_series& s, const formula& f,
                                      y_scale scale) {
  entry& e = find_or_make(key, s, f);
  if (scale != y_scale::log) return e.errors;
  if (!e.magnitudes_made) e.magnitudes = magnitude_series(e.errors), e.magnitudes_made = true;
  return e.magnitudes;
}

const error_cache::entry& error_cache::of(const error_key& key, const plot_series& s,
                                          const formula& f) {
  return find_or_make(key, s, f);
}

std::wstring plot_number(double v, int digits) {
  std::wstring w;
  for (const char c : format_value(v, digits)) w += c == '-' ? L'\x2212' : static_cast<wchar_t>(c);
  return w;
}

std::wstring largest_error_text(const largest_error& e) {
  if (!e.found) return {};
  return L"max " + plot_number(e.value) + L" at x = " + plot_number(e.x);
}

std::wstring largest_error_status(const largest_error& e) {
  if (!e.found) return {};
  return L"max |error| " + plot_number(e.value) + L" at x = " + plot_number(e.x);
}

}  // namespace aview::plot
