// Numbers as the viewer writes them: the table's cells, the clipboard text, CSV files, the
// plot's tick labels and the status bar. All through std::to_chars: a host process that
// sets a locale with a decimal comma still gets "0.5".
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "aview/core/array_snapshot.h"

namespace aview {

inline constexpr int short_digits = 6;  // the table's default, like %.6g
inline constexpr int full_digits = 17;  // enough for every double to read back exactly

// `value` with `digits` significant digits in the shortest of fixed or exponent notation
// (%.Ng); "nan", "inf", "-inf" for the non-finite values. Independent of the C locale.
std::string format_value(double value, int digits = short_digits);

// A tick value written with as many digits as the step needs: "0", "0.25", "-3", "1e6",
// "2.5e-5". Exponents on an axis whose largest |value| reaches 1e6 or stays below 1e-4.
std::string format_tick(double value, double step, double axis_max_abs);

// The array as text, lines ending in CR LF, fields separated by `separator`, with a header
// line and the indices (lower bounds honoured) in the first field. One line per row
// ("row,column 1,column 2"), or, transposed, one line per column ("column,row 1,row 2"),
// which reads as records. No elements: no text at all, not even the header.
std::string table_text(const array_snapshot& snapshot, char separator, int digits, bool transposed);

// The same text handed to `out` in blocks of about `block_bytes` (whole lines where they fit),
// so that neither the text nor a file of it needs memory for all of it. Stops, returning
// false, when `out` does.
bool write_table_text(const array_snapshot& snapshot, char separator, int digits, bool transposed,
                      const std::function<bool(std::string_view)>& out,
                      std::size_t block_bytes = std::size_t{1} << 20);
// The fewest bytes the text can take: what a table without room for them cannot hold.
std::size_t least_table_text_bytes(const array_snapshot& snapshot);

// CSV file contents: always full precision, so the file reads back to the same doubles.
inline std::string csv_text(const array_snapshot& snapshot, bool transposed) {
  return table_text(snapshot, ',', full_digits, transposed);
}

// Whether an array of this shape reads better transposed: many more columns than rows, as a
// 2 x 1000 table of (x, y) pairs.
bool reads_as_records(int64_t rows, int64_t columns);

}  // namespace aview
