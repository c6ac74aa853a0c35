// The curves a view draws, taken out of an array snapshot.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "aview/core/array_snapshot.h"
#include "aview/views/plot/plot_types.h"

namespace aview::plot {

struct curve {
  int64_t row = 0;        // the snapshot row the y values come from, with its lower bound
  std::vector<double> y;  // one per point; non-finite values are gaps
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
  std::vector<double> x;  // x of each point; non-finite values are gaps
  // Snapshot column of the first point, with its lower bound; the points follow the columns.
  // 64 bits, as a lower bound near the top of the int32 range runs past it.
  int64_t first_column = 0;
  std::vector<curve> curves;
  std::string x_label;
  std::string y_label;
  // Extremes per block of the values above, for drawing and searching large series; values
  // changed in place must forget it (forget_index).
  index_slot index;

  std::size_t points() const { return x.size(); }
  int64_t column(std::size_t point) const { return first_column + static_cast<int64_t>(point); }
};

void forget_index(const plot_series& s);

// Vector: each column is a point, row 1 is x and rows 2..m are curves against it (a single
// row is drawn against the column index). Graph: each row is a curve against the column
// index. O(rows * columns).
plot_series make_series(const array_snapshot& data, plot_mode mode);

}  // namespace aview::plot
