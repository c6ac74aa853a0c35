// Files in tests of every folder: a path in the temporary folder, and a file's bytes.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace test_support {

inline std::wstring temp_file(const wchar_t* name) {
  wchar_t directory[MAX_PATH];
  GetTempPathW(MAX_PATH, directory);
  return std::wstring(directory) + name;
}

// The whole file; "(no file)" when it cannot be opened, which no test writes.
inline std::string file_text(const std::wstring& path) {
  std::string text;
  FILE* file = _wfopen(path.c_str(), L"rb");
  if (file == nullptr) return "(no file)";
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
  std::fclose(file);
  return text;
}

// Whether the file holds exactly the text that `write` hands to its callback block by block
// (a writer that stops when the callback returns false), read a block at a time so that a
// file of any size is compared without holding it; `size` gets the bytes compared.
inline bool file_holds(
    const std::wstring& path,
    const std::function<bool(const std::function<bool(std::string_view)>&)>& write,
    std::size_t* size = nullptr) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::string read;
  std::size_t total = 0;
  bool same = write([&](std::string_view block) {
    read.resize(block.size());
    DWORD got = 0;
    total += block.size();
    return ReadFile(file, read.data(), static_cast<DWORD>(read.size()), &got, nullptr) &&
           got == block.size() && std::string_view(read) == block;
  });
  DWORD extra = 0;
  char byte = 0;
  same = same && ReadFile(file, &byte, 1, &extra, nullptr) && extra == 0;
  CloseHandle(file);
  if (size != nullptr) *size = total;
  return same;
}

}  // namespace test_support
