/*
 * Converts the viewer's byte strings to Win32 wide strings: bytes through the ANSI code page, and
 * names with each control byte swapped for its visible symbol, every printable run between them
 * converted by the first function.
 */
#include "aview/win32/text.h"

#include <windows.h>

namespace aview {

std::wstring from_code_page(const std::string& bytes) {
  if (bytes.empty()) return {};
  // With no output buffer, this call only returns the wide length, which sizes the second call.
  const int length =
      MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), length);
  return wide;
}

std::wstring visible_name(const std::string& name) {
  constexpr unsigned char first_printable = 0x20, del = 0x7F;
  constexpr wchar_t control_pictures = 0x2400, del_picture = 0x2421;
  std::wstring visible;
  std::size_t start = 0;
  // Runs one step past the end so the final printable run is also converted; e.g. "a\tb" gives
  // "a", U+2409, "b".
  for (std::size_t i = 0; i <= name.size(); ++i) {
    const auto byte = i < name.size() ? static_cast<unsigned char>(name[i]) : 0u;
    if (i < name.size() && byte >= first_printable && byte != del) continue;
    visible += from_code_page(name.substr(start, i - start));
    if (i < name.size())
      visible += byte == del ? del_picture : static_cast<wchar_t>(control_pictures + byte);
    start = i + 1;
  }
  return visible;
}

}  // namespace aview
