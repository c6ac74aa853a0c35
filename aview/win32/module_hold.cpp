#include "aview/win32/module_hold.h"

#include <algorithm>

#include "aview/win32/handles.h"

namespace aview {

namespace {

// Waits for the holding thread to destroy `anchor`, which it does only from its message loop,
// outside this code; then the reference goes with this thread. A thread that never takes its
// messages again keeps the library loaded.
DWORD WINAPI let_go(void* anchor) {
  const auto window = static_cast<HWND>(anchor);
  for (DWORD pause = 1; IsWindow(window); pause = std::min<DWORD>(pause * 2, 100)) Sleep(pause);
  FreeLibraryAndExitThread(this_module(), 0);
}

}  // namespace

void module_hold::keep(bool needed) {
  if (needed == held_) return;
  if (needed) {
    HMODULE module = nullptr;
    held_ = GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                               reinterpret_cast<LPCWSTR>(&let_go), &module) != FALSE;
    return;
  }
  // A system class: the window's procedure is not in this library.
  HWND anchor = CreateWindowExW(0, L"STATIC", nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                nullptr, nullptr);
  if (anchor == nullptr) return;  // the reference stays until a later try
  HANDLE thread = CreateThread(nullptr, 0, let_go, anchor, 0, nullptr);
  if (thread == nullptr) {
    DestroyWindow(anchor);
    return;
  }
  CloseHandle(thread);
  PostMessageW(anchor, WM_CLOSE, 0, 0);
  held_ = false;
}

}  // namespace aview
