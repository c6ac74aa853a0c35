/*
 * Finds user32 functions by name at run time so the program still loads where they are missing.
 * dpi_awareness_scope switches the calling thread to per-monitor v2 awareness, falling back to
 * per-monitor, and its destructor restores the context it replaced. window_dpi asks
 * GetDpiForWindow, otherwise reads LOGPIXELSY from the window's DC, with 96 as the last resort.
 */
#include "aview/win32/dpi.h"

namespace aview {

namespace {

using set_context_fn = void*(WINAPI*)(void*);
using dpi_for_window_fn = UINT(WINAPI*)(HWND);

// The awareness contexts are pseudo handles with fixed values.
void* const per_monitor_v2 = reinterpret_cast<void*>(static_cast<intptr_t>(-4));
void* const per_monitor = reinterpret_cast<void*>(static_cast<intptr_t>(-3));

template <typename Fn>
Fn user32_function(const char* name) {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) return nullptr;
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

}  // namespace

dpi_awareness_scope::dpi_awareness_scope() {
  const auto set_context = user32_function<set_context_fn>("SetThreadDpiAwarenessContext");
  if (set_context == nullptr) return;
  // A null return means v2 was refused, so the older context is tried; if both fail previous_
  // stays null and the destructor does nothing.
  previous_ = set_context(per_monitor_v2);
  if (previous_ == nullptr) previous_ = set_context(per_monitor);
}

dpi_awareness_scope::~dpi_awareness_scope() {
  if (previous_ == nullptr) return;
  const auto set_context = user32_function<set_context_fn>("SetThreadDpiAwarenessContext");
  if (set_context != nullptr) set_context(previous_);
}

int window_dpi(HWND window) {
  // Looked up once per process; a 0 result falls through to the DC.
  static const auto dpi_for_window = user32_function<dpi_for_window_fn>("GetDpiForWindow");
  if (dpi_for_window != nullptr) {
    const UINT dpi = dpi_for_window(window);
    if (dpi != 0) return static_cast<int>(dpi);
  }
  HDC dc = GetDC(window);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(window, dc);
  return dpi > 0 ? dpi : 96;
}

}  // namespace aview
