#include "aview/views/plot/row_style.h"

#include <iterator>
#include <string>

#include "aview/views/plot/plot_layout.h"

namespace aview::plot {
namespace {

// Solid, dashed, dotted, long dashes, then again: patterns far enough apart to be told at
// a glance in a legend's sample.
constexpr dash_pattern row_dashes[] = {{0, 0}, {7, 4}, {1.5, 3}, {14, 4}};

}  // namespace

dash_pattern row_dash(std::size_t k, double s) {
  const dash_pattern& d = row_dashes[k % std::size(row_dashes)];
  return {d.on * s, d.off * s};
}

void dash_rows(const render_input& in, double s, std::vector<drawn_curve>& curves) {
  if (!in.compare) return;
  std::size_t n = 0;
  const auto dash = [&](const plot_series& series) {
    for (std::size_t k = 0; k < series.curves.size() && n < curves.size(); ++k)
      curves[n++].dash = row_dash(k, s);
  };
  for (const run_curves& r : in.behind) dash(*r.series);
  dash(*in.series);
}

void add_row_lines(const render_input& in, double s, std::vector<legend_entry>& lines) {
  if (!in.compare || in.series == nullptr || in.series->curves.size() < 2) return;
  const auto& curves = in.series->curves;
  for (std::size_t k = 0; k < curves.size() && lines.size() < 12; ++k)
    lines.push_back(
        {L"", plot_text_rgb, false, L"row " + std::to_wstring(curves[k].row), row_dash(k, s)});
}

}  // namespace aview::plot
