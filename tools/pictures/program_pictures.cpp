// Drives runge.exe (beside the real AView110.dll) into the states worth showing: the control
// dialog alone, then with the viewer and the wait dialog after Apply at degree 10, then the
// viewer alone with its table of 1000 (x, p(x)) records. For each
// it writes "shot NAME X Y WIDTH HEIGHT" (the screen area its windows cover) and waits for a
// line on standard input, the script's sign that the picture is taken.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/app/e2e/driver.h"

namespace {

using namespace e2e;

// Names the screen area to the script, which takes the picture, and waits for its answer.
bool take_picture(const RECT& area, const char* name) {
  std::printf("shot %s %ld %ld %ld %ld\n", name, area.left, area.top, area.right - area.left,
              area.bottom - area.top);
  std::fflush(stdout);
  char answer[16];
  return std::fgets(answer, sizeof answer, stdin) != nullptr;
}

RECT covering(const std::vector<HWND>& windows) {
  RECT area{};
  for (HWND w : windows) {
    RECT r{};
    GetWindowRect(w, &r);
    UnionRect(&area, &area, &r);
  }
  return area;
}

// Painting has happened once every window of the program has handled what was posted.
bool settle(program& p, const std::vector<HWND>& windows) {
  for (HWND w : windows)
    RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  return p.barrier();
}

int fail(const char* what) {
  std::fprintf(stderr, "app_screenshot: %s\n", what);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 1 || argv == nullptr) return fail("usage: app_screenshot (no arguments)");
  start_options options;
  options.viewer = viewer_library::real;
  program p;
  std::string failure;
  if (!p.start(options, failure)) return fail(failure.c_str());
  SetWindowPos(p.dialog, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);

  post_list_click(p.list, 0);
  if (!replace_text(p.edit, "10") || !settle(p, {p.dialog}))
    return fail("could not set the degree");
  if (!take_picture(covering({p.dialog}), "control-dialog"))
    return fail("no answer from the script");

  post_click(p.apply);
  HWND wait = p.wait_window("WAIT");
  HWND viewer = p.wait_window("Lagrange interpolation", 10000, true);
  if (wait == nullptr || viewer == nullptr)
    return fail("the viewer or the wait dialog did not open");
  RECT dialog_rect{};
  GetWindowRect(p.dialog, &dialog_rect);
  SetWindowPos(viewer, nullptr, dialog_rect.right + 8, 0, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(wait, HWND_TOP, 40, dialog_rect.bottom + 8, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  if (!settle(p, {p.dialog, viewer, wait})) return fail("the program did not settle");
  if (!take_picture(covering({p.dialog, viewer, wait}), "apply-degree-10")) {
    return fail("no answer from the script");
  }
  // The 2 x 1000 table opens transposed: a line per column, (column, x, p(x)).
  SetWindowPos(viewer, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  if (!settle(p, {p.dialog, viewer, wait})) return fail("the program did not settle");
  if (!take_picture(covering({viewer}), "table-transposed"))
    return fail("no answer from the script");

  post_click(p.wait_control(wait, 1));
  if (!wait_until(p, [&] { return !IsWindow(wait); }))
    return fail("OK did not end the wait dialog");
  post_click(p.exit);
  const auto code = p.wait_exit();
  if (!code || *code != 0) return fail("the program did not end with status 0");
  return 0;
}
