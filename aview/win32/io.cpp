#include "aview/win32/io.h"

#include <commdlg.h>

#include <cstring>

namespace aview {

namespace {

// Hands `memory` to the clipboard in `format`; frees it if the clipboard does not take it.
bool put_on_clipboard(HWND owner, UINT format, HGLOBAL memory) {
  if (memory == nullptr) return false;
  if (!OpenClipboard(owner)) {
    GlobalFree(memory);
    return false;
  }
  EmptyClipboard();
  const bool taken = SetClipboardData(format, memory) != nullptr;
  CloseClipboard();
  if (!taken) GlobalFree(memory);
  return taken;
}

}  // namespace

bool copy_text_to_clipboard(HWND owner, const std::string& text) {
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (static_cast<std::size_t>(length) + 1) * 2);
  if (memory == nullptr) return false;
  auto* wide = static_cast<wchar_t*>(GlobalLock(memory));
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide, length);
  wide[length] = 0;
  GlobalUnlock(memory);
  return put_on_clipboard(owner, CF_UNICODETEXT, memory);
}

bool copy_pixels_to_clipboard(HWND owner, const std::vector<uint32_t>& top_down_bgrx, int width,
                              int height) {
  if (width <= 0 || height <= 0 ||
      top_down_bgrx.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return false;
  const std::size_t row_bytes = static_cast<std::size_t>(width) * 4;
  HGLOBAL memory = GlobalAlloc(
      GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + row_bytes * static_cast<std::size_t>(height));
  if (memory == nullptr) return false;
  auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(memory));
  *header = {};
  header->biSize = sizeof *header;
  header->biWidth = width;
  header->biHeight = height;  // bottom-up, the form every reader of CF_DIB takes
  header->biPlanes = 1;
  header->biBitCount = 32;
  header->biCompression = BI_RGB;
  auto* rows = reinterpret_cast<uint8_t*>(header + 1);
  for (int y = 0; y < height; ++y)
    std::memcpy(rows + row_bytes * static_cast<std::size_t>(height - 1 - y),
                top_down_bgrx.data() + static_cast<std::size_t>(y) * width, row_bytes);
  GlobalUnlock(memory);
  return put_on_clipboard(owner, CF_DIB, memory);
}

bool write_file(const std::wstring& path, const void* bytes, std::size_t size) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok =
      WriteFile(file, bytes, static_cast<DWORD>(size), &written, nullptr) && written == size;
  CloseHandle(file);
  return ok;
}

bool ask_save_path(HWND owner, const std::wstring& proposed_name, std::wstring& path,
                   file_kind& kind) {
  wchar_t buffer[MAX_PATH] = {};
  proposed_name.copy(buffer, MAX_PATH - 5);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = L"CSV table (*.csv)\0*.csv\0PNG picture of the plot (*.png)\0*.png\0";
  dialog.nFilterIndex = kind == file_kind::png ? 2 : 1;
  dialog.lpstrFile = buffer;
  dialog.nMaxFile = MAX_PATH;
  dialog.lpstrDefExt = kind == file_kind::png ? L"png" : L"csv";
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  if (!GetSaveFileNameW(&dialog)) return false;
  path = buffer;
  const std::size_t dot = path.find_last_of(L'.');
  const std::wstring extension = dot == std::wstring::npos ? L"" : path.substr(dot);
  if (_wcsicmp(extension.c_str(), L".png") == 0)
    kind = file_kind::png;
  else if (_wcsicmp(extension.c_str(), L".csv") == 0)
    kind = file_kind::csv;
  else
    kind = dialog.nFilterIndex == 2 ? file_kind::png : file_kind::csv;
  return true;
}

}  // namespace aview
