/*
 * Moves text and pictures to the clipboard and runs the standard save dialog, with small path and
 * error-text helpers. Clipboard data is built in movable global memory and handed to
 * put_on_clipboard, which leaves it to the clipboard once taken and frees it otherwise.
 * ask_save_path builds the dialog's type filter from the format list and starts in the given
 * folder or the known folder of the proposed format. Afterwards it settles the chosen format from
 * the picked type and any typed extension. folder_of and file_name_of split a path at its last
 * slash of either kind.
 */
#include "aview/win32/io.h"

#include <commdlg.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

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
  // Emptying the clipboard after opening it makes `owner` its owner and drops every format already
  // on it.
  EmptyClipboard();
  const bool taken = SetClipboardData(format, memory) != nullptr;
  CloseClipboard();
  // Once taken, the memory belongs to the clipboard and must not be freed here.
  if (!taken) GlobalFree(memory);
  return taken;
}

}  // namespace

bool copy_text_to_clipboard(HWND owner, const std::string& text) {
  // With a null buffer the call returns the number of UTF-16 units needed. The length is given
  // explicitly, so no NUL is counted, and empty text gives 0.
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  // One more unit for the closing NUL, at 2 bytes each. For empty text, only the NUL is allocated.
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
  // The vector must hold exactly width × height pixels.
  if (width <= 0 || height <= 0 ||
      top_down_bgrx.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
    return false;
  // Rows of 32-bit pixels are always a multiple of 4 bytes, so they need no padding.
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
  // The rows are flipped. With a height of 3, top row 0 goes to memory row 2 and row 2 goes to row
  // 0.
  for (int y = 0; y < height; ++y)
    std::memcpy(rows + row_bytes * static_cast<std::size_t>(height - 1 - y),
                top_down_bgrx.data() + static_cast<std::size_t>(y) * width, row_bytes);
  GlobalUnlock(memory);
  return put_on_clipboard(owner, CF_DIB, memory);
}

std::wstring error_text(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // The buffer was allocated by FormatMessageW and must be freed with LocalFree.
  std::wstring text = length > 0 && buffer != nullptr ? std::wstring(buffer, length) : L"";
  if (buffer != nullptr) LocalFree(buffer);
  // System messages end with a line break, which is trimmed here to give one line.
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
    text.pop_back();
  // A code the system has no text for still gives a message, such as "Error 1234".
  if (text.empty()) text = L"Error " + std::to_wstring(error);
  return text;
}

std::wstring folder_of(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  // "C:\a\b.txt" gives "C:\a"; a path without a slash gives empty.
  return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring file_name_of(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  // "C:\a\b.txt" gives "b.txt"; a path without a slash comes back whole.
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

namespace {

std::wstring known_folder(save_folder folder) {
  PWSTR found = nullptr;
  const KNOWNFOLDERID& id =
      folder == save_folder::pictures ? FOLDERID_Pictures : FOLDERID_Documents;
  std::wstring path;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &found)) && found != nullptr)
    path = found;
  // Freed whatever the call returned; a null pointer is fine here.
  CoTaskMemFree(found);
  return path;
}

bool same_extension(const std::wstring& path, const std::wstring& extension) {
  const std::size_t dot = path.find_last_of(L'.');
  const std::size_t slash = path.find_last_of(L"\\/");
  // A dot before the last slash belongs to a folder: "C:\a.b\file" has no extension.
  if (dot == std::wstring::npos || (slash != std::wstring::npos && dot < slash)) return false;
  // Everything after the last dot is compared without case, so "x.CSV" matches "csv".
  return _wcsicmp(path.c_str() + dot + 1, extension.c_str()) == 0;
}

}  // namespace

bool ask_save_path(HWND owner, const std::wstring& proposed_name, const std::wstring& folder,
                   const std::vector<save_format>& formats, std::wstring& path,
                   std::size_t& chosen) {
  if (formats.empty()) return false;
  // An out-of-range proposal falls back to the first format.
  if (chosen >= formats.size()) chosen = 0;
  // "Label (*.ext)\0*.ext\0" per format, then the closing NUL.
  std::wstring filter;
  for (const save_format& format : formats) {
    filter += format.label + L" (*." + format.extension + L")";
    filter += L'\0';
    filter += L"*." + format.extension;
    filter += L'\0';
  }
  // The filter ends with a double NUL: the last entry's NUL plus this one.
  filter += L'\0';
  const std::wstring start = folder.empty() ? known_folder(formats[chosen].folder) : folder;
  wchar_t buffer[MAX_PATH] = {};
  // The zeroed buffer keeps the copy NUL-terminated, since at most MAX_PATH - 8 characters are
  // copied.
  proposed_name.copy(buffer, MAX_PATH - 8);
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.lpstrFilter = filter.c_str();
  // The dialog numbers filter entries from 1.
  dialog.nFilterIndex = static_cast<DWORD>(chosen + 1);
  dialog.lpstrFile = buffer;
  dialog.nMaxFile = MAX_PATH;
  dialog.lpstrInitialDir = start.empty() ? nullptr : start.c_str();
  // This extension is added when the user types a name without one.
  dialog.lpstrDefExt = formats[chosen].extension.c_str();
  // OFN_NOCHANGEDIR keeps the process's current directory as it was.
  dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  if (!GetSaveFileNameW(&dialog)) return false;
  path = buffer;
  // Reads back the type the user picked, provided it is in range.
  if (dialog.nFilterIndex >= 1 && dialog.nFilterIndex <= formats.size())
    chosen = dialog.nFilterIndex - 1;
  // A typed extension wins over the type list, unless the chosen type already has it.
  if (!same_extension(path, formats[chosen].extension))
    for (std::size_t i = 0; i < formats.size(); ++i)
      if (same_extension(path, formats[i].extension)) {
        // For example, the PNG type picked with "plot.csv" typed switches `chosen` to the csv
        // format.
        chosen = i;
        break;
      }
  return true;
}

}  // namespace aview
