#include "aview/views/plot/series.h"

namespace aview::plot {
namespace {

std::string rows_label(int64_t first, int64_t last) {
  if (first == last) return "row " + std::to_string(first);
  return "rows " + std::to_string(first) + ".." + std::to_string(last);
}

// One pass over the row, no zeros written first: at ten million points every pass over
// fresh memory counts.
void take_row(const array_snapshot& data, int32_t r, std::vector<double>& out) {
  const auto n = static_cast<std::size_t>(data.columns), rows = static_cast<std::size_t>(data.rows);
  const double* in = data.values.data() + r;
  out.clear();
  out.reserve(n);
  for (std::size_t c = 0; c < n; ++c) out.push_back(in[c * rows]);
}

}  // namespace

plot_series make_series(const array_snapshot& data, plot_mode mode) {
  plot_series s;
  if (data.rows <= 0 || data.columns <= 0 ||
      data.values.size() <
          static_cast<std::size_t>(data.rows) * static_cast<std::size_t>(data.columns))
    return s;
  const auto n = static_cast<std::size_t>(data.columns);
  s.first_column = data.column_lower;

  const bool against_row_one = mode == plot_mode::vector && data.rows >= 2;
  if (against_row_one) {
    take_row(data, 0, s.x);
    s.x_label = rows_label(data.row_lower, data.row_lower);
  } else {
    s.x.reserve(n);
    for (std::size_t c = 0; c < n; ++c) s.x.push_back(static_cast<double>(s.column(c)));
    s.x_label = "column";
  }
  const int32_t first = against_row_one ? 1 : 0;
  for (int32_t r = first; r < data.rows; ++r) {
    curve k;
    k.row = int64_t{data.row_lower} + r;
    take_row(data, r, k.y);
    s.curves.push_back(std::move(k));
  }
  s.y_label = rows_label(int64_t{data.row_lower} + first, int64_t{data.row_lower} + data.rows - 1);
  return s;
}

}  // namespace aview::plot
