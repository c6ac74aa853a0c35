/*
 * Bounds and flattens typed text using tests on single code units: cut_typed_text counts UTF-16
 * units as it walks, one_line trims line breaks at the ends and blanks breaks and controls inside,
 * and without_direction_controls filters out bidirectional controls. The three share only the
 * private character tests and may be called in any order.
 */
#include "aview/core/typed_text.h"

#include <cstdint>

namespace aview {
namespace {

bool is_high_surrogate(wchar_t c) {
  return c >= 0xD800 && c <= 0xDBFF;
}

bool is_low_surrogate(wchar_t c) {
  return c >= 0xDC00 && c <= 0xDFFF;
}

// Only where wchar_t holds a whole character beyond the BMP.
bool beyond_bmp(wchar_t c) {
  return (static_cast<std::uint32_t>(c) >> 16) != 0;
}

bool is_line_break(wchar_t c) {
  return c == L'\r' || c == L'\n' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool is_control(wchar_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
}

}  // namespace

std::wstring cut_typed_text(std::wstring_view text, std::size_t units) {
  std::size_t used = 0, i = 0;
  while (i < text.size()) {
    const bool pair =
        is_high_surrogate(text[i]) && i + 1 < text.size() && is_low_surrogate(text[i + 1]);
    // A valid surrogate pair costs 2 and is stepped over whole; a lone surrogate costs 1. With
    // units=3 and "a", a pair, "b", the loop keeps "a" and the pair (3) and stops at "b" (4).
    const std::size_t cost = pair || beyond_bmp(text[i]) ? 2 : 1;
    if (used + cost > units) break;
    used += cost;
    i += pair ? 2 : 1;
  }
  return std::wstring(text.substr(0, i));
}

std::wstring one_line(std::wstring_view text) {
  while (!text.empty() && is_line_break(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_line_break(text.back())) text.remove_suffix(1);
  std::wstring out;
  out.reserve(text.size());
  // After trimming, any break left is inside the text and becomes one blank; for CR LF the CR is
  // skipped and only the LF is blanked.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n') continue;  // one break
    out += is_line_break(text[i]) || is_control(text[i]) ? L' ' : text[i];
  }
  return out;
}

std::wstring without_direction_controls(std::wstring_view text) {
  std::wstring out;
  out.reserve(text.size());
  for (const wchar_t c : text)
    if (!((c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069))) out += c;
  return out;
}

}  // namespace aview
