// A formula drawn beside the data (the reference curve): sampled once per pixel column of
// the view, whatever the data's spacing, so that it stays right however far the view is
// zoomed in. Portable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "aview/core/formula.h"
#include "aview/views/plot/axis.h"
#include "aview/views/plot/view_box.h"

namespace aview::plot {

// f at the centres of `columns` equal columns of [x0, x1]; y is NaN wherever f is not
// finite, which the polylines leave as a gap.
struct reference_samples {
  std::vector<double> x, y;
};
void sample_reference(const formula& f, double x0, double x1, std::size_t columns,
                      reference_samples& out);

// The pixel columns of a mapping's plot area (at least one).
std::size_t pixel_columns(const view_mapping& m);

// The curve's samples for a view, kept while the formula, the x range and the column count
// stay the same (a pan in y, or a new frame of the same view, samples nothing again).
class reference_curve {
 public:
  const reference_samples& samples(const formula& f, const view_mapping& m);
  // Its pixel polylines for the mapping and axis, clipped to the area widened by `margin`;
  // gaps where f is not finite or has no place on the axis (f <= 0 on a log axis).
  void polylines_for(const formula& f, const axis_transform& t, const view_mapping& m,
                     double margin, polylines& out);

 private:
  reference_samples samples_;
  std::string text_;
  double x0_ = 0, x1_ = 0;
  std::size_t columns_ = 0;
  bool valid_ = false;
};

// How it is drawn: a dark grey apart from every run's colour, dashed, thinner than the
// curve on show; lengths in pixels at 96 DPI.
inline constexpr uint32_t reference_colour = 0x5A5A5A;
inline constexpr double reference_width = 1.5, reference_dash_on = 7, reference_dash_off = 4;

// The legend's name for it: "f(x) = 1/(1+x^2)".
std::wstring reference_legend_text(std::string_view formula_text);
// The title and y axis label of the error view: "error to f(x) = 1/(1+x^2)".
std::wstring error_title_text(std::string_view formula_text);

}  // namespace aview::plot
