// Files in tests of every folder: a path in the temporary folder, and a file's bytes.
#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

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

}  // namespace test_support
