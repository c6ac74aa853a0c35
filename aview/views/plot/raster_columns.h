// The rasterizer's inner loop for steep segments: the coverage of one pixel column, rows r0
// .. r1, raised into the column's own run of cells (columns are kept apart from the rows until
// the stroke is blended, so a column's rows lie side by side), or into the rows' cells. One
// routine per instruction set, the same IEEE operations in each.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace aview::plot {

struct column_job {
  uint8_t* cell = nullptr;  // row r0's cell of the column; row r0 + k's is cell[k]
  // Or, with `mark` set, row r0's cell among the rows' cells (row r0 + k's is
  // cell[k * cells_apart]), the column's block marked in each row: for a stroke that is not
  // dense, where a merge of the columns would cost more than it saves.
  std::size_t cells_apart = 0;
  uint64_t* mark = nullptr;  // row r0's word of block marks holding the column's block
  std::size_t marks_apart = 0;
  uint64_t bit = 0;
  int r0 = 0, r1 = -1;
  double cx = 0, cx_term = 0;  // the column's centre, (cx - ax) * dx
  double ax = 0, ay = 0, dx = 0, dy = 0, inv_len2 = 0;
  double outer = 0, inner2 = 0;
};

void measure_column_sse2(const column_job& j);

namespace {

// Raises rows y .. min(y + count, r1 + 1) - 1 of the job's rows' cells to `cells` (a byte a
// row, lowest first) and marks their blocks. Internal to each file, as each compiles it for
// its own instruction set.
inline void raise_rows(const column_job& j, int y, int count, uint64_t cells) {
  std::size_t cell = static_cast<std::size_t>(y - j.r0) * j.cells_apart,
              mark = static_cast<std::size_t>(y - j.r0) * j.marks_apart;
  for (int i = 0, n = std::min(count, j.r1 - y + 1); i < n; ++i, cells >>= 8) {
    j.cell[cell] = std::max(j.cell[cell], static_cast<uint8_t>(cells));
    j.mark[mark] |= j.bit;
    cell += j.cells_apart, mark += j.marks_apart;
  }
}

}  // namespace

// Only where rasterizer::wide_available().
void measure_column_avx2(const column_job& j);

}  // namespace aview::plot
