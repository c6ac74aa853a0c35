// Thins a pixel polyline to what can show at its size: of the points that fall into one
// pixel column one after the other, the first and the last are kept, and the lowest and the
// highest with the point before and after each, so that the edges into a peak keep their
// slope. Columns of up to eight points are kept as they are; a polyline with fewer points
// than columns comes out unchanged. Streaming: O(1) memory beyond what it keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "aview/views/plot/view_box.h"

namespace aview::plot {

// The pixel column of a position: floor(x), with positions far off the canvas, or not a
// number, in the end columns.
int64_t pixel_column(double x);

class column_reducer {
 public:
  // Starts a polyline whose kept points are appended to `out`.
  void start(std::vector<fpoint>& out);
  void add(fpoint p);

  // The points q_1..q_k (k >= 2) that follow q_0, the latest point added, in its column, told
  // by what of them can be kept: the same as add() for each in turn. The column then holds
  // more than eight points.
  struct run {
    std::size_t count = 0;  // k
    fpoint second;          // q_1
    // Of q_1..q_{k-1}: the first with the smallest y and the first with the largest y, each
    // with the points before and after it, and its place t in 1..k-1.
    fpoint low_before, low, low_after;
    std::size_t low_at = 1;
    fpoint high_before, high, high_after;
    std::size_t high_at = 1;
    fpoint before_last, last;  // q_{k-1} and q_k
  };
  void add_run(const run& r);
  // Appends what the open column holds; the polyline ends.
  void finish();

 private:
  static constexpr std::size_t kept_as_is = 8;
  struct indexed {
    fpoint p;
    std::size_t index = 0;
  };
  struct extreme {  // a point with its neighbours in the polyline
    indexed before, at, after;
  };
  void flush();

  std::vector<fpoint>* out_ = nullptr;
  std::size_t added_ = 0;
  int64_t column_ = 0;
  std::size_t count_ = 0;  // points in the open column
  indexed raw_[kept_as_is];
  indexed first_, previous_, latest_;
  extreme low_, high_;
  bool have_middle_ = false;
};

}  // namespace aview::plot
