/*
 * Reduces a path to the name Windows reads for its last part and upper-cases it in ASCII. That
 * name is returned only when it is one of the reserved device names. A device-namespace path is
 * returned upper-cased after its prefix, without that check.
 */
#include "aview/core/device_names.h"

#include <array>

namespace aview {

namespace {

wchar_t upper(wchar_t c) {
  // Only ASCII letters are folded; any other character is kept as it is.
  return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

std::wstring upper(std::wstring_view text) {
  std::wstring result;
  for (const wchar_t c : text) result += upper(c);
  return result;
}

bool is_device(const std::wstring& name) {
  static constexpr std::array<std::wstring_view, 6> plain = {L"CON", L"PRN",    L"AUX",
                                                             L"NUL", L"CONIN$", L"CONOUT$"};
  for (const std::wstring_view device : plain)
    if (name == device) return true;
  if (name.size() != 4 || (name.compare(0, 3, L"COM") != 0 && name.compare(0, 3, L"LPT") != 0))
    return false;
  // 1-9, and the superscripts 1, 2 and 3 that Windows also takes for a port's number.
  const wchar_t digit = name[3];
  return (digit >= L'1' && digit <= L'9') || digit == L'\u00b9' || digit == L'\u00b2' ||
         digit == L'\u00b3';
}

}  // namespace

std::wstring device_named_by(std::wstring_view path) {
  const bool device_namespace = path.size() >= 4 && (path[0] == L'\\' || path[0] == L'/') &&
                                (path[1] == L'\\' || path[1] == L'/') && path[2] == L'.' &&
                                (path[3] == L'\\' || path[3] == L'/');
  if (device_namespace) return path.size() > 4 ? upper(path.substr(4)) : std::wstring(path);
  // With no separator, npos + 1 wraps to 0 and the whole path is the name.
  std::wstring_view name = path.substr(path.find_last_of(L"\\/") + 1);
  if (name.size() >= 2 && name[1] == L':') name.remove_prefix(2);  // "C:aux"
  // Windows reads the part before the first dot or colon, trailing spaces dropped.
  name = name.substr(0, name.find_first_of(L".:"));
  while (!name.empty() && name.back() == L' ') name.remove_suffix(1);
  // For C:\dir\Aux .csv the name is "Aux .csv", then "Aux ", then "Aux", and the result is "AUX".
  std::wstring device = upper(name);
  return is_device(device) ? device : std::wstring();
}

}  // namespace aview
