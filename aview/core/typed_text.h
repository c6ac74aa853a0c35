// Texts the user types for the pictures: titles, axis names, legend labels. Bounded, so that
// every one of them draws in a few milliseconds whatever its script and fits the settings
// file, and on one line, since each is drawn as one run of text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace aview {

// The most UTF-16 code units such a text holds (what an edit box counts: a character beyond
// the Basic Multilingual Plane takes two).
inline constexpr std::size_t typed_text_units = 256;

// The text cut to at most `units` UTF-16 code units, never between the two halves of a
// character. A wchar_t beyond 0xFFFF (where wchar_t has 32 bits) counts two.
std::wstring cut_typed_text(std::wstring_view text, std::size_t units = typed_text_units);

// The text as one line: line breaks at its ends dropped, every other line break (CR LF, CR,
// LF, U+0085, U+2028, U+2029) and every tab or other control character a blank.
std::wstring one_line(std::wstring_view text);

// The text without the characters that set a direction for what follows (embeddings,
// overrides, isolates): its letters give it its direction. GDI draws such a text as wide as
// it measures it, and a long run of overrides costs it milliseconds where the letters
// alone cost microseconds.
std::wstring without_direction_controls(std::wstring_view text);

}  // namespace aview
