// The curves a view draws, taken out of an array snapshot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "aview/core/array_snapshot.h"
#include "aview/views/plot/plot_types.h"

namespace aview::plot {

// A run of values: held here, read in place from memory that outlives it (a snapshot's, one
// element every `stride`: a row of a taller array), or counted, first, first + 1, ... (a column
// index), which takes no memory at all. At ten million points a copy into fresh memory costs more
// than everything else a view does.
class series_values {
 public:
  series_values() = default;
  series_values(std::vector<double> held);
  series_values(std::initializer_list<double> held);
  series_values(const series_values& other);
  series_values& operator=(const series_values& other);
  series_values(series_values&& other) noexcept;
  series_values& operator=(series_values&& other) noexcept;

  // Held values known to be finite and never below the one before.
  static series_values rising(std::vector<double> held);
  static series_values in_place(const double* values, std::size_t n, std::size_t stride = 1);
  static series_values counting(double first, std::size_t n);

  std::size_t size() const { return n_; }
  bool empty() const { return n_ == 0; }
  double operator[](std::size_t i) const {
    return at_ != nullptr ? at_[i * stride_] : first_ + static_cast<double>(i);
  }
  double front() const { return (*this)[0]; }
  double back() const { return (*this)[n_ - 1]; }
  // Where the values lie in memory, one every stride(); null for counted ones.
  const double* data() const { return at_; }
  std::size_t stride() const { return stride_; }
  bool counted() const { return at_ == nullptr && n_ > 0; }
  // Known to be finite and never falling without a look (counted, or found so when taken).
  bool known_rising() const { return counted() || rising_; }
  // Makes the values held here first.
  void push_back(double v);
  // The values held here, to be changed in place (null for others), no longer known to rise.
  // An index built on them must be told what changed (x_written, y_written).
  double* held_data();

  class iterator {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using value_type = double;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = double;
    iterator() = default;
    iterator(const series_values* v, std::size_t i) : v_(v), i_(i) {}
    double operator*() const { return (*v_)[i_]; }
    iterator& operator++() { return ++i_, *this; }
    iterator operator++(int) { return {v_, i_++}; }
    iterator& operator--() { return --i_, *this; }
    iterator& operator+=(difference_type d) { return i_ += static_cast<std::size_t>(d), *this; }
    iterator operator+(difference_type d) const { return {v_, i_ + static_cast<std::size_t>(d)}; }
    difference_type operator-(const iterator& o) const {
      return static_cast<difference_type>(i_) - static_cast<difference_type>(o.i_);
    }
    double operator[](difference_type d) const { return *(*this + d); }
    bool operator==(const iterator& o) const { return i_ == o.i_; }
    auto operator<=>(const iterator& o) const { return i_ <=> o.i_; }

   private:
    const series_values* v_ = nullptr;
    std::size_t i_ = 0;
  };
  iterator begin() const { return {this, 0}; }
  iterator end() const { return {this, n_}; }

  // The same values, compared as doubles.
  friend bool operator==(const series_values& a, const series_values& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!(a[i] == b[i])) return false;
    return true;
  }
  friend bool operator==(const series_values& a, const std::vector<double>& b) {
    return a == series_values::in_place(b.data(), b.size());
  }

 private:
  std::vector<double> held_;
  bool holds_ = false;
  const double* at_ = nullptr;  // held_.data() when holds_
  std::size_t n_ = 0;
  std::size_t stride_ = 1;  // in place: from one value to the next
  double first_ = 0;        // counted: the first value
  bool rising_ = false;     // held values found rising when taken
};

struct curve {
  int64_t row = 0;  // the snapshot row the y values come from, with its lower bound
  series_values y;  // one per point; non-finite values are gaps
};

struct series_index;  // series_index.h

// Holds what index_of() builds on first use. A copy starts without it: it belongs to the
// values it was built from.
class index_slot {
 public:
  index_slot();
  index_slot(const index_slot&);
  index_slot& operator=(const index_slot&);
  index_slot(index_slot&&) noexcept;
  index_slot& operator=(index_slot&&) noexcept;
  ~index_slot();

  mutable std::unique_ptr<series_index> built;
};

struct plot_series {
  series_values x;  // x of each point; non-finite values are gaps
  // Snapshot column of the first point, with its lower bound; the points follow the columns.
  // 64 bits, as a lower bound near the top of the int32 range runs past it.
  int64_t first_column = 0;
  std::vector<curve> curves;
  std::string x_label;
  std::string y_label;
  // Extremes per block of the values above, for drawing and searching large series; values
  // changed in place must forget it (forget_index).
  index_slot index;
  // The snapshot values read in place (their first element and count), or null.
  const double* in_place_from = nullptr;
  std::size_t in_place_count = 0;

  std::size_t points() const { return x.size(); }
  int64_t column(std::size_t point) const { return first_column + static_cast<int64_t>(point); }
};

void forget_index(const plot_series& s);

// Vector: each column is a point, row 1 is x and rows 2..m are curves against it (a single
// row is drawn against the column index). Graph: each row is a curve against the column
// index. O(rows * columns) where the values are copied; `in_place` reads the rows from the
// snapshot itself, which must then outlive the series and keep them where they are.
plot_series make_series(const array_snapshot& data, plot_mode mode, bool in_place = false);
// True when the series reads values of `data` in place and they are no longer where it
// reads them (the snapshot's vector moved or changed size).
bool lost_in_place(const plot_series& s, const array_snapshot& data);
// The elements of `data` in `written` changed in place, the series reading them there: its
// index follows them (or is dropped, to be built again, where that is cheaper). False when
// the series does not read `data` in place.
bool follow_written(const plot_series& s, const array_snapshot& data,
                    const std::vector<element_range>& written);

}  // namespace aview::plot
