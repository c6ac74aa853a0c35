// Owners of GDI objects, DCs and other handles: each frees exactly what it took, once.
#pragma once

#include <windows.h>

#include <utility>

namespace aview {

template <typename Handle>
class gdi_object {
 public:
  gdi_object() = default;
  explicit gdi_object(Handle handle) : handle_(handle) {}
  gdi_object(const gdi_object&) = delete;
  gdi_object& operator=(const gdi_object&) = delete;
  gdi_object(gdi_object&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  gdi_object& operator=(gdi_object&& other) noexcept {
    if (this != &other) reset(std::exchange(other.handle_, nullptr));
    return *this;
  }
  ~gdi_object() { reset(); }

  void reset(Handle handle = nullptr) {
    if (handle_ != nullptr) DeleteObject(handle_);
    handle_ = handle;
  }
  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  Handle handle_ = nullptr;
};

// Selects an object into a DC and puts the previous one back.
class selection {
 public:
  selection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  selection(const selection&) = delete;
  selection& operator=(const selection&) = delete;
  ~selection() { SelectObject(dc_, previous_); }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

class memory_dc {
 public:
  explicit memory_dc(HDC compatible_with) : dc_(CreateCompatibleDC(compatible_with)) {}
  memory_dc(const memory_dc&) = delete;
  memory_dc& operator=(const memory_dc&) = delete;
  ~memory_dc() {
    if (dc_ != nullptr) DeleteDC(dc_);
  }
  HDC get() const { return dc_; }

 private:
  HDC dc_;
};

class paint_scope {
 public:
  explicit paint_scope(HWND window) : window_(window) { dc_ = BeginPaint(window_, &paint_); }
  paint_scope(const paint_scope&) = delete;
  paint_scope& operator=(const paint_scope&) = delete;
  ~paint_scope() { EndPaint(window_, &paint_); }
  HDC dc() const { return dc_; }

 private:
  HWND window_;
  PAINTSTRUCT paint_{};
  HDC dc_ = nullptr;
};

// The module (this DLL, or the program the code is linked into) that holds `address`.
inline HINSTANCE module_containing(const void* address) {
  HMODULE module = nullptr;
  GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      static_cast<LPCWSTR>(address), &module);
  return module;
}

// The module this code is linked into: the one window classes and windows belong to.
inline HINSTANCE this_module() {
  return module_containing(reinterpret_cast<const void*>(&this_module));
}

// Registers a window class of this module with the arrow cursor; true also when it was
// already registered.
inline bool register_window_class(const wchar_t* name, WNDPROC procedure, UINT style = 0) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.style = style;
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = this_module();
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = name;
  return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// Draws through `paint(dc, area)` into an off-screen bitmap, then copies it to `target` in
// one blit: no flicker.
template <typename Paint>
void paint_buffered(HDC target, const RECT& area, Paint&& paint) {
  const int width = area.right - area.left;
  const int height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return;
  memory_dc buffer(target);
  gdi_object<HBITMAP> bitmap(CreateCompatibleBitmap(target, width, height));
  if (buffer.get() == nullptr || !bitmap) {
    paint(target, area);
    return;
  }
  selection selected(buffer.get(), bitmap.get());
  SetWindowOrgEx(buffer.get(), area.left, area.top, nullptr);
  paint(buffer.get(), area);
  SetWindowOrgEx(buffer.get(), 0, 0, nullptr);
  BitBlt(target, area.left, area.top, width, height, buffer.get(), 0, 0, SRCCOPY);
}

}  // namespace aview
