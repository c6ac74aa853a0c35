// Moving an array or a plot out of the viewer: clipboard and files.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "aview/win32_handles.h"

namespace aview {

bool copy_text_to_clipboard(HWND owner, const std::string& text);
// Puts a picture on the clipboard as a DIB.
bool copy_pixels_to_clipboard(HWND owner, const std::vector<uint32_t>& top_down_bgrx, int width,
                              int height);

bool write_file(const std::wstring& path, const void* bytes, std::size_t size);

enum class file_kind { csv, png };
// The standard save dialog; false when the user cancels. `kind` is both the proposed and the
// chosen type.
bool ask_save_path(HWND owner, const std::wstring& proposed_name, std::wstring& path,
                   file_kind& kind);

// Pixels of what `paint(dc, area)` draws into a fresh top-down 32-bit DIB.
template <typename Paint>
std::vector<uint32_t> render_pixels(int width, int height, Paint&& paint) {
  std::vector<uint32_t> pixels;
  if (width <= 0 || height <= 0) return pixels;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  gdi_object<HBITMAP> bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  memory_dc dc(nullptr);
  if (!bitmap || dc.get() == nullptr) return pixels;
  {
    selection selected(dc.get(), bitmap.get());
    const RECT area{0, 0, width, height};
    paint(dc.get(), area);
    GdiFlush();
  }
  const auto* source = static_cast<const uint32_t*>(bits);
  pixels.assign(source, source + static_cast<std::size_t>(width) * height);
  return pixels;
}

}  // namespace aview
