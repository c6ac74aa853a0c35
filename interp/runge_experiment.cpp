#include <cstdlib>

#include "interp/interp.h"
#include "viewer/plot_table.h"

void runge_experiment(const int32_t& type, const int32_t& degree) {
  const int32_t& n = degree;
  if (n < 1) std::exit(0);
  if (n > max_degree) std::exit(0);
  if (type == subdivision_other) std::exit(0);

  node_array x;
  node_array y;
  // No list item selected: no nodes, nothing to compute or show.
  if (!runge_samples(type, n, x, y)) return;

  allocate_plot_table();
  const agl_descriptor& descriptor = plot_table_descriptor();
  if (descriptor.base == 0) return;  // no storage: nothing may be written

  const table_layout table = {descriptor.base, descriptor.offset, descriptor.dims[0].stride,
                              descriptor.dims[1].stride};
  tabulate_interpolant(x, y, n, table);

  show_plot_table();
}
