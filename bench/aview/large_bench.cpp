// The viewer on large arrays, through the library's own exports and windows: time to open
// (watch, show and name, up to the Table painted), to switch to the Vector view (first
// paint), to redraw the Vector view at the same view, after a zoom and after a pan, to find
// the nearest point under the cursor (with the status text), to scroll the table a page, the
// watch thread's look at an unwritten block of that size (GetWriteWatch), and the check on
// the caller's thread once one element was written (the pages written compared, and taken
// when they changed, with the views told; again with the Vector view on show, without and
// with its repaint), at 10^3, 10^5 and 10^7 points of a 2-row and a
// 1-row array, and the largest of each once more after the first was closed ("again": the
// library may reuse what the first one released). The Vector view is sized 1280 x 800. Best
// of several rounds, in milliseconds; run under Wine. Then, with the reference formula
// 1/(1+x^2), the error view's first show (its errors worked out, up to the largest in the
// status line), the log axis's first show (their sizes), its redraw, zoom and pan, and one element
// changed while it is on show (without and with the repaint).
//   aview_large_bench [MAX_POINTS [ROWS]]   (ROWS 1 or 2: only arrays of that many rows)
// With "writes": a 2 x POINTS array (default 2 x 2*10^7) on show while a second thread
// rewrites all of it without pause, SECONDS (default 4) each with the Table, the Vector view
// and the error view on show: the longest message the viewer's thread handled, the median,
// how many it handled, how often the window took new values and how many passes the writer
// made.
//   aview_large_bench writes [POINTS [SECONDS]]
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "aview/aview.h"
#include "aview/core/commands.h"
#include "aview/frame/frame_window.h"
#include "aview/frame/messages.h"
#include "aview/probe.h"
#include "bench/aview/shown_view.h"
#include "bench/clock.h"

namespace {

using bench::largest_visible_child;

// Each round timed; the best is what the body costs, the median what it costs as a rule.
std::vector<double> times_of(int rounds, const std::function<void()>& body) {
  std::vector<double> times;
  for (int r = 0; r < rounds; ++r) {
    const double t0 = now_ms();
    body();
    times.push_back(now_ms() - t0);
  }
  std::sort(times.begin(), times.end());
  return times;
}

double best_of(int rounds, const std::function<void()>& body) {
  return times_of(rounds, body).front();
}

void pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void command(HWND frame, unsigned id) {
  SendMessageW(frame, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

// Types a formula into the plot's box, as the user would, and keeps it with Enter.
void type_formula(HWND frame, HWND plot, const wchar_t* text) {
  command(frame, aview::cmd_reference_formula);
  HWND box = FindWindowExW(plot, nullptr, L"Edit", nullptr);
  if (box == nullptr) return;
  SetWindowTextW(box, text);
  SendMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
  pump();
}

// The status line's second part.
std::wstring status_of(HWND frame) {
  HWND bar = FindWindowExW(frame, nullptr, aview::status_class_name, nullptr);
  if (bar == nullptr) return {};
  const auto length = LOWORD(SendMessageW(bar, SB_GETTEXTLENGTHW, 1, 0));
  std::wstring text(length + 1u, L'\0');
  SendMessageW(bar, SB_GETTEXTW, 1, reinterpret_cast<LPARAM>(text.data()));
  text.resize(length);
  return text;
}

// The errors are worked out beside the viewer: pumped until the status line gives the largest.
void wait_for_errors(HWND frame) {
  const double deadline = now_ms() + 600000;
  for (;;) {
    pump();
    const std::wstring text = status_of(frame);
    if ((std::wcsncmp(text.c_str(), L"max |error|", 11) == 0 &&
         text.find(L"Working out") == std::wstring::npos) ||
        now_ms() > deadline)
      return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

void repaint_now(HWND window) {
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
}

struct held {
  agl_descriptor d{};
  int32_t status = 0;
  held(int32_t rows, int32_t columns) {
    d.element_length = 8;
    d.flags = uint32_t{AGL_TYPE_REAL8} << AGL_TYPE_SHIFT;
    d.rank = 2;
    d.dims[0] = {rows, 8, 1};
    d.dims[1] = {columns, 8 * rows, 1};
    const int64_t bytes = int64_t{8} * rows * columns;
    if (bytes > INT32_MAX || agl_allocate(static_cast<int32_t>(bytes), &d, 0) != 0) {
      d.base = 0;
      return;
    }
    d.flags |= AGL_FLAG_ALLOCATED;
    d.offset = -(8 + 8 * rows);
    auto* v = reinterpret_cast<double*>(d.base);
    for (int32_t j = 0; j < columns; ++j) {
      const double x = -5 + 10.0 * j / std::max(1, columns - 1);
      const double y = 1 / (1 + x * x) + 0.05 * std::sin(j * 12.9898);
      if (rows == 1) {
        v[j] = y;
      } else {
        v[2 * j] = x;
        v[2 * j + 1] = y;
      }
    }
  }
  ~held() {
    if (d.base == 0) return;
    FAGLCLOSE(&d, &status);
    agl_deallocate(reinterpret_cast<void*>(d.base), 2);
  }
};

void run(int32_t rows, int32_t points, const char* label = "") {
  const double t_open = now_ms();
  held h(rows, points);
  if (h.d.base == 0) {
    std::printf("%d x %-9d could not allocate\n", rows, points);
    return;
  }
  const double filled = now_ms();
  // A name of its own: no view remembered from an earlier round.
  const std::string name = "large " + std::to_string(rows) + "x" + std::to_string(points) + label;
  FAGLSTARTWATCH(&h.d, &h.status);
  const double watched = now_ms();
  FAGLSHOW(&h.d, &h.status);
  const double shown = now_ms();
  FAGLNAME(&h.d, name.data(), static_cast<int32_t>(name.size()), &h.status);
  const double open = now_ms() - filled;
  (void)t_open;
  const std::wstring title = std::wstring(name.begin(), name.end()) + L" - Array viewer";
  HWND frame = FindWindowW(nullptr, title.c_str());
  if (frame == nullptr) {
    std::printf("%d x %-9d no viewer window\n", rows, points);
    return;
  }
  pump();
  // A client of 1280 x 800 for the view plus the bars.
  HWND table = largest_visible_child(frame);
  RECT frame_rect{}, view_rect{};
  GetWindowRect(frame, &frame_rect);
  GetClientRect(table, &view_rect);
  SetWindowPos(frame, nullptr, 0, 0, frame_rect.right - frame_rect.left + 1280 - view_rect.right,
               frame_rect.bottom - frame_rect.top + 800 - view_rect.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  pump();
  const double scroll = best_of(9, [&] {
    SendMessageW(table, WM_VSCROLL, SB_PAGEDOWN, 0);  // a line per column: lines scroll
    UpdateWindow(table);
  });
  // The same block kind as the library's, never written: the watch thread's look per tick.
  const auto bytes = static_cast<std::size_t>(rows) * static_cast<std::size_t>(points) * 8;
  void* idle =
      VirtualAlloc(nullptr, bytes, MEM_RESERVE | MEM_COMMIT | MEM_WRITE_WATCH, PAGE_READWRITE);
  const double look = best_of(9, [&] {
    void* page = nullptr;
    ULONG_PTR count = 1;
    ULONG granularity = 0;
    GetWriteWatch(0, idle, bytes, &page, &count, &granularity);
  });
  if (idle != nullptr) VirtualFree(idle, 0, MEM_RELEASE);
  // Written with the same bits: the written page compared, nothing taken.
  auto* last = reinterpret_cast<double*>(h.d.base) + (static_cast<std::size_t>(rows) * points - 1);
  const double same = best_of(9, [&] {
    *last = *last;
    SendMessageW(frame, aview::msg_block_written, 0, 0);
  });
  // One element changed: its page compared and taken, the views told.
  const double changed = best_of(9, [&] {
    *last = -*last;
    SendMessageW(frame, aview::msg_block_written, 0, 0);
  });

  const double t_switch = now_ms();
  command(frame, aview::cmd_view_vector);
  UpdateWindow(frame);
  const double first_vector = now_ms() - t_switch;
  pump();
  HWND plot = largest_visible_child(frame);
  RECT plot_rect{};
  GetClientRect(plot, &plot_rect);
  const double redraw = best_of(9, [&] { repaint_now(plot); });
  bool in = true;
  const std::vector<double> zoomed = times_of(9, [&] {
    command(frame, in ? aview::cmd_zoom_in : aview::cmd_zoom_out);
    in = !in;
    UpdateWindow(plot);
  });
  // Zoomed in now: a tenth of the view to the side and back (arrow keys), painted.
  bool left = true;
  const std::vector<double> panned = times_of(9, [&] {
    SendMessageW(plot, WM_KEYDOWN, left ? VK_LEFT : VK_RIGHT, 0);
    left = !left;
    UpdateWindow(plot);
  });
  command(frame, aview::cmd_fit);
  UpdateWindow(plot);
  // The cursor over the fitted plot: the nearest point and the status text, no repaint.
  int step = 0;
  const double nearest = best_of(9, [&] {
    SendMessageW(plot, WM_MOUSEMOVE, 0, MAKELPARAM(150 + 113 * (step % 9), 120 + 71 * (step % 8)));
    ++step;
  });
  pump();
  // Point markers on: a zoom step draws them anew; then the picture as SVG.
  command(frame, aview::cmd_markers);
  UpdateWindow(plot);
  const std::vector<double> marked = times_of(9, [&] {
    command(frame, in ? aview::cmd_zoom_in : aview::cmd_zoom_out);
    in = !in;
    UpdateWindow(plot);
  });
  command(frame, aview::cmd_fit);
  UpdateWindow(plot);
  wchar_t folder[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, folder);
  const std::wstring svg_path = std::wstring(folder) + L"aview_large_bench.svg";
  aview::save_request request;
  request.path = svg_path.c_str();
  request.format = L"svg";
  const double t_svg = now_ms();
  aview_probe()->save_as(frame, &request);
  const double svg_ms = now_ms() - t_svg;
  WIN32_FILE_ATTRIBUTE_DATA svg_file{};
  GetFileAttributesExW(svg_path.c_str(), GetFileExInfoStandard, &svg_file);
  const double svg_mb =
      (static_cast<double>(svg_file.nFileSizeHigh) * 4294967296.0 + svg_file.nFileSizeLow) / 1e6;
  DeleteFileW(svg_path.c_str());
  command(frame, aview::cmd_markers);
  UpdateWindow(plot);
  pump();
  // One element changed while the Vector view is on show: taken and the view told, then the
  // same with the new picture painted.
  const double vector_changed = best_of(9, [&] {
    *last = -*last;
    SendMessageW(frame, aview::msg_block_written, 0, 0);
  });
  pump();
  const double vector_changed_painted = best_of(9, [&] {
    *last = -*last;
    SendMessageW(frame, aview::msg_block_written, 0, 0);
    UpdateWindow(plot);
  });
  pump();
  // The error view: computed on its first show, then drawn like any series.
  type_formula(frame, plot, L"1/(1+x^2)");
  double t0 = now_ms();
  command(frame, aview::cmd_error_view);
  wait_for_errors(frame);
  UpdateWindow(plot);
  const double error_first = now_ms() - t0;
  struct frames {
    double redraw;
    std::vector<double> zoomed, panned;
    double written, written_painted;  // one element changed, as "in Vector" above
  };
  const auto measure = [&] {
    frames f;
    f.redraw = best_of(9, [&] { repaint_now(plot); });
    bool zoom_in = true;
    f.zoomed = times_of(9, [&] {
      command(frame, zoom_in ? aview::cmd_zoom_in : aview::cmd_zoom_out);
      zoom_in = !zoom_in;
      UpdateWindow(plot);
    });
    bool to_left = true;
    f.panned = times_of(9, [&] {
      SendMessageW(plot, WM_KEYDOWN, to_left ? VK_LEFT : VK_RIGHT, 0);
      to_left = !to_left;
      UpdateWindow(plot);
    });
    command(frame, aview::cmd_fit);
    UpdateWindow(plot);
    pump();
    f.written = best_of(9, [&] {
      *last = -*last;
      SendMessageW(frame, aview::msg_block_written, 0, 0);
    });
    pump();
    f.written_painted = best_of(9, [&] {
      *last = -*last;
      SendMessageW(frame, aview::msg_block_written, 0, 0);
      UpdateWindow(plot);
    });
    pump();
    return f;
  };
  const frames error_linear = measure();
  t0 = now_ms();
  command(frame, aview::cmd_y_log);
  wait_for_errors(frame);
  UpdateWindow(plot);
  const double error_log_first = now_ms() - t0;
  const frames error_log = measure();
  std::printf(
      "%d x %-9d%s open %8.2f (watch %6.2f show %6.2f)  Vector first %8.2f  redraw %6.2f  after "
      "zoom %7.2f (median %6.2f)  pan %7.2f (median %6.2f)  nearest %6.3f  table page %6.2f  watch "
      "look %6.3f  written same %6.3f  "
      "changed %7.2f  in Vector %7.2f (painted %7.2f)  markers zoom %7.2f (median %7.2f)  SVG with "
      "markers %7.2f ms %7.2f MB  (view %ldx%ld)\n",
      rows, points, label, open, watched - filled, shown - watched, first_vector, redraw,
      zoomed.front(), zoomed[4], panned.front(), panned[4], nearest, scroll, look, same, changed,
      vector_changed, vector_changed_painted, marked.front(), marked[4], svg_ms, svg_mb,
      plot_rect.right, plot_rect.bottom);
  for (const frames* f : {&error_linear, &error_log})
    std::printf(
        "%d x %-9d%s error view %s first %8.2f  redraw %6.2f  after zoom %7.2f (median %6.2f)  "
        "pan %7.2f (median %6.2f)  changed %7.2f (painted %7.2f) ms\n",
        rows, points, label, f == &error_log ? "log   " : "linear",
        f == &error_log ? error_log_first : error_first, f->redraw, f->zoomed.front(), f->zoomed[4],
        f->panned.front(), f->panned[4], f->written, f->written_painted);
  std::fflush(stdout);
}

// What the viewer's thread handled while the block was being rewritten.
struct message_times {
  double longest = 0, median = 0;
  UINT longest_message = 0;
  std::size_t count = 0;
};

message_times take_messages_for(double ms) {
  std::vector<double> times;
  UINT longest_message = 0;
  double longest = 0;
  const double end = now_ms() + ms;
  while (now_ms() < end) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      const double t0 = now_ms();
      TranslateMessage(&message);
      DispatchMessageW(&message);
      const double took = now_ms() - t0;
      times.push_back(took);
      if (took > longest) longest = took, longest_message = message.message;
    }
  }
  message_times t;
  t.count = times.size();
  t.longest = longest;
  t.longest_message = longest_message;
  if (!times.empty()) {
    std::sort(times.begin(), times.end());
    t.median = times[times.size() / 2];
  }
  return t;
}

void run_writes(int32_t points, double seconds) {
  held h(2, points);
  if (h.d.base == 0) {
    std::printf("2 x %d could not allocate\n", points);
    return;
  }
  const std::string name = "writes " + std::to_string(points);
  FAGLSTARTWATCH(&h.d, &h.status);
  FAGLSHOW(&h.d, &h.status);
  FAGLNAME(&h.d, name.data(), static_cast<int32_t>(name.size()), &h.status);
  const std::wstring title = std::wstring(name.begin(), name.end()) + L" - Array viewer";
  HWND frame = FindWindowW(nullptr, title.c_str());
  if (frame == nullptr) {
    std::printf("no viewer window\n");
    return;
  }
  pump();
  std::atomic<bool> stop{false};
  std::atomic<long> passes{0};
  auto* v = reinterpret_cast<double*>(h.d.base);
  const auto n = static_cast<std::size_t>(points);
  // Row 2 rewritten again and again, each pass with other values: every page changes.
  std::thread writer([&] {
    for (long pass = 1; !stop.load(std::memory_order_relaxed); ++pass) {
      const double shift = 1e-6 * static_cast<double>(pass % 1000);
      for (std::size_t j = 0; j < n; ++j) v[2 * j + 1] = v[2 * j] * 1e-3 + shift;
      passes.fetch_add(1, std::memory_order_relaxed);
    }
  });
  const auto round = [&](const char* what) {
    // The view's first show (its index built) is not what is measured: it comes first.
    RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    pump();
    const int refreshed = aview_probe()->refresh_count(frame);
    const long passed = passes.load();
    const message_times t = take_messages_for(seconds * 1000);
    std::printf(
        "2 x %d written without pause, %-11s longest message %7.1f ms (0x%04x)  median %6.3f ms  "
        "%6zu messages  %4d looks that took values  %4ld passes of the writer\n",
        points, what, t.longest, t.longest_message, t.median, t.count,
        aview_probe()->refresh_count(frame) - refreshed, passes.load() - passed);
    std::fflush(stdout);
  };
  round("Table:");
  command(frame, aview::cmd_view_vector);
  round("Vector:");
  HWND plot = largest_visible_child(frame);
  type_formula(frame, plot, L"1/(1+x^2)");
  command(frame, aview::cmd_error_view);
  round("error view:");
  stop.store(true);
  writer.join();
}

}  // namespace

int main(int argc, char** argv) {
  // Every round opens as the first time: no view remembered for the name.
  SetEnvironmentVariableW(L"AVIEW_SETTINGS_FILE", L"-");
  if (argc > 1 && std::strcmp(argv[1], "writes") == 0) {
    run_writes(argc > 2 ? std::atoi(argv[2]) : 20000000, argc > 3 ? std::atof(argv[3]) : 4);
    return 0;
  }
  const long max_points = argc > 1 ? std::atol(argv[1]) : 10000000;
  const long only_rows = argc > 2 ? std::atol(argv[2]) : 0;
  long largest = 0;
  for (long n : {1000L, 100000L, 2000000L, 10000000L}) {
    if (n > max_points) break;
    largest = n;
    for (int32_t rows : {2, 1})
      if (only_rows == 0 || only_rows == rows) run(rows, static_cast<int32_t>(n));
  }
  for (int32_t rows : {2, 1})
    if (largest > 0 && (only_rows == 0 || only_rows == rows))
      run(rows, static_cast<int32_t>(largest), " again");
  return 0;
}
