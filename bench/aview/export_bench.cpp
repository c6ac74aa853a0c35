// The table of a large array leaving the viewer: Ctrl+C, Save as CSV and the error view's
// "CSV table with the error" of a 2 x N array (x, y pairs, a line per column), through the
// library's exports and window messages. One operation per run, so that the process's peak
// working set and commit are that operation's: the time, the peaks' growth over the viewer
// open with the array, what the clipboard holds or the file's size, and the status line. A
// save runs as Save runs it, off the viewer's thread, while this thread takes the viewer's
// messages: the longest of them is printed too. Run under Wine.
//   aview_export_bench copy|csv|errorcsv [N]   (N default 80000000)
#include <windows.h>

#include <commctrl.h>
#include <psapi.h>

#include <algorithm>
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

PROCESS_MEMORY_COUNTERS memory() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters;
}

double mb(std::size_t bytes) {
  return static_cast<double>(bytes) / (1 << 20);
}

void pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Takes this thread's messages until `done`, timing each; the longest, in ms.
double longest_message_until(bool (*done)(HWND), HWND viewer) {
  double longest = 0;
  while (!done(viewer)) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      const double t0 = now_ms();
      TranslateMessage(&message);
      DispatchMessageW(&message);
      longest = std::max(longest, now_ms() - t0);
    }
  }
  return longest;
}

bool save_ended(HWND viewer) {
  return aview_probe()->saving(viewer) != 1;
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
  const bool error_csv = argc > 1 && std::strcmp(argv[1], "errorcsv") == 0;
  const bool csv = error_csv || (argc > 1 && std::strcmp(argv[1], "csv") == 0);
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
  if (error_csv) {
    // The Vector view with a formula, then its errors on show.
    SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_view_vector, 0), 0);
    SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_reference_formula, 0), 0);
    HWND plot = nullptr;
    for (HWND child = GetWindow(viewer, GW_CHILD); child != nullptr && plot == nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
      if (IsWindowVisible(child) && FindWindowExW(child, nullptr, L"Edit", nullptr) != nullptr)
        plot = child;
    HWND box = plot != nullptr ? FindWindowExW(plot, nullptr, L"Edit", nullptr) : nullptr;
    if (box == nullptr) {
      std::printf("no formula box\n");
      return 1;
    }
    SetWindowTextW(box, L"1/(1+x^2)");
    SendMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
    pump();
    SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_error_view, 0), 0);
    UpdateWindow(viewer);
    pump();
  }
  wchar_t folder[MAX_PATH];
  GetTempPathW(MAX_PATH, folder);
  const std::wstring path = std::wstring(folder) + L"aview_export_bench.csv";
  const PROCESS_MEMORY_COUNTERS before = memory();
  const double t0 = now_ms();
  bool saved = false;
  double longest = 0;
  aview::save_request request;
  request.path = path.c_str();
  request.format = error_csv ? L"CSV table with the error" : L"csv";
  if (csv) {
    saved = aview_probe()->start_save_as(viewer, &request);
    if (saved) longest = longest_message_until(save_ended, viewer);
    saved = saved && GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
  } else {
    SendMessageW(viewer, WM_COMMAND, MAKEWPARAM(aview::cmd_copy, 0), 0);
  }
  const double ms = now_ms() - t0;
  const PROCESS_MEMORY_COUNTERS after = memory();
  std::printf(
      "2 x %d %s: %.0f ms, peak working set +%.0f MB (%.0f MB with the viewer open), peak "
      "commit +%.0f MB (%.0f MB)",
      columns,
      error_csv ? "CSV with the error"
      : csv     ? "CSV"
                : "copy",
      ms, mb(after.PeakWorkingSetSize - before.PeakWorkingSetSize), mb(before.PeakWorkingSetSize),
      mb(after.PeakPagefileUsage - before.PeakPagefileUsage), mb(before.PeakPagefileUsage));
  if (csv) {
    std::printf(", longest message while saving %.1f ms", longest);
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
