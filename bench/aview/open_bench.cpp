// The viewer's own share of Apply, in one process: a 2 x 11 table watched and shown, up to
// the viewer and every child painted, then closed. The first open pays what a fresh process
// pays once; the rest show the cost of a viewer alone. Times in milliseconds; run under Wine.
//   aview_open_bench [ROUNDS]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "aview/aview.h"
#include "bench/clock.h"

namespace {

void pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

BOOL CALLBACK child_unpainted(HWND child, LPARAM found) {
  if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) {
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
  }
  return TRUE;
}

bool painted(HWND window) {
  if (window == nullptr || !IsWindowVisible(window)) return false;
  if (GetUpdateRect(window, nullptr, FALSE)) return false;
  bool unpainted = false;
  EnumChildWindows(window, child_unpainted, reinterpret_cast<LPARAM>(&unpainted));
  return !unpainted;
}

struct times {
  double show = 0;     // FAGLSHOW returned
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
  t.show = now_ms() - start;
  HWND frame = FindWindowW(L"AView110Viewer", nullptr);
  while (!painted(frame)) {
    if (now_ms() - start > 5000) return false;
    pump();
    if (frame == nullptr) frame = FindWindowW(L"AView110Viewer", nullptr);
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
  std::vector<double> show, shown, closed;
  for (int i = 0; i < rounds; ++i) {
    times t;
    if (!one_open(t)) {
      std::fprintf(stderr, "aview_open_bench: round %d: the viewer was not painted\n", i);
      return 1;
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
  std::printf("best     show %6.2f  painted %6.2f  close %6.2f\n",
              *std::min_element(show.begin(), show.end()),
              *std::min_element(shown.begin(), shown.end()),
              *std::min_element(closed.begin(), closed.end()));
  return 0;
}
