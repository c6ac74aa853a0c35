#include <cstdlib>

#include "interp/interp.h"
#include "viewer/plot_table.h"

void runge_experiment(const int32_t& type, const int32_t& degree) {
  const int32_t& n = degree;
  if (n < 1) std::exit(0);
  if (n > max_degree) std::exit(0);

  node_array x;
  node_array y;
  switch (type) {
    case subdivision_equidistant:
      equidistant_nodes(n, x);
      break;
    case subdivision_chebyshev:
      chebyshev_nodes(n, x);
      break;
    case subdivision_other:
      std::exit(0);
    default:
      return;  // no list item selected: no nodes, nothing to compute or show
  }

  for (int32_t i = 0; i <= n; ++i) {
    double s = x[i] * x[i];
    s = s + 1.0;
    y[i] = 1.0 / s;
  }

  allocate_plot_table();
  if (plot_table_descriptor().base == 0) return;  // no storage: nothing may be written

  double d = 0.0;
  for (int32_t j = 1; j <= grid_points; ++j) {
    double t = d * grid_step;
    t = t - 5.0;
    plot_element(1, j) = t;
    newton_interpolate(x, y, n, t, plot_element(2, j));
    d = d + 1.0;
  }

  show_plot_table();
}
