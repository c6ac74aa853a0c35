#include "aview/views/plot/error_series.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "aview/core/number_format.h"
#include "aview/views/plot/error_work.h"
#include "aview/views/plot/series_index.h"

namespace aview::plot {
namespace {

// Worked out at once on this thread.
const std::atomic<bool> never{false};

bool same_bits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

largest_error largest_of_parts(const std::vector<largest_error>& parts) {
  largest_error best;
  for (const largest_error& b : parts) {
    if (b.found && (!best.found || b.value > best.value))
      best.found = true, best.point = b.point, best.x = b.x, best.value = b.value;
    if (b.infinite && !best.infinite)
      best.infinite = true, best.infinite_point = b.infinite_point, best.infinite_x = b.infinite_x;
    best.y_undefined += b.y_undefined;
    best.f_undefined += b.f_undefined;
  }
  return best;
}

plot_series error_series(const plot_series& s, const formula& f,
                         std::vector<largest_error>& largest) {
  error_work work({}, s, f, nullptr, false);
  work.run(never);
  std::shared_ptr<error_cache::entry> made = work.take(false, never);
  largest = std::move(made->largest);
  return std::move(made->errors);
}

void errors_at(const plot_series& s, const formula& f, std::size_t from, std::size_t count,
               double* out) {
  error_arrays arrays;
  arrays.origin = from;
  for (std::size_t k = 0; k < s.curves.size(); ++k) arrays.errors.push_back(out + k * count);
  std::vector<largest_error> summary(s.curves.size());
  work_block(s, f, from, count, arrays, summary.data(), nullptr);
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
    if ((*i)->key.source != key.source) continue;
    if ((*i)->key == key && (*i)->formula == f.text()) {
      entries_.splice(entries_.begin(), entries_, i);
      return *entries_.front();
    }
    entries_.erase(i);  // the source's values or formula changed
    break;
  }
  error_work work(key, s, f, nullptr, false);
  work.run(never);
  entries_.push_front(work.take(false, never));
  ++computed_;
  while (entries_.size() > max_entries) entries_.pop_back();
  return *entries_.front();
}

std::shared_ptr<const error_cache::entry> error_cache::find(const error_key& key,
                                                            const std::string& formula) const {
  for (const std::shared_ptr<entry>& e : entries_)
    if (e->key == key && e->formula == formula) return e;
  return nullptr;
}

std::shared_ptr<const error_cache::entry> error_cache::latest(uint64_t source,
                                                              const std::string& formula) const {
  for (const std::shared_ptr<entry>& e : entries_)
    if (e->key.source == source) return e->formula == formula ? e : nullptr;
  return nullptr;
}

void error_cache::put(std::shared_ptr<entry> made) {
  for (auto i = entries_.begin(); i != entries_.end(); ++i) {
    if ((*i)->key.source != made->key.source) continue;
    const error_key& had = (*i)->key;
    if ((*i)->formula == made->formula && had.data == made->key.data &&
        had.revision > made->key.revision)
      return;  // made from values older than those already followed
    entries_.erase(i);
    break;
  }
  entries_.push_front(std::move(made));
  while (entries_.size() > max_entries) entries_.pop_back();
}

bool error_cache::follow_written(const error_key& now, const plot_series& s, const formula& f,
                                 const array_snapshot& data) {
  auto found = std::find_if(entries_.begin(), entries_.end(), [&](const std::shared_ptr<entry>& e) {
    return e->key.source == now.source;
  });
  if (found == entries_.end()) return false;
  entry& e = **found;
  if (e.formula != f.text()) return false;
  if (e.key == now) return true;
  if (e.key.data != now.data || e.key.points != now.points || e.key.revision < data.written_since ||
      !same_shape(e.errors, s))
    return false;
  const std::vector<point_range> written = columns_written(data);
  const std::size_t n = s.points();
  std::size_t count = 0;
  for (const point_range& r : written) count += std::min(r.end, n) - std::min(r.begin, n);
  // Much of it written: one pass over everything is cheaper than updates of its parts.
  if (count > n / 8) return false;

  // Where x moved, seen before any block is worked out again (a block may hold points of
  // several ranges); x is written only where some moved, its values held being otherwise
  // the same bits.
  std::vector<bool> x_moved(written.size(), false);
  for (std::size_t w = 0; w < written.size() && !s.x.counted(); ++w)
    for (std::size_t p = std::min(written[w].begin, n); p < std::min(written[w].end, n); ++p)
      if (!same_bits(s.x[p], e.errors.x[p])) {
        x_moved[w] = true;
        break;
      }
  error_arrays out;
  out.x = std::find(x_moved.begin(), x_moved.end(), true) != x_moved.end() ? e.errors.x.held_data()
                                                                           : nullptr;
  for (std::size_t k = 0; k < s.curves.size(); ++k) {
    out.errors.push_back(e.errors.curves[k].y.held_data());
    if (e.magnitudes_made) out.sizes.push_back(e.magnitudes.curves[k].y.held_data());
  }
  std::vector<largest_error> summary(s.curves.size());
  for (std::size_t w = 0; w < written.size(); ++w) {
    const std::size_t a = std::min(written[w].begin, n), b = std::min(written[w].end, n);
    if (a >= b) continue;
    // Every block touched is worked out again whole: its largest errors with it.
    for (std::size_t j = a / error_block; j * error_block < b; ++j) {
      const std::size_t from = j * error_block;
      work_block(s, f, from, std::min(error_block, n - from), out, summary.data(), nullptr);
      for (std::size_t k = 0; k < s.curves.size(); ++k) e.block_largest[k][j] = summary[k];
    }
    // The magnitudes read x where the errors hold it.
    if (x_moved[w]) {
      x_written(e.errors, a, b);
      if (e.magnitudes_made) x_written(e.magnitudes, a, b);
    }
    for (std::size_t k = 0; k < s.curves.size(); ++k) {
      y_written(e.errors, k, a, b);
      if (e.magnitudes_made) y_written(e.magnitudes, k, a, b);
    }
  }
  for (std::size_t k = 0; k < s.curves.size(); ++k)
    e.largest[k] = largest_of_parts(e.block_largest[k]);
  e.key = now;
  entries_.splice(entries_.begin(), entries_, found);
  return true;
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

namespace {

std::wstring largest_numbers(const largest_error& e) {
  if (e.infinite) return L"\x221e at x = " + plot_number(e.infinite_x);
  if (!e.found) return {};
  return plot_number(e.value) + L" at x = " + plot_number(e.x);
}

std::wstring points_text(std::size_t n) {
  return std::to_wstring(n) + (n == 1 ? L" point." : L" points.");
}

}  // namespace

std::wstring largest_error_text(const largest_error& e) {
  const std::wstring numbers = largest_numbers(e);
  return numbers.empty() ? numbers : L"max " + numbers;
}

std::wstring largest_error_status(const largest_error& e) {
  const std::wstring numbers = largest_numbers(e);
  return numbers.empty() ? numbers : L"max |error| " + numbers;
}

std::vector<std::wstring> undefined_notes(const largest_error& e) {
  std::vector<std::wstring> notes;
  if (e.f_undefined > 0) notes.push_back(L"f(x) undefined at " + points_text(e.f_undefined));
  if (e.y_undefined > 0) notes.push_back(L"y not a number at " + points_text(e.y_undefined));
  return notes;
}

}  // namespace aview::plot
