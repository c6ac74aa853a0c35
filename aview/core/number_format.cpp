/*
 * Turns doubles into text with std::to_chars, so the C locale never affects the result.
 * format_value uses general notation with a chosen number of significant digits. format_tick takes
 * its decimals from the decade of the step, switches to trimmed scientific notation on very large
 * or very small axes, and tidies the exponent and negative zero. reads_as_records is a shape test
 * for transposing.
 */
#include "aview/core/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace aview {

namespace {

// "2.50" -> "2.5", "3.000" -> "3"; an exponent part is kept.
std::string trim_zeros(std::string s) {
  auto dot = s.find('.');
  if (dot == std::string::npos) return s;
  // Only an exponent after the dot is split off, so the zeros of "2.500e+06" are trimmed while the
  // exponent is kept.
  auto end = s.find_first_of("e", dot);
  std::string tail = end == std::string::npos ? "" : s.substr(end);
  std::string head = end == std::string::npos ? s : s.substr(0, end);
  while (!head.empty() && head.back() == '0') head.pop_back();
  if (!head.empty() && head.back() == '.') head.pop_back();
  return head + tail;
}

std::string chars(double value, std::chars_format format, int precision) {
  char buffer[400];  // fixed notation of the largest doubles
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string format_value(double value, int digits) {
  if (std::isnan(value)) return "nan";
  return chars(value, std::chars_format::general, digits);
}

std::string format_tick(double v, double step, double axis_max_abs) {
  if (v == 0 || !std::isfinite(v))
    return std::isfinite(v) ? "0" : (std::isnan(v) ? "nan" : v > 0 ? "inf" : "-inf");
  // This is the step's decade: step 0.5 gives floor(-0.301) = -1, so one decimal, and step 10
  // gives 1, so no decimals. The small nudge keeps a log10 that lands just below a whole number
  // from dropping a decade.
  const int step_exp = static_cast<int>(std::floor(std::log10(step) + 1e-9));
  const int v_exp = static_cast<int>(std::floor(std::log10(std::abs(v)) + 1e-12));
  if (axis_max_abs >= 1e6 || axis_max_abs < 1e-4) {
    // Significant digits span from the value's decade down to the step's. For v 2500000 with step
    // 500000, that is 6 - 5 + 1 = 2, so to_chars gives "2.5e+06".
    const int digits = std::clamp(v_exp - step_exp + 1, 1, 17);
    // One more digit than the step strictly needs would show noise; to_chars rounds correctly.
    const std::string s = chars(v, std::chars_format::scientific, digits - 1);
    const auto e = s.find('e');
    int exponent = 0;
    const char* digits_begin = s.c_str() + e + 1;
    if (*digits_begin == '+') ++digits_begin;
    // The exponent is read back as an int so that "e+06" becomes "e6" and "e-05" becomes "e-5".
    std::from_chars(digits_begin, s.c_str() + s.size(), exponent);
    return trim_zeros(s.substr(0, e)) + "e" + std::to_string(exponent);
  }
  const int decimals = std::clamp(-step_exp, 0, 17);
  std::string s = trim_zeros(chars(v, std::chars_format::fixed, decimals));
  // Small negatives can round to "-0", such as -0.0001 with no decimals. That is shown as "0".
  if (s == "-0") s = "0";
  return s;
}

bool reads_as_records(int64_t rows, int64_t columns) {
  // For example, 2 x 1000 reads as records. 2 x 7 does not, because fewer than 8 columns never do.
  return rows > 0 && columns >= 4 * rows && columns >= 8;
}

}  // namespace aview
