/*
 * Holds a plot's values as series_values and builds them from an array snapshot. A series_values
 * takes one of three forms: values it owns in held_, values read through at_ with a stride from
 * memory it does not own, or values counted from first_ that take no memory. make_series reads the
 * snapshot column by column: element (r, c) is values[c * rows + r]. It either copies the rows or
 * reads them in place. For a series read in place, lost_in_place and follow_written later check
 * that the series still matches the snapshot, then pass the written element ranges to the index
 * through x_written and y_written.
 */
#include "aview/views/plot/series.h"

#include <cmath>
#include <utility>

#include "aview/views/plot/series_index.h"

namespace aview::plot {

// Members initialize in declaration order, so held_ is filled before at_ and n_ read it.
series_values::series_values(std::vector<double> held)
    : held_(std::move(held)), holds_(true), at_(held_.data()), n_(held_.size()) {}

series_values::series_values(std::initializer_list<double> held)
    : series_values(std::vector<double>(held)) {}

// A holding copy points at_ at its own copy of held_, never at other's buffer. An in-place or
// counted copy shares other's outside pointer.
series_values::series_values(const series_values& other)
    : held_(other.held_),
      holds_(other.holds_),
      at_(other.holds_ ? held_.data() : other.at_),
      n_(other.n_),
      stride_(other.stride_),
      first_(other.first_),
      rising_(other.rising_) {}

// Copies into a temporary, then move-assigns it, so the rebinding of at_ happens in one place.
series_values& series_values::operator=(const series_values& other) {
  if (this != &other) *this = series_values(other);
  return *this;
}

series_values::series_values(series_values&& other) noexcept
    : held_(std::move(other.held_)),
      holds_(other.holds_),
      at_(other.holds_ ? held_.data() : other.at_),
      n_(other.n_),
      stride_(other.stride_),
      first_(other.first_),
      rising_(other.rising_) {
  // Leaves other empty, with a null at_, so it cannot read the buffer it gave away.
  other = series_values();
}

series_values& series_values::operator=(series_values&& other) noexcept {
  if (this == &other) return *this;
  held_ = std::move(other.held_);
  holds_ = other.holds_;
  at_ = holds_ ? held_.data() : other.at_;
  n_ = other.n_;
  stride_ = other.stride_;
  first_ = other.first_;
  rising_ = other.rising_;
  // A moved-from vector is only valid, not known empty, so it is cleared before other is reset to
  // the default state.
  other.held_.clear();
  other.holds_ = false, other.at_ = nullptr, other.n_ = 0, other.first_ = 0;
  other.stride_ = 1;
  other.rising_ = false;
  return *this;
}

// The caller vouches for the order; nothing is checked here.
series_values series_values::rising(std::vector<double> held) {
  series_values v(std::move(held));
  v.rising_ = true;
  return v;
}

series_values series_values::in_place(const double* values, std::size_t n, std::size_t stride) {
  series_values v;
  v.at_ = values;
  // A null pointer gives size 0 whatever n is, so nothing is ever read through it.
  v.n_ = values != nullptr ? n : 0;
  v.stride_ = stride;
  return v;
}

// at_ stays null, so operator[] yields first + i: first 5 and n 3 give 5, 6, 7.
series_values series_values::counting(double first, std::size_t n) {
  series_values v;
  v.first_ = first;
  v.n_ = n;
  return v;
}

// An in-place or counted run is first copied through operator[] into a held vector: counted 2, n 3
// becomes {2, 3, 4}, and pushing 9 gives {2, 3, 4, 9}.
void series_values::push_back(double v) {
  if (!holds_) {
    std::vector<double> held;
    held.reserve(n_ + 1);
    for (std::size_t i = 0; i < n_; ++i) held.push_back((*this)[i]);
    *this = series_values(std::move(held));
  }
  held_.push_back(v);
  // The append may reallocate, so at_ is taken again. The new value is unchecked, so rising_ is
  // cleared.
  at_ = held_.data();
  stride_ = 1;
  n_ = held_.size();
  rising_ = false;
}

double* series_values::held_data() {
  // Only held values may be changed; the caller may write anything, so the rising mark is dropped.
  if (!holds_) return nullptr;
  rising_ = false;
  return held_.data();
}

namespace {

std::string rows_label(int64_t first, int64_t last) {
  // 3, 3 gives "row 3"; 1, 4 gives "rows 1..4".
  if (first == last) return "row " + std::to_string(first);
  return "rows " + std::to_string(first) + ".." + std::to_string(last);
}

// One pass over the row, no zeros written first: at ten million points every pass over
// fresh memory counts. A row is read where it is when it may be.
series_values take_row(const array_snapshot& data, int32_t r, bool in_place) {
  const auto n = static_cast<std::size_t>(data.columns), rows = static_cast<std::size_t>(data.rows);
  // Row r starts at element r, and its next value is `rows` elements on. A single row is
  // contiguous, so it is copied in one assign.
  const double* in = data.values.data() + r;
  if (in_place) return series_values::in_place(in, n, rows);
  std::vector<double> out;
  if (rows == 1) {
    out.assign(in, in + n);
  } else {
    out.reserve(n);
    for (std::size_t c = 0; c < n; ++c) out.push_back(in[c * rows]);
  }
  return series_values(std::move(out));
}

}  // namespace

plot_series make_series(const array_snapshot& data, plot_mode mode, bool in_place) {
  plot_series s;
  // A shape with no rows or columns, or too few values for rows * columns, gives an empty series.
  if (data.rows <= 0 || data.columns <= 0 ||
      data.values.size() <
          static_cast<std::size_t>(data.rows) * static_cast<std::size_t>(data.columns))
    return s;
  const auto n = static_cast<std::size_t>(data.columns);
  s.first_column = data.column_lower;
  // The vector's address and size are kept, so lost_in_place can tell later whether the snapshot
  // moved or resized.
  if (in_place) s.in_place_from = data.values.data(), s.in_place_count = data.values.size();

  // Vector mode with a single row falls through to the column index below.
  const bool against_row_one = mode == plot_mode::vector && data.rows >= 2;
  if (against_row_one && in_place) {
    // Every row read where it is, one element every `rows`: no copy, and x's order is
    // looked at when the index is built.
    s.x = take_row(data, 0, true);
    s.x_label = rows_label(data.row_lower, data.row_lower);
    for (int32_t r = 1; r < data.rows; ++r) {
      curve k;
      k.row = int64_t{data.row_lower} + r;
      k.y = take_row(data, r, true);
      s.curves.push_back(std::move(k));
    }
    s.y_label = rows_label(int64_t{data.row_lower} + 1, int64_t{data.row_lower} + data.rows - 1);
    return s;
  }
  if (against_row_one) {
    // One pass over the columns for x and every curve, x's order seen on the way.
    const auto rows = static_cast<std::size_t>(data.rows);
    std::vector<std::vector<double>> row(rows);
    for (std::vector<double>& r : row) r.reserve(n);
    bool rising = true;
    const double* in = data.values.data();
    for (std::size_t c = 0; c < n; ++c, in += rows) {
      const double x = in[0];
      // NaN fails isfinite, and row[0].back() is still the previous x here. x 1, 1, 3 stays
      // rising; 1, 3, 2 does not.
      rising = rising && std::isfinite(x) && (c == 0 || !(x < row[0].back()));
      for (std::size_t r = 0; r < rows; ++r) row[r].push_back(in[r]);
    }
    s.x = rising ? series_values::rising(std::move(row[0])) : series_values(std::move(row[0]));
    s.x_label = rows_label(data.row_lower, data.row_lower);
    for (std::size_t r = 1; r < rows; ++r) {
      curve k;
      k.row = int64_t{data.row_lower} + static_cast<int64_t>(r);
      k.y = series_values(std::move(row[r]));
      s.curves.push_back(std::move(k));
    }
    s.y_label = rows_label(int64_t{data.row_lower} + 1, int64_t{data.row_lower} + data.rows - 1);
    return s;
  }
  // The column index, exactly as a double: first + i, both whole numbers far below 2^53.
  s.x = series_values::counting(static_cast<double>(s.first_column), n);
  s.x_label = "column";
  for (int32_t r = 0; r < data.rows; ++r) {
    curve k;
    k.row = int64_t{data.row_lower} + r;
    k.y = take_row(data, r, in_place);
    s.curves.push_back(std::move(k));
  }
  s.y_label = rows_label(data.row_lower, int64_t{data.row_lower} + data.rows - 1);
  return s;
}

// Rebuilds the layout that make_series chose. x at the snapshot's first element means row 0 is x
// and curve k is row k + 1; otherwise curve k is row k.
bool follow_written(const plot_series& s, const array_snapshot& data,
                    const std::vector<element_range>& written) {
  if (s.in_place_from == nullptr || lost_in_place(s, data) || data.rows <= 0) return false;
  const auto rows = static_cast<std::size_t>(data.rows);
  const bool against_row_one = s.x.data() == data.values.data() && rows >= 2;
  const std::size_t first_curve_row = against_row_one ? 1 : 0;
  if (s.curves.size() + first_curve_row != rows) return false;
  for (std::size_t k = 0; k < s.curves.size(); ++k)
    if (s.curves[k].y.data() != data.values.data() + k + first_curve_row) return false;
  // Much of it written: one build is cheaper than updates of its parts.
  std::size_t count = 0;
  for (const element_range& w : written) count += w.end - w.begin;
  // Past an eighth of the elements, the index is dropped: with 800 elements, 101 written forgets
  // it, 100 updates it.
  if (count > data.values.size() / 8) {
    forget_index(s);
    return true;
  }
  for (const element_range& w : written) {
    // Empty or out-of-range ranges are skipped.
    if (w.begin >= w.end || w.end > data.values.size()) continue;
    // The columns touched, and the rows: all of them where more than one column is.
    const std::size_t c0 = w.begin / rows, c1 = (w.end - 1) / rows + 1;
    const std::size_t r0 = c1 - c0 == 1 ? w.begin % rows : 0;
    const std::size_t r1 = c1 - c0 == 1 ? (w.end - 1) % rows + 1 : rows;
    for (std::size_t r = r0; r < r1; ++r) {
      // Row 0 is x only when x is read against row one; otherwise each row is a curve.
      if (r < first_curve_row)
        x_written(s, c0, c1);
      else
        y_written(s, r - first_curve_row, c0, c1);
    }
  }
  return true;
}

// A series that copied its values never counts as lost.
bool lost_in_place(const plot_series& s, const array_snapshot& data) {
  return s.in_place_from != nullptr &&
         (s.in_place_from != data.values.data() || s.in_place_count != data.values.size());
}

}  // namespace aview::plot
