// Text between the viewer's byte strings and the wide strings of Win32.
#pragma once

#include <string>

namespace aview {

// Bytes in the system's code page (ANSI), e.g. an array's name: it may hold any bytes, so
// no terminator is assumed and none is counted.
std::wstring from_code_page(const std::string& bytes);

// A name as a title shows it: NUL and the other control bytes as their visible symbols
// (U+2400..U+2421), so that nothing ends the title early or goes unseen.
std::wstring visible_name(const std::string& name);

// ASCII text such as formatted numbers, one wide character per byte.
inline std::wstring from_ascii(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

}  // namespace aview
