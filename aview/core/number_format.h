// Numbers as the viewer writes them: the table's cells, the clipboard text and CSV files.
#pragma once

#include <string>

#include "aview/core/array_snapshot.h"

namespace aview {

inline constexpr int short_digits = 6;  // the table's default, like %.6g
inline constexpr int full_digits = 17;  // enough for every double to read back exactly

// `value` with `digits` significant digits in the shortest of fixed or exponent notation
// (%.Ng); "nan", "inf", "-inf" for the non-finite values. Independent of the C locale.
std::string format_value(double value, int digits);

// The array as text, one line per row (CR LF), elements separated by `separator`.
std::string table_text(const array_snapshot& snapshot, char separator, int digits);

// CSV file contents: always full precision, so the file reads back to the same doubles.
inline std::string csv_text(const array_snapshot& snapshot) {
  return table_text(snapshot, ',', full_digits);
}

}  // namespace aview
