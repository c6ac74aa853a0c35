// What the window tests run in a process of its own:
//   aview_test_child unload <case>  loads the library itself, opens viewers as the case says,
//                                   frees the library with them open, and exits 0 when that
//                                   returned, closed them and left nothing calling into it.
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

// 0 when the library went with its viewers: FreeLibrary returned (the parent's deadline
// says whether in time), the windows are gone and the messages after them reach nothing of it.
int unload(const std::wstring& which) {
  const int rounds = which == L"again" ? 2 : 1;
  for (int round = 0; round < rounds; ++round) {
    library aview;
    if (!aview.load()) return 10;
    agl_descriptor first{}, second{};
    std::vector<HWND> viewers;
    viewers.push_back(open_viewer(aview, first, 2000, 0.5));
    if (which == L"two" || which == L"graph") viewers.push_back(open_viewer(aview, second, 500, 2));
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
    }
    // Writes that the watch is to notice, while the library goes.
    reinterpret_cast<double*>(first.base)[1] = 42;
    test_support::pump_pending();
    FreeLibrary(aview.module);
    if (GetModuleHandleW(L"AView110.dll") != nullptr) return 12;
    for (HWND v : viewers)
      if (IsWindow(v)) return 13;
    // A hook, timer or watch left behind calls into the freed code within a few ticks of
    // the watch: this thread's messages for that long.
    const ULONGLONG until = GetTickCount64() + 400;
    test_support::wait_until([&] { return GetTickCount64() >= until; }, 1000,
                             test_support::pump_pending);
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
