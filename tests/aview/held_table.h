// A table held the way the program holds its plot table: a block from agl_allocate described
// as 2 x columns doubles, column by column, lower bounds 1. Closed and returned at the end.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "aview/aview.h"
#include "aview/frame/messages.h"
#include "aview/probe.h"

namespace aview_test {

constexpr uint32_t real8_bits = static_cast<uint32_t>(AGL_TYPE_REAL8) << AGL_TYPE_SHIFT;

struct held_table {
  agl_descriptor descriptor{0, 8, 0, real8_bits, 2, {{2, 8, 1}, {0, 16, 1}}};
  int32_t status = -99;

  // Row 1 is the column's number and every other row r holds (r - 1) / 2 times it.
  explicit held_table(int32_t columns = 1000, int32_t rows = 2) : rows_(rows) {
    descriptor.dims[0].extent = rows;
    descriptor.dims[1] = {columns, 8 * rows, 1};
    agl_allocate(rows * columns * 8, &descriptor, 0);
    descriptor.flags |= AGL_FLAG_ALLOCATED;
    descriptor.offset = -(8 + 8 * rows);
    for (int32_t j = 1; j <= columns; ++j) {
      at(1, j) = j;
      for (int32_t r = 2; r <= rows; ++r) at(r, j) = 0.5 * (r - 1) * j;
    }
  }
  held_table(const held_table&) = delete;
  held_table& operator=(const held_table&) = delete;
  ~held_table() {
    FAGLCLOSE(&descriptor, &status);
    if (descriptor.base != 0) agl_deallocate(reinterpret_cast<void*>(descriptor.base), 2);
  }

  double& at(int32_t row, int32_t column) {
    return *reinterpret_cast<double*>(
        descriptor.base + static_cast<uintptr_t>(descriptor.offset + 8 * row + 8 * rows_ * column));
  }

  // The program's sequence up to the wait dialog.
  void watch_show_name(const std::string& name) {
    FAGLSTARTWATCH(&descriptor, &status);
    FAGLSHOW(&descriptor, &status);
    FAGLNAME(&descriptor, name.data(), static_cast<int32_t>(name.size()), &status);
  }

 private:
  int32_t rows_;
};

inline std::wstring window_title(HWND window) {
  wchar_t text[512] = {};
  GetWindowTextW(window, text, 512);
  return text;
}

// The viewer windows of this thread, in no particular order.
inline std::vector<HWND> viewer_windows() {
  std::vector<HWND> found;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM list) CALLBACK -> BOOL {
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        if (lstrcmpW(name, aview::frame_class_name) == 0)
          reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

inline HWND only_viewer() {
  const std::vector<HWND> all = viewer_windows();
  return all.size() == 1 ? all[0] : nullptr;
}

inline HWND child_of_class(HWND parent, const wchar_t* class_name) {
  return FindWindowExW(parent, nullptr, class_name, nullptr);
}

// The whole text of a part of the viewer's status line, as the frame set it.
inline std::wstring status_text(HWND viewer, int part = 1) {
  HWND bar = child_of_class(viewer, aview::status_class_name);
  if (bar == nullptr) return L"(no status bar)";
  const auto length = LOWORD(SendMessageW(bar, SB_GETTEXTLENGTHW, part, 0));
  std::wstring text(length + 1u, L'\0');
  SendMessageW(bar, SB_GETTEXTW, part, reinterpret_cast<LPARAM>(text.data()));
  text.resize(length);
  return text;
}

inline std::wstring cell_text(HWND viewer, int32_t row, int32_t column) {
  aview::cell_text_request request;
  request.row = row;
  request.column = column;
  if (!aview_probe()->cell_text(viewer, &request)) return L"(no cell)";
  return request.text;
}

// Writes the viewer's array or picture to `path` in the first format of that label or
// extension, as Save would; true on success.
inline bool save_as(HWND viewer, const wchar_t* format, const std::wstring& path) {
  aview::save_request request;
  request.path = path.c_str();
  request.format = format;
  return aview_probe()->save_as(viewer, &request);
}

inline int current_view(HWND viewer) {
  return static_cast<int>(aview_probe()->view(viewer));
}

}  // namespace aview_test
