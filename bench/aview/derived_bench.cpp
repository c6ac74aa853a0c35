// The viewer's thread while a heavy reference formula's error is worked out over a large table
// that another thread keeps writing: the longest pass of the message loop (a message handled,
// or what PeekMessage ran for other threads), from Enter on the formula to the error view's
// largest error in the status line and on for a few seconds more, and the time to that error.
// The table is 2 x POINTS, x on [-5, 5] and y near sin nested DEPTH deep; the writer changes
// every y of WINDOW points in the middle of the row (0: the whole row) per pass, pausing PAUSE
// ms between passes, from before Enter to the end. The error is waited for at most WAIT s (a
// program that rewrites every column faster than the formula can be worked out leaves it
// never done), then the loop runs SECONDS more. Run under Wine.
//   aview_derived_bench [POINTS [DEPTH [WINDOW [PAUSE [SECONDS [WAIT]]]]]]
#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <thread>

#include "aview/aview.h"
#include "aview/core/commands.h"
#include "aview/frame/messages.h"
#include "bench/aview/shown_view.h"
#include "bench/clock.h"

namespace {

using bench::largest_visible_child;

struct loop_figures {
  double longest = 0;  // ms
  UINT longest_message = 0;
  long passes = 0, over_bound = 0;  // passes longer than 100 ms
};

// One pass of the message loop, timed.
void pump_once(loop_figures& f) {
  const double t0 = now_ms();
  MSG message{};
  const bool got = PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
  if (got) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
    ++f.passes;
  }
  const double t = now_ms() - t0;
  if (t > f.longest) f.longest = t, f.longest_message = got ? message.message : 0;
  if (t > 100) ++f.over_bound;
}

// Pumps until `done` or `ms` pass, waiting for messages between passes.
template <typename Done>
bool pump_until(loop_figures& f, double ms, Done done) {
  const double end = now_ms() + ms;
  while (now_ms() < end) {
    pump_once(f);
    if (done()) return true;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  return done();
}

std::wstring status_of(HWND frame) {
  HWND bar = FindWindowExW(frame, nullptr, aview::status_class_name, nullptr);
  if (bar == nullptr) return {};
  const auto length = LOWORD(SendMessageW(bar, SB_GETTEXTLENGTHW, 1, 0));
  std::wstring text(length + 1u, L'\0');
  SendMessageW(bar, SB_GETTEXTW, 1, reinterpret_cast<LPARAM>(text.data()));
  text.resize(length);
  return text;
}

double y_of(double x, int pass) {
  return std::sin(x) + 1e-3 * std::sin(x * 7.3 + pass);
}

}  // namespace

int main(int argc, char** argv) {
  SetEnvironmentVariableW(L"AVIEW_SETTINGS_FILE", L"-");
  const long points = argc > 1 ? std::atol(argv[1]) : 20000000;
  const int depth = argc > 2 ? std::atoi(argv[2]) : 29;
  const long window = argc > 3 ? std::atol(argv[3]) : 0;
  const int pause = argc > 4 ? std::atoi(argv[4]) : 0;
  const double seconds = argc > 5 ? std::atof(argv[5]) : 5;
  const double wait_s = argc > 6 ? std::atof(argv[6]) : 600;

  agl_descriptor d{};
  int32_t status = 0;
  d.element_length = 8;
  d.flags = uint32_t{AGL_TYPE_REAL8} << AGL_TYPE_SHIFT;
  d.rank = 2;
  d.dims[0] = {2, 8, 1};
  d.dims[1] = {static_cast<int32_t>(points), 16, 1};
  const int64_t bytes = int64_t{16} * points;
  if (bytes > INT32_MAX || agl_allocate(static_cast<int32_t>(bytes), &d, 0) != 0) {
    std::printf("could not allocate 2 x %ld\n", points);
    return 1;
  }
  d.flags |= AGL_FLAG_ALLOCATED;
  d.offset = -(8 + 16);
  auto* v = reinterpret_cast<double*>(d.base);
  for (long j = 0; j < points; ++j) {
    v[2 * j] = -5 + 10.0 * static_cast<double>(j) / static_cast<double>(points - 1);
    v[2 * j + 1] = y_of(v[2 * j], 0);
  }
  const std::string name = "derived bench";
  FAGLSTARTWATCH(&d, &status);
  FAGLSHOW(&d, &status);
  FAGLNAME(&d, name.data(), static_cast<int32_t>(name.size()), &status);
  HWND frame = FindWindowW(nullptr, L"derived bench - Array viewer");
  if (frame == nullptr) {
    std::printf("no viewer window\n");
    return 1;
  }
  loop_figures setup;
  pump_until(setup, 200, [] { return false; });
  SendMessageW(frame, WM_COMMAND, MAKEWPARAM(aview::cmd_view_vector, 0), 0);
  pump_until(setup, 500, [] { return false; });
  HWND plot = largest_visible_child(frame);

  std::atomic<bool> stop{false};
  std::atomic<long> passes{0};
  std::thread writer([&] {
    const long span = window > 0 && window < points ? window : points;
    const long from = (points - span) / 2;
    for (int pass = 1; !stop.load(); ++pass) {
      for (long j = from; j < from + span && !stop.load(); ++j) v[2 * j + 1] = y_of(v[2 * j], pass);
      passes.fetch_add(1);
      if (pause > 0) Sleep(static_cast<DWORD>(pause));
    }
  });

  std::wstring formula;
  for (int i = 0; i < depth; ++i) formula += L"sin(";
  formula += L"x";
  for (int i = 0; i < depth; ++i) formula += L")";
  SendMessageW(frame, WM_COMMAND, MAKEWPARAM(aview::cmd_reference_formula, 0), 0);
  HWND box = FindWindowExW(plot, nullptr, L"Edit", nullptr);
  if (box == nullptr) {
    std::printf("no formula box\n");
    stop = true;
    writer.join();
    return 1;
  }
  SetWindowTextW(box, formula.c_str());
  loop_figures run;
  const double t0 = now_ms();
  PostMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
  // E once the box has given the plot its formula, as a user presses it.
  pump_until(run, 600000, [&] { return !IsWindow(box); });
  PostMessageW(frame, WM_COMMAND, MAKEWPARAM(aview::cmd_error_view, 0), 0);
  const bool shown = pump_until(run, wait_s * 1000, [&] {
    const std::wstring text = status_of(frame);
    return std::wcsncmp(text.c_str(), L"max |error|", 11) == 0;
  });
  const double to_error = now_ms() - t0;
  pump_until(run, seconds * 1000, [] { return false; });
  const std::wstring last = status_of(frame);
  stop = true;
  writer.join();
  std::printf(
      "2 x %ld, sin nested %d deep, writes of %ld points every %d ms (%ld passes): error %s after "
      "%.0f ms; longest pass of the message loop %.1f ms (message 0x%x) over %ld messages, %ld "
      "over 100 ms\n",
      points, depth, window > 0 ? window : points, pause, passes.load(),
      shown ? "shown" : "NOT shown", to_error, run.longest, run.longest_message, run.passes,
      run.over_bound);
  std::string ascii;
  for (wchar_t c : last.substr(0, 120)) ascii += c < 128 ? static_cast<char>(c) : '~';
  std::printf("status: %s\n", ascii.c_str());
  FAGLCLOSE(&d, &status);
  agl_deallocate(reinterpret_cast<void*>(d.base), 2);
  return 0;
}
