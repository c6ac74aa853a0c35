#include "aview/win32/settings_store.h"

#include <windows.h>

#include "aview/core/settings_text.h"
#include "aview/win32/io.h"

namespace aview {

namespace {

constexpr wchar_t override_variable[] = L"AVIEW_SETTINGS_FILE";
constexpr wchar_t folder[] = L"\\Runge example\\Array viewer";
constexpr wchar_t file_name[] = L"\\settings.txt";
// Every name's line at its longest (settings_text.h); a bigger file is not ours.
constexpr DWORD max_file_bytes = settings_file_bytes;

// Closes the file it opened; invalid when the open failed.
class file_handle {
 public:
  explicit file_handle(HANDLE handle) : handle_(handle) {}
  file_handle(const file_handle&) = delete;
  file_handle& operator=(const file_handle&) = delete;
  ~file_handle() {
    if (*this) CloseHandle(handle_);
  }
  HANDLE get() const { return handle_; }
  explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

std::wstring variable(const wchar_t* name) {
  const DWORD size = GetEnvironmentVariableW(name, nullptr, 0);
  if (size == 0) return {};
  std::wstring value(size, L'\0');
  const DWORD length = GetEnvironmentVariableW(name, value.data(), size);
  value.resize(length < size ? length : 0);
  return value;
}

// Each missing folder on the way to the file.
void make_folders(const std::wstring& path) {
  for (std::size_t slash = path.find_first_of(L"\\/", 3); slash != std::wstring::npos;
       slash = path.find_first_of(L"\\/", slash + 1))
    CreateDirectoryW(path.substr(0, slash).c_str(), nullptr);
}

}  // namespace

std::wstring settings_path() {
  if (const std::wstring chosen = variable(override_variable); !chosen.empty())
    return chosen == L"-" ? std::wstring() : chosen;
  const std::wstring profile = variable(L"APPDATA");
  return profile.empty() ? std::wstring() : profile + folder + file_name;
}

namespace {

enum class file_kind { missing, ours, foreign };

// Reads the file at `path` into `text` when it is ours. Anything that is there but cannot be
// read as ours (a device, a folder, locked, too big, binary, another header) is foreign.
file_kind read_settings_file(const std::wstring& path, std::string& text) {
  if (!why_not_a_file(path).empty()) return file_kind::foreign;
  const file_handle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? file_kind::missing
                                                                          : file_kind::foreign;
  }
  LARGE_INTEGER size{};
  if (GetFileType(file.get()) != FILE_TYPE_DISK || !GetFileSizeEx(file.get(), &size) ||
      size.QuadPart > max_file_bytes)
    return file_kind::foreign;
  text.assign(static_cast<std::size_t>(size.QuadPart), '\0');
  DWORD read = 0;
  if (!text.empty() &&
      !ReadFile(file.get(), text.data(), static_cast<DWORD>(text.size()), &read, nullptr))
    return file_kind::foreign;
  text.resize(read);
  if (text.empty()) return file_kind::missing;  // nothing in it to keep
  return is_settings_text(text) ? file_kind::ours : file_kind::foreign;
}

}  // namespace

std::vector<named_settings> load_settings(const std::wstring& path) {
  if (path.empty()) return {};
  std::string text;
  if (read_settings_file(path, text) != file_kind::ours) return {};
  return parse_settings(text);
}

bool save_settings(const std::wstring& path, const std::vector<named_settings>& entries) {
  if (path.empty()) return false;
  // Somebody else's file at our path is theirs: it stays as it is, byte for byte.
  std::string old_text;
  if (read_settings_file(path, old_text) == file_kind::foreign) return false;
  make_folders(path);
  const std::string text = format_settings(entries);
  return static_cast<bool>(write_file(path, text.data(), text.size()));
}

}  // namespace aview
