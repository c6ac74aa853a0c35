/*
 * Builds the Runge example's samples and tabulates their interpolant into a strided table.
 * runge_samples places the nodes for a subdivision type and sets y = 1/(x² + 1).
 * tabulate_interpolant writes each grid point t to row 1 and its interpolated value to row 2
 * through table_element. runge_table chains these steps after checking the degree.
 */
#include <cstddef>

#include "interp/interp.h"

// The strides and the offset are byte counts. The signed sum is added to base as an unsigned
// value, which wraps for a negative offset.
double& table_element(const table_layout& table, const int32_t& row, const int32_t& column) {
  // The byte offset is summed first: the described origin may lie before the storage.
  const std::ptrdiff_t byte = static_cast<std::ptrdiff_t>(table.offset) +
                              static_cast<std::ptrdiff_t>(row) * table.row_stride +
                              static_cast<std::ptrdiff_t>(column) * table.column_stride;
  return *reinterpret_cast<double*>(table.base + static_cast<uintptr_t>(byte));
}

bool runge_samples(const int32_t& type, const int32_t& n, node_array& x, node_array& y) {
  switch (type) {
    case subdivision_equidistant:
      equidistant_nodes(n, x);
      break;
    case subdivision_chebyshev:
      chebyshev_nodes(n, x);
      break;
    default:
      return false;
  }
  // Fills n + 1 samples, x[0] to x[n].
  for (int32_t i = 0; i <= n; ++i) {
    double s = x[i] * x[i];
    s = s + 1.0;
    y[i] = 1.0 / s;
  }
  return true;
}

void tabulate_interpolant(const node_array& x, const node_array& y, const int32_t& n,
                          const table_layout& table) {
  double d = 0.0;
  // Columns 1 to grid_points inclusive, with t = (j - 1) * grid_step - 5. For example, j = 1 gives
  // t = -5.
  for (int32_t j = 1; j <= grid_points; ++j) {
    double t = d * grid_step;
    t = t - 5.0;
    table_element(table, 1, j) = t;
    newton_interpolate(x, y, n, t, table_element(table, 2, j));
    d = d + 1.0;
  }
}

bool runge_table(const int32_t& type, const int32_t& degree, const table_layout& table) {
  // Degrees outside 1..max_degree are refused before any node is written.
  if (degree < 1 || degree > max_degree) return false;
  node_array x;
  node_array y;
  if (!runge_samples(type, degree, x, y)) return false;
  tabulate_interpolant(x, y, degree, table);
  return true;
}
