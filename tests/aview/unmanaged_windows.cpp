// Under Wine without a window manager (Xvfb) every destroyed top-level window waits about
// two seconds for a manager that never answers. Unmanaged windows do not wait. The setting
// is this test program's own in the Wine prefix, read when the first window is made, so it
// is written before main runs.
#include <windows.h>

#include <string>

namespace {

const bool unmanaged = [] {
  if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") == nullptr) return false;
  wchar_t program[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return false;
  const wchar_t* name = program;
  for (const wchar_t* p = program; *p != 0; ++p)
    if (*p == L'\\' || *p == L'/') name = p + 1;
  const std::wstring key = std::wstring(L"Software\\Wine\\AppDefaults\\") + name + L"\\X11 Driver";
  return RegSetKeyValueW(HKEY_CURRENT_USER, key.c_str(), L"Managed", REG_SZ, L"N", 4) ==
         ERROR_SUCCESS;
}();

}  // namespace
