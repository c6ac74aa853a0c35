// RAII for the GDI objects the plot uses. Copying is deleted; moving is not needed.
#pragma once

#include <windows.h>

#include <cstdint>

namespace aview::plot {

template <typename Handle>
class gdi_object {
 public:
  gdi_object() = default;
  explicit gdi_object(Handle h) : handle_(h) {}
  ~gdi_object() { reset(); }
  gdi_object(const gdi_object&) = delete;
  gdi_object& operator=(const gdi_object&) = delete;
  void reset(Handle h = nullptr) {
    if (handle_) DeleteObject(handle_);
    handle_ = h;
  }
  Handle get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }

 private:
  Handle handle_ = nullptr;
};

// Selects an object into a DC for the guard's lifetime.
class selection {
 public:
  selection(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
  ~selection() { SelectObject(dc_, old_); }
  selection(const selection&) = delete;
  selection& operator=(const selection&) = delete;

 private:
  HDC dc_;
  HGDIOBJ old_;
};

// A top-down 32-bit DIB section selected into its own memory DC: GDI draws text on it, the
// rasterizer writes its pixels directly.
class dib_surface {
 public:
  dib_surface() = default;
  ~dib_surface() { release(); }
  dib_surface(const dib_surface&) = delete;
  dib_surface& operator=(const dib_surface&) = delete;

  // Keeps the current bitmap when the size is unchanged. False if GDI refuses.
  bool resize(int width, int height) {
    if (width == width_ && height == height_ && dc_) return true;
    release();
    if (width <= 0 || height <= 0) return false;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    if (!dc_) return false;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap_ || !bits) {
      release();
      return false;
    }
    old_ = SelectObject(dc_, bitmap_);
    bits_ = static_cast<uint32_t*>(bits);
    width_ = width, height_ = height;
    return true;
  }

  HDC dc() const { return dc_; }
  HBITMAP bitmap() const { return bitmap_; }
  uint32_t* bits() const { return bits_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void release() {
    if (dc_) {
      if (old_) SelectObject(dc_, old_);
      DeleteDC(dc_);
    }
    if (bitmap_) DeleteObject(bitmap_);
    dc_ = nullptr, bitmap_ = nullptr, old_ = nullptr, bits_ = nullptr;
    width_ = height_ = 0;
  }

  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* bits_ = nullptr;
  int width_ = 0, height_ = 0;
};

}  // namespace aview::plot
