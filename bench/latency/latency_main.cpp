// Latency of the program as a user sees it, under Wine or Windows: start to the control
// dialog painted, Apply to the viewer and the wait dialog painted, OK to the viewer gone.
// Drives runge.exe beside the real AView110.dll; each run starts a fresh process. Prints one
// line per figure: name, median, best and worst of the runs, in milliseconds.
//   runge-latency [RUNS]       the figures
//   runge-latency hold SECONDS  Apply at degree 10, print "holding", keep the wait dialog
//                               open that long, then OK and Exit (for tools/idle-cpu)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/clock.h"
#include "tests/app/e2e/driver.h"

namespace {

using namespace e2e;

BOOL CALLBACK child_unpainted(HWND child, LPARAM found) {
  if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) {
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
  }
  return TRUE;
}

// Shown, and neither the window nor any of its children waits for a paint.
bool painted(HWND window) {
  if (window == nullptr || !IsWindowVisible(window)) return false;
  if (GetUpdateRect(window, nullptr, FALSE)) return false;
  bool unpainted = false;
  EnumChildWindows(window, child_unpainted, reinterpret_cast<LPARAM>(&unpainted));
  return !unpainted;
}

struct run_times {
  double start_to_dialog = 0;
  double apply_to_viewer = 0;
  double ok_to_gone = 0;
};

bool one_run(run_times& times, std::string& failure, DWORD hold_ms = 0) {
  start_options options;
  options.viewer = viewer_library::real;
  program p;
  const double started = now_ms();
  if (!p.start(options, failure)) return false;
  if (!wait_until(p, [&] { return painted(p.dialog); })) {
    failure = "the control dialog was not painted";
    return false;
  }
  times.start_to_dialog = now_ms() - started;

  post_list_click(p.list, 0);  // equidistant, degree 10
  if (!replace_text(p.edit, "10") || !p.barrier()) {
    failure = "could not set the degree";
    return false;
  }
  const double applied = now_ms();
  post_click(p.apply);
  HWND viewer = nullptr, wait = nullptr;
  const bool shown = wait_until(p, [&] {
    if (viewer == nullptr) viewer = p.find_window("Lagrange interpolation", true);
    if (wait == nullptr) wait = p.find_window("WAIT");
    return painted(viewer) && painted(wait);
  });
  if (!shown) {
    failure = std::string("not painted:") + (viewer == nullptr ? " no viewer" : "") +
              (wait == nullptr ? " no wait dialog" : "") +
              (viewer != nullptr && !painted(viewer) ? " viewer" : "") +
              (wait != nullptr && !painted(wait) ? " wait dialog" : "");
    return false;
  }
  times.apply_to_viewer = now_ms() - applied;

  if (hold_ms > 0) {
    std::printf("holding\n");
    std::fflush(stdout);
    WaitForSingleObject(p.process(), hold_ms);
  }
  HWND ok = p.wait_control(wait, 1);
  const double pressed = now_ms();
  post_click(ok);
  if (!wait_until(p, [&] { return !IsWindow(viewer) && IsWindowEnabled(p.dialog); })) {
    failure = "the viewer did not go away";
    return false;
  }
  times.ok_to_gone = now_ms() - pressed;

  post_click(p.exit);
  if (!p.wait_exit()) {
    failure = "the program did not end after Exit";
    return false;
  }
  return true;
}

void report(const char* name, std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
  std::printf("%-22s median %7.1f ms  best %7.1f ms  worst %7.1f ms  (%zu runs)\n", name, median,
              values.front(), values.back(), n);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "hold") {
    run_times times;
    std::string failure;
    if (one_run(times, failure, 1000 * static_cast<DWORD>(std::atoi(argv[2])))) return 0;
    std::fprintf(stderr, "runge-latency: %s\n", failure.c_str());
    return 1;
  }
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  std::vector<double> start, apply, ok;
  for (int i = 0; i <= runs; ++i) {
    run_times times;
    std::string failure;
    if (!one_run(times, failure)) {
      std::fprintf(stderr, "runge-latency: run %d: %s\n", i, failure.c_str());
      return 1;
    }
    if (i == 0) continue;  // warms the Wine server and the file cache
    start.push_back(times.start_to_dialog);
    apply.push_back(times.apply_to_viewer);
    ok.push_back(times.ok_to_gone);
  }
  report("start to dialog", start);
  report("Apply to viewer", apply);
  report("OK to viewer gone", ok);
  return 0;
}
