// Latency of the program as a user sees it, under Wine or Windows: start to the control
// dialog painted, Apply to the viewer and the wait dialog painted, OK to the viewer gone.
// Drives runge.exe beside the real AView110.dll; each run starts a fresh process. Prints one
// line per figure: name, median, best and worst of the runs, in milliseconds.
//   runge-latency [RUNS]       the figures
//   runge-latency floor [RUNS] the same two timings for a bare program beside it that opens one
//                               top-level window of the viewer's size, or that and a small one
//   runge-latency hold SECONDS  Apply at degree 10, print "holding", keep the wait dialog
//                               open that long, then OK and Exit (for tools/idle-cpu)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/clock.h"
#include "bench/window_painted.h"
#include "tests/app/e2e/driver.h"

namespace {

using namespace e2e;

struct run_times {
  double start_to_dialog = 0;
  double apply_to_viewer = 0;
  double viewer_alone = 0;  // the viewer painted, the wait dialog or not
  double wait_alone = 0;    // the wait dialog painted, the viewer or not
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
    const bool viewer_painted = painted(viewer), wait_painted = painted(wait);
    if (viewer_painted && times.viewer_alone == 0) times.viewer_alone = now_ms() - applied;
    if (wait_painted && times.wait_alone == 0) times.wait_alone = now_ms() - applied;
    return viewer_painted && wait_painted;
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

struct window_search {
  DWORD process;
  const wchar_t* title;
  HWND found;
};

BOOL CALLBACK match_window(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<window_search*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  wchar_t title[64] = L"";
  GetWindowTextW(window, title, 64);
  if (process != search.process || lstrcmpW(title, search.title) != 0) return TRUE;
  search.found = window;
  return FALSE;
}

HWND find_window(DWORD process, const wchar_t* title) {
  window_search search{process, title, nullptr};
  EnumWindows(match_window, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool poll(HANDLE process, const std::function<bool()>& condition) {
  const ULONGLONG deadline = GetTickCount64() + 10000;
  while (!condition()) {
    if (GetTickCount64() >= deadline) return false;
    if (WaitForSingleObject(process, 2) == WAIT_OBJECT_0) return false;
  }
  return true;
}

// One run of the bare program: start to its window painted, then the message to the
// windows it opens painted.
bool one_floor_run(int windows, double& start_to_window, double& opened, std::string& failure) {
  std::string exe = program_directory(viewer_library::real);
  exe = exe.substr(0, exe.find_last_of("\\")) + "\\runge-latency-floor.exe";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION info{};
  const double started = now_ms();
  if (!CreateProcessA(exe.c_str(), nullptr, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &info)) {
    failure = "cannot start " + exe;
    return false;
  }
  HWND main = nullptr, viewer = nullptr, wait = nullptr;
  bool ok = poll(info.hProcess, [&] {
    if (main == nullptr) main = find_window(info.dwProcessId, L"Floor");
    return painted(main);
  });
  start_to_window = now_ms() - started;
  const double posted = now_ms();
  if (ok) PostMessageW(main, WM_APP, static_cast<WPARAM>(windows), 0);
  ok = ok && poll(info.hProcess, [&] {
         if (viewer == nullptr) viewer = find_window(info.dwProcessId, L"Floor viewer");
         if (windows == 2 && wait == nullptr) wait = find_window(info.dwProcessId, L"Floor wait");
         return painted(viewer) && (windows == 1 || painted(wait));
       });
  opened = now_ms() - posted;
  if (!ok) failure = "the bare program's windows were not painted";
  if (main != nullptr) PostMessageW(main, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(info.hProcess, 10000) != WAIT_OBJECT_0)
    TerminateProcess(info.hProcess, 1);
  CloseHandle(info.hThread);
  CloseHandle(info.hProcess);
  return ok;
}

int floor_figures(int runs) {
  std::vector<double> start, one, two;
  for (int i = 0; i <= runs; ++i) {
    double started = 0, opened = 0;
    std::string failure;
    for (int windows : {1, 2}) {
      if (!one_floor_run(windows, started, opened, failure)) {
        std::fprintf(stderr, "runge-latency: floor run %d: %s\n", i, failure.c_str());
        return 1;
      }
      if (i == 0) continue;
      if (windows == 1) start.push_back(started);
      (windows == 1 ? one : two).push_back(opened);
    }
  }
  report("bare start to window", start);
  report("bare one window", one);
  report("bare two windows", two);
  return 0;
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
  if (argc >= 2 && std::string(argv[1]) == "floor")
    return floor_figures(argc > 2 ? std::max(1, std::atoi(argv[2])) : 7);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  std::vector<double> start, apply, viewer, wait, ok;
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
    viewer.push_back(times.viewer_alone);
    wait.push_back(times.wait_alone);
    ok.push_back(times.ok_to_gone);
  }
  report("start to dialog", start);
  report("Apply to viewer", apply);
  report("  viewer painted", viewer);
  report("  wait dialog painted", wait);
  report("OK to viewer gone", ok);
  return 0;
}
