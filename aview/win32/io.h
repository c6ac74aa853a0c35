// Moving an array or a plot out of the viewer: clipboard and files.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "aview/win32/dib_surface.h"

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
  dib_surface surface;
  if (!surface.resize(width, height)) return pixels;
  paint(surface.dc(), RECT{0, 0, width, height});
  GdiFlush();
  pixels.assign(surface.bits(), surface.bits() + static_cast<std::size_t>(width) * height);
  return pixels;
}

}  // namespace aview
