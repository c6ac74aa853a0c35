// The Runge experiment: interpolation nodes, Newton interpolation and the tabulation of the
// interpolant of f(x) = 1 / (1 + x^2) on [-5, 5].
#pragma once

#include <bit>
#include <cstdint>

inline constexpr int32_t max_degree = 50;
inline constexpr int32_t max_nodes = max_degree + 1;
inline constexpr int32_t grid_points = 1000;

// Subdivision type codes.
inline constexpr int32_t subdivision_equidistant = 1;
inline constexpr int32_t subdivision_chebyshev = 2;
inline constexpr int32_t subdivision_other = 3;

// Node, value and coefficient arrays hold n + 1 doubles of at most max_nodes.
using node_array = double[max_nodes];

// The grid step, the double nearest to 10/999, taken from its bit pattern.
inline constexpr double grid_step = std::bit_cast<double>(UINT64_C(0x3F848020CD014802));
// The double nearest to pi.
inline constexpr double pi_double = std::bit_cast<double>(UINT64_C(0x400921FB54442D18));

// Round to nearest, every exception masked, no flags raised; on x86 both the SSE unit and
// the x87 unit (53-bit significand), whatever state they were found in.
void set_fp_environment();

// x_k = (10 / n) * k - 5 for k = 0..n; the step is rounded once, then multiplied by k.
// n + 1 passes; nothing is written when n + 1 <= 0. Callers pass n <= max_degree.
void equidistant_nodes(const int32_t& n, node_array& x);

// x_k = 5 * cos((2k + 1) * pi / (2(n + 1))) for k = 0..n, decreasing from near 5.
void chebyshev_nodes(const int32_t& n, node_array& x);

// Newton divided differences of (x_i, y_i), i = 0..n, then nested evaluation at t.
// O(n^2) per call, nothing cached. Nodes must be pairwise distinct; equal nodes give
// infinities or NaN (exceptions are masked).
void newton_interpolate(const node_array& x, const node_array& y, const int32_t& n, const double& t,
                        double& result);

// Storage for the 1000 columns, as its owner describes it: element (row r, column j), both
// counted from 1, is the double at byte offset + r * row_stride + j * column_stride from base.
struct table_layout {
  uintptr_t base;
  int32_t offset;
  int32_t row_stride;
  int32_t column_stride;
};

// Element (row, column), 1-based, of the storage the layout describes.
double& table_element(const table_layout& table, const int32_t& row, const int32_t& column);

// The nodes of the subdivision type in x, and y_i = 1 / (x_i * x_i + 1) at them, i = 0..n.
// False, with nothing written, for a type that has no nodes (anything but 1 and 2).
bool runge_samples(const int32_t& type, const int32_t& n, node_array& x, node_array& y);

// Column j = 1..1000 gets t_j = (j - 1) * grid_step - 5 in row 1 and p(t_j) in row 2, p the
// interpolant through (x_i, y_i), i = 0..n; the grid counter is a double, the product is
// rounded before the subtraction. 1000 calls of newton_interpolate, O(n^2) each.
void tabulate_interpolant(const node_array& x, const node_array& y, const int32_t& n,
                          const table_layout& table);

// The plot table of one run without showing it: the samples, then the 1000 columns, bit for
// bit what the viewer is shown. False, with nothing written, for a degree outside 1..50 or a
// type without nodes.
bool runge_table(const int32_t& type, const int32_t& degree, const table_layout& table);

// One run behind Apply: checks the degree (1..50) and the type, builds the nodes, samples f,
// tabulates p on the 1000-point grid into the plot table and shows it. Ends the process
// with status 0 for a degree outside 1..50 or type 3; any other type returns at once.
void runge_experiment(const int32_t& type, const int32_t& degree);
