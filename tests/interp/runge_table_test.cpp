// The table without a viewer: into storage of any described shape, bit for bit what a run of
// the experiment shows, and nothing written where no table exists.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "interp/interp.h"
#include "tests/support/doubles/recording_viewer.h"

namespace {

uint64_t bits(double v) {
  return std::bit_cast<uint64_t>(v);
}

// A sentinel no table holds: a NaN with a payload.
const double untouched = std::bit_cast<double>(UINT64_C(0x7FF8DEADBEEF0001));

// Storage of `doubles` sentinels and a layout over it whose element (1, 1) is at `first`.
struct described_storage {
  // Filled with the NaN sentinel, so any cell that was written can be found by its bits.
  std::vector<double> cells;
  table_layout layout;

  // The layout's offset is set so that offset + row_stride + column_stride = first*8. Strides are
  // in bytes. For "padded columns" (first 1, strides 8 and 32) the offset is -32, so (1,1) is at
  // byte 8 and (2,1000) at byte 31984, which is double 3998 of 4002.
  described_storage(int32_t doubles, int32_t first, int32_t row_stride, int32_t column_stride)
      : cells(static_cast<size_t>(doubles), untouched),
        layout{reinterpret_cast<uintptr_t>(cells.data()), first * 8 - row_stride - column_stride,
               row_stride, column_stride} {}
  double at(int32_t row, int32_t column) const { return table_element(layout, row, column); }
};

// The shape (0, 8, 16) is the viewer's column-by-column layout, so the cells can be compared index
// for index with the shown table.
TEST(TableWithoutViewer, EveryTableIsTheOneTheViewerIsShown) {
  for (int32_t type : {subdivision_equidistant, subdivision_chebyshev}) {
    for (int32_t degree = 1; degree <= max_degree; ++degree) {
      recording::reset();
      runge_experiment(type, degree);
      const std::vector<double>& shown = recording::table_at_show();
      ASSERT_EQ(shown.size(), 2000u);
      // The offset is -24 here, so (r,j) is at byte -24+8r+16j: (1,1) is at 0, (2,1) at 8, (1,2)
      // at 16. These are the same indices that x_of and p_of use.
      described_storage table(2000, 0, 8, 16);
      ASSERT_TRUE(runge_table(type, degree, table.layout));
      for (size_t k = 0; k < shown.size(); ++k)
        ASSERT_EQ(bits(table.cells[k]), bits(shown[k]))
            << "type " << type << " degree " << degree << " double " << k;
    }
  }
}

// Each shape must receive exactly 2000 writes, holding the same values as the plain
// column-by-column table. Negative strides check that the table can be laid out backwards.
TEST(TableWithoutViewer, WritesExactlyTheDescribedCells) {
  described_storage plain(2000, 0, 8, 16);
  ASSERT_TRUE(runge_table(subdivision_equidistant, 10, plain.layout));
  const struct shape {
    const char* what;
    int32_t doubles, first, row_stride, column_stride;
  } shapes[] = {
      {"row by row", 2000, 0, 8000, 8},
      {"padded columns", 4002, 1, 8, 32},
      {"rows in reverse", 2000, 1, -8, 16},
      {"columns in reverse", 2000, 1998, 8, -16},
  };
  for (const shape& s : shapes) {
    described_storage table(s.doubles, s.first, s.row_stride, s.column_stride);
    ASSERT_TRUE(runge_table(subdivision_equidistant, 10, table.layout)) << s.what;
    int32_t written = 0;
    // Cells are counted by bits because the sentinel is a NaN and would never compare equal as a
    // double.
    for (double v : table.cells) written += bits(v) != bits(untouched);
    EXPECT_EQ(written, 2000) << s.what;
    for (int32_t j = 1; j <= grid_points; ++j)
      for (int32_t r = 1; r <= 2; ++r)
        ASSERT_EQ(bits(table.at(r, j)), bits(plain.at(r, j)))
            << s.what << " (" << r << ", " << j << ")";
  }
}

// For each invalid choice, runge_table returns false and leaves every sentinel in place, whether
// the type, the degree or both are invalid.
TEST(TableWithoutViewer, NoTableForAnInvalidChoice) {
  const struct choice {
    int32_t type, degree;
  } choices[] = {{1, 0},  {2, -1}, {1, 51}, {2, INT32_MIN},          {1, INT32_MAX}, {3, 5},
                 {0, 10}, {4, 10}, {-1, 1}, {subdivision_other, 50}, {INT32_MIN, 1}};
  for (const choice& c : choices) {
    described_storage table(2000, 0, 8, 16);
    EXPECT_FALSE(runge_table(c.type, c.degree, table.layout)) << c.type << " " << c.degree;
    for (double v : table.cells) ASSERT_EQ(bits(v), bits(untouched)) << c.type << " " << c.degree;
  }
}

// At degree 2 the equidistant nodes are -5, 0 and 5, and y holds f at each node.
TEST(RungeSamples, NodesAndTheRungeFunctionAtThem) {
  node_array x{}, y{};
  ASSERT_TRUE(runge_samples(subdivision_equidistant, 2, x, y));
  EXPECT_EQ(x[0], -5.0);
  EXPECT_EQ(x[1], 0.0);
  EXPECT_EQ(x[2], 5.0);
  EXPECT_EQ(bits(y[0]), bits(1.0 / 26.0));
  EXPECT_EQ(y[1], 1.0);
  EXPECT_EQ(bits(y[2]), bits(1.0 / 26.0));

  ASSERT_TRUE(runge_samples(subdivision_chebyshev, 10, x, y));
  for (int32_t i = 0; i <= 10; ++i) {
    // The square and the sum are rounded separately, the order that y must match bit for bit.
    double s = x[i] * x[i];
    s = s + 1.0;
    EXPECT_EQ(bits(y[i]), bits(1.0 / s)) << i;
  }
}

// These types produce no nodes: runge_samples returns false, and all max_nodes entries of both
// arrays keep the sentinel.
TEST(RungeSamples, NothingForATypeWithoutNodes) {
  for (int32_t type : {0, subdivision_other, 4, -1}) {
    node_array x, y;
    for (int32_t i = 0; i < max_nodes; ++i) x[i] = y[i] = untouched;
    EXPECT_FALSE(runge_samples(type, 10, x, y)) << type;
    for (int32_t i = 0; i < max_nodes; ++i) {
      ASSERT_EQ(bits(x[i]), bits(untouched)) << type;
      ASSERT_EQ(bits(y[i]), bits(untouched)) << type;
    }
  }
}

}  // namespace
