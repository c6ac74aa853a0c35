// The rasterizer's inner loop for steep segments: the coverage of one pixel column, rows r0
// .. r1, raised into the column's own run of cells (columns are kept apart from the rows until
// the stroke is blended, so a column's rows lie side by side). One routine per instruction
// set, the same IEEE operations in each.
#pragma once

#include <cstddef>
#include <cstdint>

namespace aview::plot {

struct column_job {
  uint8_t* cell = nullptr;  // row r0's cell of the column; row r0 + k's is cell[k]
  int r0 = 0, r1 = -1;
  double cx = 0, cx_term = 0;  // the column's centre, (cx - ax) * dx
  double ax = 0, ay = 0, dx = 0, dy = 0, inv_len2 = 0;
  double outer = 0, inner2 = 0;
};

void measure_column_sse2(const column_job& j);
// Only where rasterizer::wide_available().
void measure_column_avx2(const column_job& j);

}  // namespace aview::plot
