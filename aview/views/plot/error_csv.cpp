/*
 * Writes the header and then one line per point: its column, each row's value, and each curve's
 * error. Errors are computed `error_block` points at a time into one buffer, so only one block of
 * them is held. Text goes out through `text_blocks`; a refused block stops the writing and returns
 * false.
 */
#include "aview/views/plot/error_csv.h"

#include <algorithm>
#include <vector>

#include "aview/core/number_format.h"
#include "aview/core/text_blocks.h"
#include "aview/views/plot/error_series.h"
#include "aview/views/plot/series.h"

namespace aview::plot {

bool write_error_csv(const array_snapshot& data, const formula& f,
                     const std::function<bool(std::string_view)>& out, std::size_t block_bytes,
                     std::atomic<std::size_t>* lines_done) {
  // Read in place: the series holds no values of its own.
  const plot_series s = make_series(data, plot_mode::vector, true);
  // With no points or no curves, nothing is written and the call succeeds.
  if (s.points() == 0 || s.curves.empty()) return true;
  text_blocks text(out, block_bytes);
  text.put("column");
  for (int32_t r = 0; r < data.rows; ++r) {
    // False means `out` refused a block, so the writing stops.
    if (!text.make_room()) return false;
    text.put(",row ");
    text.put_index(int64_t{data.row_lower} + r);
  }
  for (const curve& k : s.curves) {
    if (!text.make_room()) return false;
    text.put(s.curves.size() == 1 ? std::string_view(",error") : std::string_view(",error row "));
    if (s.curves.size() != 1) text.put_index(k.row);
  }
  text.put("\r\n");
  const std::size_t n = s.points(), curves = s.curves.size();
  std::vector<double> errors(curves * error_block);
  for (std::size_t from = 0; from < n; from += error_block) {
    const std::size_t count = std::min(error_block, n - from);
    // The block's errors are laid out curve by curve, `count` apiece, so curve k of point i is at
    // k * count + i.
    errors_at(s, f, from, count, errors.data());
    for (std::size_t i = 0; i < count; ++i) {
      const auto c = static_cast<int32_t>(from + i);
      if (!text.make_room()) return false;
      text.put_index(int64_t{data.column_lower} + c);
      for (int32_t r = 0; r < data.rows; ++r) {
        if (!text.make_room()) return false;
        text.put(',');
        text.put_value(data.at(r, c), full_digits);
      }
      for (std::size_t k = 0; k < curves; ++k) {
        if (!text.make_room()) return false;
        text.put(',');
        text.put_value(errors[k * count + i], full_digits);
      }
      text.put("\r\n");
    }
    // Progress is counted in whole blocks, after each block's lines.
    if (lines_done != nullptr) lines_done->store(from + count, std::memory_order_relaxed);
  }
  return text.flush();
}

std::string error_csv_text(const array_snapshot& data, const formula& f) {
  std::string text;
  // The sink always accepts, so the whole text is gathered and the result can be ignored.
  write_error_csv(data, f, [&](std::string_view block) {
    text += block;
    return true;
  });
  return text;
}

}  // namespace aview::plot
