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

class column_reducer {
 public:
  // Starts a polyline whose kept points are appended to `out`.
  void start(std::vector<fpoint>& out);
  void add(fpoint p);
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
