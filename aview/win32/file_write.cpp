// Files written through a temporary file beside the target, renamed over it at the end.
#include <windows.h>

#include <algorithm>

#include "aview/core/device_names.h"
#include "aview/win32/io.h"

namespace aview {

namespace {

write_outcome failed(DWORD error) {
  return {false, error_text(error == ERROR_SUCCESS ? ERROR_GEN_FAILURE : error)};
}

std::wstring hex(DWORD value) {
  constexpr wchar_t digits[] = L"0123456789abcdef";
  std::wstring text;
  do {
    text.insert(text.begin(), digits[value & 15]);
    value >>= 4;
  } while (value != 0);
  return text;
}

// The temporary file a save fills. Its name is short, so that a target with a long legal
// name still leaves room for it in the folder; unless kept, it is removed through its handle
// rather than its path, which a folder moved meanwhile would have made wrong.
class temporary_file {
 public:
  explicit temporary_file(const std::wstring& target) {
    const std::wstring folder = target.substr(0, target.find_last_of(L"\\/") + 1);
    // The process id keeps two viewers apart, the attempt two saves of one process and the
    // leftovers of one that was killed.
    for (int attempt = 0; attempt < 100; ++attempt) {
      path_ = folder + L"~av" + hex(GetCurrentProcessId()) +
              (attempt == 0 ? L"" : L"-" + std::to_wstring(attempt)) + L".tmp";
      handle_ = CreateFileW(path_.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr,
                            CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
      if (handle_ != INVALID_HANDLE_VALUE) return;
      error_ = GetLastError();
      if (error_ != ERROR_FILE_EXISTS && error_ != ERROR_ALREADY_EXISTS) return;
    }
  }
  temporary_file(const temporary_file&) = delete;
  temporary_file& operator=(const temporary_file&) = delete;
  ~temporary_file() {
    if (handle_ == INVALID_HANDLE_VALUE) return;
    // Emptied first: where removal by handle goes by the old path after all (Wine), a file
    // left in a moved folder at least holds no space.
    FILE_END_OF_FILE_INFO empty{};
    if (!kept_) SetFileInformationByHandle(handle_, FileEndOfFileInfo, &empty, sizeof empty);
    FILE_DISPOSITION_INFO remove{};
    remove.DeleteFile = TRUE;
    const bool removing =
        !kept_ && SetFileInformationByHandle(handle_, FileDispositionInfo, &remove, sizeof remove);
    CloseHandle(handle_);
    if (!kept_ && !removing) DeleteFileW(path_.c_str());
  }

  explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE handle() const { return handle_; }
  DWORD error() const { return error_; }

  // Renames the file over `target`, which then keeps it; false with the system's error.
  bool replace(const std::wstring& target) {
    FILE_BASIC_INFO basic{};
    basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    SetFileInformationByHandle(handle_, FileBasicInfo, &basic, sizeof basic);
    kept_ = MoveFileExW(path_.c_str(), target.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    if (!kept_) error_ = GetLastError();
    return kept_;
  }

 private:
  std::wstring path_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
  DWORD error_ = ERROR_SUCCESS;
  bool kept_ = false;
};

}  // namespace

bool file_sink::write(const void* bytes, std::size_t size) {
  const auto* next = static_cast<const uint8_t*>(bytes);
  while (size > 0) {
    // WriteFile takes 32-bit counts; large pictures go in pieces.
    const DWORD piece = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file_, next, piece, &written, nullptr)) {
      error_ = GetLastError();
      if (error_ == ERROR_SUCCESS) error_ = ERROR_WRITE_FAULT;
      return false;
    }
    // A disk near full takes part of a piece: the next write says why it takes no more,
    // and one that takes nothing at all has no room left.
    if (written == 0) {
      error_ = ERROR_DISK_FULL;
      return false;
    }
    next += written;
    size -= written;
  }
  return true;
}

std::wstring why_not_a_file(const std::wstring& path) {
  if (const std::wstring device = device_named_by(path); !device.empty())
    return device + L" is the name of a device, not of a file; choose another name.";
  WIN32_FILE_ATTRIBUTE_DATA found{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &found)) return {};
  if ((found.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0)
    return L"It is a device, not a file; choose another name.";
  if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return L"It is a folder, not a file; choose another name.";
  return {};
}

write_outcome write_file_replacing(const std::wstring& path,
                                   const std::function<bool(file_sink&)>& fill) {
  if (path.empty()) return failed(ERROR_INVALID_NAME);
  if (const std::wstring why = why_not_a_file(path); !why.empty()) return {false, why};
  // Windows will not rename over a read-only file; say so before writing anything.
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0)
    return failed(ERROR_ACCESS_DENIED);
  // Beside the target, so that the rename stays on one volume.
  temporary_file temporary(path);
  if (!temporary) return failed(temporary.error());
  if (GetFileType(temporary.handle()) != FILE_TYPE_DISK) return failed(ERROR_INVALID_NAME);
  file_sink sink(temporary.handle());
  bool whole = fill(sink);
  DWORD error = sink.error();
  if (whole && !FlushFileBuffers(temporary.handle())) {
    whole = false;
    error = GetLastError();
  }
  if (whole) {
    if (temporary.replace(path)) return {true, {}};
    error = temporary.error();
  } else if (error == ERROR_SUCCESS) {
    error = ERROR_CANCELLED;  // the writer gave up without a system error
  }
  return failed(error);
}

file_writer bytes_writer(std::vector<uint8_t> bytes) {
  return [bytes = std::move(bytes)](file_sink& sink, write_progress& progress) {
    // A few megabytes at a time: a cancel is seen between them.
    constexpr std::size_t piece = std::size_t{4} << 20;
    progress.set_total(bytes.size());
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      if (progress.cancelled()) return false;
      if (!sink.write(bytes.data() + at, std::min(piece, bytes.size() - at))) return false;
      progress.done().store(std::min(bytes.size(), at + piece), std::memory_order_relaxed);
    }
    return true;
  };
}

write_outcome write_file(const std::wstring& path, const void* bytes, std::size_t size) {
  return write_file_replacing(path, [&](file_sink& sink) { return sink.write(bytes, size); });
}

}  // namespace aview
