#include "aview/views/plot/error_csv.h"

#include <vector>

#include "aview/core/number_format.h"
#include "aview/views/plot/error_series.h"
#include "aview/views/plot/series.h"

namespace aview::plot {

std::string error_csv_text(const array_snapshot& data, const formula& f) {
  std::string text;
  const plot_series s = make_series(data, plot_mode::vector, true);
  if (s.points() == 0 || s.curves.empty()) return text;
  std::vector<largest_error> largest;
  const plot_series errors = error_series(s, f, largest);
  text += "column";
  for (int32_t r = 0; r < data.rows; ++r)
    text += ",row " + std::to_string(int64_t{data.row_lower} + r);
  for (const curve& k : errors.curves)
    text +=
        errors.curves.size() == 1 ? std::string(",error") : ",error row " + std::to_string(k.row);
  text += "\r\n";
  for (int32_t c = 0; c < data.columns; ++c) {
    text += std::to_string(int64_t{data.column_lower} + c);
    for (int32_t r = 0; r < data.rows; ++r) {
      text += ',';
      text += format_value(data.at(r, c), full_digits);
    }
    for (const curve& k : errors.curves) {
      text += ',';
      text += format_value(k.y[static_cast<std::size_t>(c)], full_digits);
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace aview::plot
