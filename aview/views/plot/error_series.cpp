/*
 * Turns each curve of a plotted series into y - f(x) at the series' points, one block of
 * error_block points at a time, and keeps a summary of the largest |error| of every block so that
 * the overall largest can be found again without a full scan. error_cache holds at most one entry
 * per source, most recently asked first. find_or_make reuses an entry only when both its key and
 * its formula text match, and otherwise computes it anew. follow_written patches an entry in place
 * at the columns an in-place write touched, rescans the block summaries of those columns and
 * passes the changed ranges to the series. Magnitudes for a log axis are derived lazily from the
 * errors and read the errors' x in place.
 */
#include "aview/views/plot/error_series.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "aview/core/number_format.h"
#include "aview/views/plot/series_index.h"

namespace aview::plot {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr std::size_t block = error_block;

// The x of a series held anew: counted stays counted, values known to rise keep that.
series_values own_x(const series_values& x) {
  // A counted x is rebuilt from its first value and its size, so no values are copied, and an
  // empty x becomes an empty series.
  if (x.counted() || x.empty())
    return x.counted() ? series_values::counting(x.front(), x.size()) : series_values{};
  // Otherwise the strided values are gathered into a contiguous vector that the result owns, so
  // the errors no longer depend on the snapshot. For example, stride 3 and size 4 read elements 0,
  // 3, 6 and 9.
  std::vector<double> held;
  held.reserve(x.size());
  const double* at = x.data();
  const std::size_t stride = x.stride();
  for (std::size_t i = 0; i < x.size(); ++i) held.push_back(at[i * stride]);
  return x.known_rising() ? series_values::rising(std::move(held)) : series_values(std::move(held));
}

// x and f(x) at points [from, from + count) of `x`, count <= block.
void evaluate_block(const series_values& x, const formula& f, std::size_t from, std::size_t count,
                    double* xs, double* fx) {
  // xs and fx must have room for count values; callers pass arrays of block doubles.
  for (std::size_t i = 0; i < count; ++i) xs[i] = x[from + i];
  f.evaluate({xs, count}, {fx, count});
}

// A curve's y - f(x) at those points.
void curve_errors(const series_values& y, std::size_t from, std::size_t count, const double* xs,
                  const double* fx, double* out) {
  // The curve's values where they lie (a row of the snapshot, one every `stride`).
  const std::size_t have = y.size() > from ? std::min(count, y.size() - from) : 0;
  const double* at = y.data();
  const std::size_t stride = y.stride();
  for (std::size_t i = 0; i < count; ++i) {
    // Points past the end of a curve's own values become NaN. With no direct data pointer, the
    // value is read through the series' indexing instead of by stride.
    const double v = i >= have ? nan : at != nullptr ? at[(from + i) * stride] : y[from + i];
    const double d = v - fx[i];
    // A non-finite difference (NaN, or infinity from overflow or an infinite operand) or a
    // non-finite x gives NaN, so such points never become the largest.
    out[i] = std::isfinite(d) && std::isfinite(xs[i]) ? d : nan;
  }
}

// The largest |error| of points [from, to), the first of equal ones.
largest_error largest_in(const double* errors, const series_values& x, std::size_t from,
                         std::size_t to) {
  largest_error best;
  for (std::size_t p = from; p < to; ++p) {
    const double a = std::abs(errors[p]);
    // a == a is false only for NaN. So the first non-NaN point is taken even when its size is 0,
    // and later points replace it only when strictly larger, which keeps the first of equal ones.
    // If every error is NaN, found stays false.
    if (a > best.value || (!best.found && a == a)) best = {true, p, x[p], a};
  }
  return best;
}

// The same over the blocks' largest, in the order of the blocks.
largest_error largest_of_blocks(const std::vector<largest_error>& blocks) {
  largest_error best;
  for (const largest_error& b : blocks)
    if (b.found && (!best.found || b.value > best.value)) best = b;
  return best;
}

// Fills `largest` with one entry per curve and `block_largest` with one summary per block per
// curve; follow_written later updates these block by block.
plot_series compute_errors(const plot_series& s, const formula& f,
                           std::vector<largest_error>& largest,
                           std::vector<std::vector<largest_error>>& block_largest) {
  plot_series e;
  e.x = own_x(s.x);
  e.first_column = s.first_column;
  e.x_label = s.x_label;
  e.y_label = "error to f(x) = " + f.text();
  const std::size_t n = s.points();
  // Appended a block at a time: memory filled once, not zeroed first.
  std::vector<std::vector<double>> errors(s.curves.size());
  for (std::vector<double>& v : errors) v.reserve(n);
  block_largest.assign(s.curves.size(), {});
  // (n + block - 1) / block rounds up: 10000 points with block 4096 make 3 blocks.
  for (std::vector<largest_error>& b : block_largest) b.reserve((n + block - 1) / block);
  // Scratch for one block sits on the stack: three arrays of 4096 doubles, 96 KiB.
  double xs[block], fx[block], out[block];
  for (std::size_t from = 0; from < n; from += block) {
    const std::size_t count = std::min(block, n - from);
    // f is evaluated once per block from the copied x, and the result is shared by every curve.
    evaluate_block(e.x, f, from, count, xs, fx);
    for (std::size_t k = 0; k < s.curves.size(); ++k) {
      curve_errors(s.curves[k].y, from, count, xs, fx, out);
      errors[k].insert(errors[k].end(), out, out + count);
      // The summary is scanned from the errors just appended, indexed by absolute point.
      block_largest[k].push_back(largest_in(errors[k].data(), e.x, from, from + count));
    }
  }
  largest.clear();
  for (std::size_t k = 0; k < s.curves.size(); ++k) {
    largest.push_back(largest_of_blocks(block_largest[k]));
    e.curves.push_back({s.curves[k].row, series_values(std::move(errors[k]))});
  }
  return e;
}

// Whether errors made before can follow writes into `s`: the same points, rows and kind of x.
bool same_shape(const plot_series& errors, const plot_series& s) {
  // A counted x must also start at the same value, since its values are not stored. A held x is
  // compared point by point later, in follow_written.
  if (errors.points() != s.points() || errors.curves.size() != s.curves.size() ||
      errors.x.counted() != s.x.counted() || (s.x.counted() && errors.x.front() != s.x.front()))
    return false;
  for (std::size_t k = 0; k < s.curves.size(); ++k)
    if (errors.curves[k].row != s.curves[k].row) return false;
  return true;
}

struct point_range {
  std::size_t begin = 0, end = 0;
};

// The columns, and so the points, that elements written touch, ascending and merged.
std::vector<point_range> columns_written(const array_snapshot& data) {
  std::vector<point_range> columns;
  // With no rows, no column can be worked out, so nothing is reported.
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

// Compared by bits: a change between 0 and -0 counts as a move, while a NaN against an identical
// NaN does not.
bool same_bits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

void errors_at(const plot_series& s, const formula& f, std::size_t from, std::size_t count,
               double* out) {
  // out must hold count values per curve, laid out curve after curve: with 2 curves and count 100,
  // curve 1's values start at out[100].
  double xs[block], fx[block];
  evaluate_block(s.x, f, from, count, xs, fx);
  for (std::size_t k = 0; k < s.curves.size(); ++k)
    curve_errors(s.curves[k].y, from, count, xs, fx, out + k * count);
}

plot_series error_series(const plot_series& s, const formula& f,
                         std::vector<largest_error>& largest) {
  std::vector<std::vector<largest_error>> blocks;
  // The per-block summaries only serve the cache, so they are dropped here.
  return compute_errors(s, f, largest, blocks);
}

plot_series magnitude_series(const plot_series& errors) {
  plot_series m;
  // A held x is viewed in place, not copied, so `errors` must outlive the magnitudes. A counted x
  // carries no storage and is simply copied.
  m.x = errors.x.counted()
            ? errors.x
            : series_values::in_place(errors.x.data(), errors.x.size(), errors.x.stride());
  m.first_column = errors.first_column;
  m.x_label = errors.x_label;
  m.y_label = errors.y_label;
  for (const curve& k : errors.curves) {
    std::vector<double> a(k.y.size());
    // abs of NaN stays NaN, so points without a finite error stay out of the magnitudes too.
    for (std::size_t i = 0; i < a.size(); ++i) a[i] = std::abs(k.y[i]);
    m.curves.push_back({k.row, series_values(std::move(a))});
  }
  return m;
}

error_cache::entry& error_cache::find_or_make(const error_key& key, const plot_series& s,
                                              const formula& f) {
  // The first entry of the same source either matches both key and formula or is dropped, so at
  // most one entry per source is kept.
  for (auto i = entries_.begin(); i != entries_.end(); ++i) {
    if (i->key.source != key.source) continue;
    if (i->key == key && i->formula == f.text()) {
      // Moving the match to the front keeps the list in most-recently-asked order. splice relinks
      // the node, so references to the entry stay valid.
      entries_.splice(entries_.begin(), entries_, i);
      return entries_.front();
    }
    entries_.erase(i);  // the source's values or formula changed
    break;
  }
  entry made;
  made.key = key;
  made.formula = f.text();
  made.errors = compute_errors(s, f, made.largest, made.block_largest);
  ++computed_;
  entries_.push_front(std::move(made));
  while (entries_.size() > max_entries) entries_.pop_back();
  return entries_.front();
}

bool error_cache::follow_written(const error_key& now, const plot_series& s, const formula& f,
                                 const array_snapshot& data) {
  // Only an existing entry of the source can be followed; nothing is computed here when there is
  // none.
  auto found = std::find_if(entries_.begin(), entries_.end(),
                            [&](const entry& e) { return e.key.source == now.source; });
  if (found == entries_.end()) return false;
  entry& e = *found;
  if (e.formula != f.text()) return false;
  // The entry was already made for this key, so there is nothing to redo.
  if (e.key == now) return true;
  // The listed writes are complete for the entry only if they run from a revision no later than
  // the entry's. The snapshot, point count and shape must also be unchanged.
  if (e.key.data != now.data || e.key.points != now.points || e.key.revision < data.written_since ||
      !same_shape(e.errors, s))
    return false;
  const std::vector<point_range> written = columns_written(data);
  const std::size_t n = s.points();
  std::size_t count = 0;
  // Points written, clipped to the series, so ranges past n add nothing. With 100000 points, more
  // than 12500 written falls back to a full computation.
  for (const point_range& r : written) count += std::min(r.end, n) - std::min(r.begin, n);
  // Much of it written: one pass over everything is cheaper than updates of its parts.
  if (count > n / 8) return false;

  double xs[block], fx[block], out[block];
  for (const point_range& r : written) {
    const std::size_t a = std::min(r.begin, n), b = std::min(r.end, n);
    if (a >= b) continue;
    bool x_moved = false;
    // x is compared only while it is held; a counted x cannot change without failing same_shape.
    for (std::size_t p = a; p < b && !x_moved && !s.x.counted(); ++p)
      x_moved = !same_bits(s.x[p], e.errors.x[p]);
    if (x_moved) {
      double* x = e.errors.x.held_data();
      // The new x values go into the errors' own x, which the magnitudes read in place.
      for (std::size_t p = a; p < b; ++p) x[p] = s.x[p];
    }
    for (std::size_t from = a; from < b; from += block) {
      const std::size_t m = std::min(block, b - from);
      // f is evaluated from the updated x, block by block within the range, with the last piece
      // shorter.
      evaluate_block(e.errors.x, f, from, m, xs, fx);
      for (std::size_t k = 0; k < s.curves.size(); ++k) {
        curve_errors(s.curves[k].y, from, m, xs, fx, out);
        std::copy(out, out + m, e.errors.curves[k].y.held_data() + from);
        // Magnitudes are kept in step only once they exist; otherwise they are made later from the
        // updated errors.
        if (!e.magnitudes_made) continue;
        double* sizes = e.magnitudes.curves[k].y.held_data();
        for (std::size_t i = 0; i < m; ++i) sizes[from + i] = std::abs(out[i]);
      }
    }
    // The magnitudes read x where the errors hold it.
    if (x_moved) {
      x_written(e.errors, a, b);
      if (e.magnitudes_made) x_written(e.magnitudes, a, b);
    }
    for (std::size_t k = 0; k < s.curves.size(); ++k) {
      y_written(e.errors, k, a, b);
      if (e.magnitudes_made) y_written(e.magnitudes, k, a, b);
      const double* errors = e.errors.curves[k].y.data();
      // Every block overlapping [a, b) is rescanned over its whole extent. For a = 4000 and b =
      // 4200 that is blocks 0 and 1, points [0, 4096) and [4096, 8192), clipped to n.
      for (std::size_t j = a / block; j * block < b; ++j)
        e.block_largest[k][j] =
            largest_in(errors, e.errors.x, j * block, std::min(n, (j + 1) * block));
    }
  }
  // The overall largest comes from the block summaries alone, not from every point.
  for (std::size_t k = 0; k < s.curves.size(); ++k)
    e.largest[k] = largest_of_blocks(e.block_largest[k]);
  // The entry now stands for the new revision and counts as the most recently asked.
  e.key = now;
  entries_.splice(entries_.begin(), entries_, found);
  return true;
}

const plot_series& error_cache::shown(const error_key& key, const plot_series& s, const formula& f,
                                      y_scale scale) {
  entry& e = find_or_make(key, s, f);
  if (scale != y_scale::log) return e.errors;
  // Magnitudes are made on the first log-axis ask and then reused.
  if (!e.magnitudes_made) e.magnitudes = magnitude_series(e.errors), e.magnitudes_made = true;
  return e.magnitudes;
}

const error_cache::entry& error_cache::of(const error_key& key, const plot_series& s,
                                          const formula& f) {
  return find_or_make(key, s, f);
}

std::wstring plot_number(double v, int digits) {
  std::wstring w;
  // Each '-' becomes U+2212, the minus sign; every other character of the formatted number is
  // widened one for one.
  for (const char c : format_value(v, digits)) w += c == '-' ? L'\x2212' : static_cast<wchar_t>(c);
  return w;
}

std::wstring largest_error_text(const largest_error& e) {
  // With no finite error the text is empty, so nothing shows.
  if (!e.found) return {};
  return L"max " + plot_number(e.value) + L" at x = " + plot_number(e.x);
}

std::wstring largest_error_status(const largest_error& e) {
  if (!e.found) return {};
  return L"max |error| " + plot_number(e.value) + L" at x = " + plot_number(e.x);
}

}  // namespace aview::plot
