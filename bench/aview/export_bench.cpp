// The table of a large array leaving the viewer: Ctrl+C and Save as CSV of a 2 x N array
// (x, y pairs, a line per column), through the library's exports and window messages. One
// operation per run, so that the process's peak working set is that operation's: the time,
// the peak's growth over the viewer open with the array, what the clipboard holds or the
// file's size, and the status line. Run under Wine.
//   aview_export_bench copy|csv [N]   (N default 80000000)
#include <windows.h>

#include <commctrl.h>
#include <psapi.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "aview/aview.h"
#include "aview/core/commands.h"
#include "aview/frame/messages.h"
#include "aview/probe.h"
#include "bench/clock.h"

namespace {

std::size_t peak_working_set() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PeakWorkingSetSize;
}

std::size_t clipboard_characters(HWND owner) {
  std::size_t length = 0;
  if (!OpenClipboard(owner)) return 0;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    length = std::wcslen(static_cast<const wchar_t*>(GlobalLock(data)));
    GlobalUnlock(data);
  }
  CloseClipboard();
  return length;
}

std::wstring status_text(HWND viewer) {
  HWND bar = FindWindowExW(viewer, nullptr, aview::status_class_name, nullptr);
  wchar_t text[1024] = {};
  if (bar != nullptr && LOWORD(SendMessageW(bar, SB_GETTEXTLENGTHW, 1, 0)) < 1024)
    SendMessageW(bar, SB_GETTEXTW, 1, reinterpret_cast<LPARAM>(text));
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  SetEnvironmentVariableW(L"AVIEW_SETTINGS_FILE", L"-");
  const bool csv = argc > 1 && std::strcmp(argv[1], "csv") == 0;
  const int32_t columns = argc > 2 ? std::atoi(argv[2]) : 80000000;
  agl_descriptor d{};
  int32_t status = 0;
  d.element_length = 8;
  d.flags = uint32_t{AGL_TYPE_REAL8} << AGL_TYPE_SHIFT;
  d.rank = 2;
  d.dims[0] = {2, 8, 1};
  d.dims[1] = {columns, 16, 1};
  if (agl_allocate(16 * columns, &d, 0) != 0) {
    std::printf("could not allocate 2 x %d\n", columns);
    return 1;
  }
  d.flags |= AGL_FLAG_ALLOCATED;
  d.offset = -24;
  auto* v = reinterpret_cast<double*>(d.base);
  for (int32_t j = 0; j < columns; ++j) {
    const double x = -5 + 10.0 * j / (columns - 1);
    v[2 * j] = x;
    v[2 * j + 1] = 1 / (1 + x * x);
  }
  const std::string name = "export";
  FAGLSTARTWATCH(&d, &status);
  FAGLSHOW(&d, &status);
  FAGLNAME(&d, name.data(), static_cast<int32_t>(name.size()), &status);
  HWND viewer = FindWindowW(aview::frame_class_name, nullptr);
  if (viewer == nullptr) {
    std::printf("no viewer\n");
    return 1;
  }
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  const std::wstring path = std::wstring(folder) + L"aview_export_bench.csv";
  const std::size_t before = peak_working_set();
  const double t0 = now_ms();
  bool saved = false;
  aview::save_request request;
  request.path = path.c_str();
  request.format = L"csv";
  if (csv)
    saved = aview_probe()->save_as(viewer, &request);
  else
    SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_copy, 0), 0);
  const double ms = now_ms() - t0;
  const double grown_mb = static_cast<double>(peak_working_set() - before) / (1 << 20);
  std::printf("2 x %d %s: %.0f ms, peak working set +%.0f MB (%.0f MB with the viewer open)",
              columns, csv ? "CSV" : "copy", ms, grown_mb, static_cast<double>(before) / (1 << 20));
  if (csv) {
    WIN32_FILE_ATTRIBUTE_DATA file{};
    GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &file);
    const double bytes = static_cast<double>(file.nFileSizeHigh) * 4294967296.0 + file.nFileSizeLow;
    std::printf(", %s, file %.0f MB\n", saved ? "saved" : "failed", bytes / (1 << 20));
    DeleteFileW(path.c_str());
  } else {
    std::printf(", clipboard %zu characters; status \"%ls\"\n", clipboard_characters(viewer),
                status_text(viewer).c_str());
  }
  FAGLCLOSE(&d, &status);
  agl_deallocate(reinterpret_cast<void*>(d.base), 2);
  return 0;
}
