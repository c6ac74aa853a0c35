#include "aview/views/plot/reference_curve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace aview::plot {
namespace {

// A formula's text is ASCII and the minus sign U+2212 (the reader refuses anything else);
// a tab is drawn as the blank it reads as, other bytes are widened as they are, so that
// nothing is lost from a text that did not come through it.
std::wstring widened(std::string_view text) {
  constexpr std::string_view minus_sign = "\xe2\x88\x92";
  std::wstring w;
  w.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, minus_sign.size()) == minus_sign) {
      w += L'\x2212';
      i += minus_sign.size() - 1;
    } else {
      w += text[i] == '\t' ? L' ' : static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    }
  }
  return w;
}

}  // namespace

void sample_reference(const formula& f, double x0, double x1, std::size_t columns,
                      reference_samples& out) {
  out.x.resize(columns);
  out.y.resize(columns);
  const double n = static_cast<double>(columns);
  // point_at keeps the centres finite where x1 - x0 overflows, and each one apart from
  // its neighbours down to the doubles' own spacing when the view is narrow.
  for (std::size_t i = 0; i < columns; ++i)
    out.x[i] = point_at(x0, x1, (static_cast<double>(i) + 0.5) / n);
  f.evaluate(out.x, out.y);
  for (double& y : out.y)
    if (!std::isfinite(y)) y = std::numeric_limits<double>::quiet_NaN();
}

std::size_t pixel_columns(const view_mapping& m) {
  const double width = std::ceil(m.area.right - m.area.left);
  return width >= 1 && std::isfinite(width) ? static_cast<std::size_t>(width) : 1;
}

const reference_samples& reference_curve::samples(const formula& f, const view_mapping& m) {
  const std::size_t columns = pixel_columns(m);
  if (!valid_ || text_ != f.text() || !(x0_ == m.view.x0) || !(x1_ == m.view.x1) ||
      columns_ != columns) {
    sample_reference(f, m.view.x0, m.view.x1, columns, samples_);
    text_ = f.text(), x0_ = m.view.x0, x1_ = m.view.x1, columns_ = columns;
    valid_ = true;
  }
  return samples_;
}

void reference_curve::polylines_for(const formula& f, const axis_transform& t,
                                    const view_mapping& m, double margin, polylines& out) {
  out.clear();
  const reference_samples& s = samples(f, m);
  // One point per column already: nothing for the column thinning to take away.
  build_polylines(series_values::in_place(s.x.data(), s.x.size()),
                  series_values::in_place(s.y.data(), s.y.size()), t, m, margin, out, false);
}

std::wstring reference_legend_text(std::string_view formula_text) {
  return L"f(x) = " + widened(formula_text);
}

std::wstring error_title_text(std::string_view formula_text) {
  return L"error to " + reference_legend_text(formula_text);
}

}  // namespace aview::plot
