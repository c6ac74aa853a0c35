// Text between the viewer's byte strings and the wide strings of Win32.
#pragma once

#include <string>

namespace aview {

// Bytes in the system's code page (ANSI), e.g. an array's name: it may hold any bytes, so
// no terminator is assumed and none is counted.
std::wstring from_code_page(const std::string& bytes);

// ASCII text such as formatted numbers, one wide character per byte.
inline std::wstring from_ascii(const std::string& text) {
  return std::wstring(text.begin(), text.end());
}

}  // namespace aview
