/*
 * Formats doubles to a given number of significant digits, and writes an array snapshot as text:
 * one line per row, the values joined by the separator, each line ended by CR LF, so 2 x 2 values
 * with ',' give "1,2\r\n3,4\r\n".
 */
#include "aview/value_format.h"

#include <charconv>
#include <cmath>

namespace aview {

std::string format_value(double value, int digits) {
  if (std::isnan(value)) return "nan";
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
  return std::string(buffer, result.ptr);
}

std::string table_text(const array_snapshot& snapshot, char separator, int digits) {
  std::string text;
  // No elements: no lines either, however many rows an empty row would make.
  if (snapshot.rows == 0 || snapshot.columns == 0) return text;
  // This is only a size guess of digits + 8 characters per value; longer text just grows the
  // string.
  text.reserve(static_cast<std::size_t>(snapshot.rows) *
               static_cast<std::size_t>(snapshot.columns) * (digits + 8));
  for (int32_t r = 0; r < snapshot.rows; ++r) {
    for (int32_t c = 0; c < snapshot.columns; ++c) {
      if (c > 0) text += separator;
      text += format_value(snapshot.at(r, c), digits);
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace aview
