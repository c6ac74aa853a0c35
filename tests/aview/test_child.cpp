// What the window tests run in a process of its own:
//   aview_test_child unload <case>  loads the library itself, opens viewers as the case says,
//                                   frees the library with them open, and exits 0 when that
//                                   returned, they went on working and closing, and the library
//                                   went with them, leaving nothing calling into it.
//   aview_test_child post <window>  posts every private message of the viewer to the window
//                                   and its children, with lParam 0 and junk, from outside.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "aview/aview.h"
#include "aview/core/commands.h"
#include "tests/support/gui_wait.h"

namespace {

struct library {
  HMODULE module = nullptr;
  decltype(&agl_allocate) allocate = nullptr;
  decltype(&FAGLSTARTWATCH) start_watch = nullptr;
  decltype(&FAGLSHOW) show = nullptr;
  decltype(&FAGLNAME) name = nullptr;
  decltype(&FAGLCLOSE) close = nullptr;

  template <class F>
  bool find(F& f, const char* export_name) {
    f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, export_name)));
    return f != nullptr;
  }
  bool load() {
    module = LoadLibraryW(L"AView110.dll");
    return module != nullptr && find(allocate, "agl_allocate") &&
           find(start_watch, "FAGLSTARTWATCH") && find(show, "FAGLSHOW") &&
           find(name, "FAGLNAME") && find(close, "FAGLCLOSE");
  }
};

constexpr uint32_t real8_bits = static_cast<uint32_t>(AGL_TYPE_REAL8) << AGL_TYPE_SHIFT;

std::vector<HWND> viewers_of_thread() {
  std::vector<HWND> found;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM list) CALLBACK -> BOOL {
        wchar_t name[64] = {};
        GetClassNameW(window, name, 64);
        if (lstrcmpW(name, L"AView110Viewer") == 0 && IsWindowVisible(window))
          reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// A 2 x columns table of the library's, shown under one name; its window.
HWND open_viewer(const library& aview, agl_descriptor& d, int32_t columns, double scale) {
  d = {0, 8, -24, real8_bits | AGL_FLAG_ALLOCATED, 2, {{2, 8, 1}, {columns, 16, 1}}};
  if (aview.allocate(2 * columns * 8, &d, 0) != 0) return nullptr;
  auto* values = reinterpret_cast<double*>(d.base);
  for (int32_t j = 0; j < columns; ++j) values[2 * j] = j, values[2 * j + 1] = scale * j;
  const std::vector<HWND> before = viewers_of_thread();
  int32_t status = -1;
  aview.start_watch(&d, &status);
  aview.show(&d, &status);
  aview.name(&d, "unloaded", 8, &status);
  if (status != AGL_STATUS_OK) return nullptr;
  for (HWND w : viewers_of_thread())
    if (std::find(before.begin(), before.end(), w) == before.end()) return w;
  return nullptr;
}

// Frees the library on another thread while this one takes its messages; that thread's
// FreeLibrary result, or -1 when it did not end in time.
int free_elsewhere(HMODULE module) {
  HANDLE other = CreateThread(
      nullptr, 0,
      [](void* param) WINAPI -> DWORD { return FreeLibrary(static_cast<HMODULE>(param)) ? 1 : 0; },
      module, 0, nullptr);
  if (other == nullptr) return -1;
  const bool ended = test_support::pump_until(
      [&] { return WaitForSingleObject(other, 0) == WAIT_OBJECT_0; }, 10000);
  DWORD result = static_cast<DWORD>(-1);
  if (ended) GetExitCodeThread(other, &result);
  CloseHandle(other);
  return ended ? static_cast<int>(result) : -1;
}

// This thread's messages for a few ticks of the watch: a hook, timer or watch whose code is
// gone calls into it in that time, and the process ends with the fault.
void pump_a_while() {
  const ULONGLONG until = GetTickCount64() + 400;
  test_support::wait_until([&] { return GetTickCount64() >= until; }, 1000,
                           test_support::pump_pending);
}

// 0 when the library stays while its viewers are open, freed on this thread or (case
// "elsewhere") on another one: FreeLibrary returned, the viewers go on painting while the
// watch notices writes, close as usual, and the library goes with the last of them; the
// messages after it reach nothing of it.
int unload(const std::wstring& which) {
  const int rounds = which == L"again" ? 2 : 1;
  for (int round = 0; round < rounds; ++round) {
    library aview;
    if (!aview.load()) return 10;
    agl_descriptor first{}, second{};
    std::vector<HWND> viewers;
    viewers.push_back(open_viewer(aview, first, 2000, 0.5));
    if (which == L"two" || which == L"graph" || which == L"closed")
      viewers.push_back(open_viewer(aview, second, 500, 2));
    for (HWND v : viewers)
      if (v == nullptr) return 11;
    if (which == L"graph") {
      // A plot view, comparing, with a run kept under the name.
      SendMessageW(viewers[1], WM_COMMAND, aview::cmd_view_graph, 0);
      SendMessageW(viewers[1], WM_COMMAND, aview::cmd_compare, 0);
    }
    if (which == L"closed") {
      int32_t status = -1;
      aview.close(&first, &status);
      if (IsWindow(viewers[0])) return 11;
      viewers.erase(viewers.begin());
    }
    // Writes that the watch is to notice, while the library is freed.
    reinterpret_cast<double*>(first.base)[1] = 42;
    test_support::pump_pending();
    if (which == L"elsewhere") {
      if (free_elsewhere(aview.module) != 1) return 12;
    } else {
      FreeLibrary(aview.module);
    }
    if (GetModuleHandleW(L"AView110.dll") == nullptr) return 13;
    reinterpret_cast<double*>(second.base != 0 ? second.base : first.base)[3] = -42;
    for (HWND v : viewers) {
      if (!IsWindow(v)) return 14;
      // Painted at once: the window's own code validates what was invalid.
      RedrawWindow(v, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
      if (GetUpdateRect(v, nullptr, FALSE)) return 15;
    }
    pump_a_while();
    for (HWND v : viewers) PostMessageW(v, WM_CLOSE, 0, 0);
    if (!test_support::pump_until([&] {
          return std::none_of(viewers.begin(), viewers.end(), [](HWND v) { return IsWindow(v); });
        }))
      return 16;
    if (!test_support::pump_until([] { return GetModuleHandleW(L"AView110.dll") == nullptr; }))
      return 17;
    pump_a_while();
  }
  return 0;
}

void post_all(HWND window) {
  const LPARAM junk[] = {
      0, 1, 0x10, static_cast<LPARAM>(0xdeadbeefu), -1, static_cast<LPARAM>(0x7ffe0000)};
  for (UINT message = WM_APP; message < WM_APP + 128; ++message)
    for (LPARAM l : junk) {
      PostMessageW(window, message, 0, l);
      PostMessageW(window, message, 1, l);
    }
  for (UINT message = WM_USER; message < WM_USER + 128; ++message)
    for (LPARAM l : junk) PostMessageW(window, message, 1, l);
  // The common messages of that kind too.
  for (UINT message : {WM_NOTIFY, WM_DPICHANGED})
    for (LPARAM l : junk) PostMessageW(window, message, 1, l);
  // Sent as well, from this other thread: handled at once, inside the window's thread.
  std::vector<UINT> sent{WM_NOTIFY, WM_DPICHANGED};
  for (UINT first : {UINT{WM_USER}, UINT{WM_APP}})
    for (UINT message = first; message < first + 128; ++message) sent.push_back(message);
  for (UINT message : sent)
    for (LPARAM l : {junk[0], junk[3], junk[5]}) {
      DWORD_PTR result = 0;
      SendMessageTimeoutW(window, message, 0, l, SMTO_ABORTIFHUNG, 2000, &result);
    }
}

int post(const std::wstring& window_text) {
  const auto frame =
      reinterpret_cast<HWND>(static_cast<uintptr_t>(wcstoull(window_text.c_str(), nullptr, 16)));
  if (!IsWindow(frame)) return 20;
  std::vector<HWND> windows{frame};
  EnumChildWindows(
      frame,
      [](HWND child, LPARAM list) CALLBACK -> BOOL {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&windows));
  for (HWND w : windows) post_all(w);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wstring(argv[1]) == L"unload") return unload(argv[2]);
  if (argc == 3 && std::wstring(argv[1]) == L"post") return post(argv[2]);
  std::fputs("usage: aview_test_child unload <case> | post <window>\n", stderr);
  return 2;
}
