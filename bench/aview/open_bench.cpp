// The viewer's own share of Apply, in one process: a 2 x 11 table watched and shown, up to
// the viewer and every child painted, then closed. The first open pays what a fresh process
// pays once; the rest show the cost of a viewer alone. Times in milliseconds; run under Wine.
// With "parts", also the time inside the sent messages that cost the most, by window class
// and message (inclusive: a message sent inside another counts in both), per round after the
// first; with "first", the same for the first open alone.
//   aview_open_bench [ROUNDS [parts|first]]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "aview/aview.h"
#include "bench/clock.h"
#include "bench/window_painted.h"

namespace {

void pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// A user's pause between opens, in a program that takes messages: a few come, then none for
// a while, so that what the library does when idle is done before the next open.
void settle() {
  for (int i = 0; i < 3; ++i) {
    PostThreadMessageW(GetCurrentThreadId(), WM_NULL, 0, 0);
    pump();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  do pump();
  while (MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT) != WAIT_TIMEOUT);
}

// Time inside each sent message, by (window class, message), from the hooks around it.
std::map<std::pair<std::wstring, UINT>, double> spent;
std::map<std::pair<std::wstring, UINT>, int> sent_count;
std::vector<double> entered;
HHOOK before_hook = nullptr, after_hook = nullptr;

LRESULT CALLBACK on_send(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION) entered.push_back(now_ms());
  return CallNextHookEx(before_hook, code, wparam, lparam);
}

LRESULT CALLBACK on_return(int code, WPARAM wparam, LPARAM lparam) {
  if (code == HC_ACTION && !entered.empty()) {
    const auto& sent = *reinterpret_cast<const CWPRETSTRUCT*>(lparam);
    wchar_t name[64] = {};
    GetClassNameW(sent.hwnd, name, 64);
    spent[{name, sent.message}] += now_ms() - entered.back();
    ++sent_count[{name, sent.message}];
    entered.pop_back();
  }
  return CallNextHookEx(after_hook, code, wparam, lparam);
}

const wchar_t* message_name(UINT message) {
  switch (message) {
    case WM_CREATE:
      return L"WM_CREATE";
    case WM_NCCREATE:
      return L"WM_NCCREATE";
    case WM_PAINT:
      return L"WM_PAINT";
    case WM_NCPAINT:
      return L"WM_NCPAINT";
    case WM_ERASEBKGND:
      return L"WM_ERASEBKGND";
    case WM_SIZE:
      return L"WM_SIZE";
    case WM_WINDOWPOSCHANGED:
      return L"WM_WINDOWPOSCHANGED";
    case WM_WINDOWPOSCHANGING:
      return L"WM_WINDOWPOSCHANGING";
    case WM_SHOWWINDOW:
      return L"WM_SHOWWINDOW";
    case WM_ACTIVATE:
      return L"WM_ACTIVATE";
    case WM_NCACTIVATE:
      return L"WM_NCACTIVATE";
    case WM_SETFOCUS:
      return L"WM_SETFOCUS";
    case WM_NOTIFY:
      return L"WM_NOTIFY";
    case WM_SETTEXT:
      return L"WM_SETTEXT";
    case WM_SETFONT:
      return L"WM_SETFONT";
    case WM_NCCALCSIZE:
      return L"WM_NCCALCSIZE";
    case WM_DESTROY:
      return L"WM_DESTROY";
    default:
      return nullptr;
  }
}

void print_parts(int rounds) {
  std::vector<std::pair<double, std::wstring>> rows;  // ms, "count  class message"
  for (const auto& [key, ms] : spent) {
    const wchar_t* name = message_name(key.second);
    wchar_t count[16];
    swprintf(count, 16, L"%5.1f  ", static_cast<double>(sent_count[key]) / rounds);
    std::wstring label = count + key.first + L" ";
    label += name != nullptr ? name : (L"0x" + [&] {
      wchar_t hex[16];
      swprintf(hex, 16, L"%04x", key.second);
      return std::wstring(hex);
    }());
    rows.emplace_back(ms / rounds, label);
  }
  std::sort(rows.rbegin(), rows.rend());
  for (std::size_t i = 0; i < rows.size() && i < 25; ++i)
    std::printf("  %7.2f  %ls\n", rows[i].first, rows[i].second.c_str());
}

struct times {
  double show = 0;     // FAGLSHOW and FAGLNAME returned
  double painted = 0;  // every window painted
  double closed = 0;   // FAGLCLOSE
};

bool one_open(times& t) {
  constexpr int32_t rows = 2, columns = 11;
  agl_descriptor d{};
  d.element_length = 8;
  d.flags = uint32_t{AGL_TYPE_REAL8} << AGL_TYPE_SHIFT;
  d.rank = 2;
  d.dims[0] = {rows, 8, 1};
  d.dims[1] = {columns, 8 * rows, 1};
  if (agl_allocate(8 * rows * columns, &d, 0) != 0) return false;
  d.flags |= AGL_FLAG_ALLOCATED;
  d.offset = -(8 + 8 * rows);
  auto* values = reinterpret_cast<double*>(d.base);
  for (int32_t j = 0; j < columns; ++j) {
    values[2 * j] = -5 + j;
    values[2 * j + 1] = 1 / (1 + values[2 * j] * values[2 * j]);
  }
  int32_t status = 0;
  const double start = now_ms();
  FAGLSTARTWATCH(&d, &status);
  FAGLSHOW(&d, &status);
  FAGLNAME(&d, "Open bench", 10, &status);
  t.show = now_ms() - start;
  // By title: the frame made ahead for the next open is of the same class.
  constexpr wchar_t title[] = L"Open bench - Array viewer";
  HWND frame = FindWindowW(L"AView110Viewer", title);
  while (!painted(frame)) {
    if (now_ms() - start > 5000) return false;
    pump();
    if (frame == nullptr) frame = FindWindowW(L"AView110Viewer", title);
  }
  t.painted = now_ms() - start;
  const double closing = now_ms();
  FAGLCLOSE(&d, &status);
  pump();
  t.closed = now_ms() - closing;
  agl_deallocate(reinterpret_cast<void*>(d.base), 0);
  return true;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 15;
  const std::string mode = argc > 2 ? argv[2] : "";
  // Only the opens are counted, not what the library does between them.
  const bool counted = mode == "first" || mode == "parts";
  std::vector<double> show, shown, closed;
  for (int i = 0; i < rounds; ++i) {
    settle();
    times t;
    const bool hooked = counted && (i == 0) == (mode == "first");
    if (hooked) {
      before_hook = SetWindowsHookExW(WH_CALLWNDPROC, on_send, nullptr, GetCurrentThreadId());
      after_hook = SetWindowsHookExW(WH_CALLWNDPROCRET, on_return, nullptr, GetCurrentThreadId());
    }
    const bool opened = one_open(t);
    if (hooked) {
      UnhookWindowsHookEx(before_hook);
      UnhookWindowsHookEx(after_hook);
    }
    if (!opened) {
      std::fprintf(stderr, "aview_open_bench: round %d: the viewer was not painted\n", i);
      return 1;
    }
    if (i == 0 && mode == "first") {
      std::printf("the first open, in sent messages: ms, times sent, class, message\n");
      print_parts(1);
    }
    if (i == 0) {
      std::printf("first    show %6.2f  painted %6.2f  close %6.2f\n", t.show, t.painted, t.closed);
      continue;
    }
    show.push_back(t.show);
    shown.push_back(t.painted);
    closed.push_back(t.closed);
  }
  std::printf("median   show %6.2f  painted %6.2f  close %6.2f  (%d rounds)\n", median(show),
              median(shown), median(closed), rounds - 1);
  if (mode == "parts") {
    std::printf("per round, in sent messages: ms, times sent, class, message\n");
    print_parts(rounds - 1);
  }
  std::printf("best     show %6.2f  painted %6.2f  close %6.2f\n",
              *std::min_element(show.begin(), show.end()),
              *std::min_element(shown.begin(), shown.end()),
              *std::min_element(closed.begin(), closed.end()));
  return 0;
}
