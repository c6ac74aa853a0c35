// Opens one viewer on a 2 x 1000 table that never changes and serves messages for the given
// number of seconds, so that tools/idle-cpu can read what an idle viewer costs. Prints
// "holding" once the viewer is open.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "aview/aview.h"

int main(int argc, char** argv) {
  const DWORD seconds = argc > 1 ? static_cast<DWORD>(std::atoi(argv[1])) : 10;
  agl_descriptor d{
      0, 8, 0, uint32_t{AGL_TYPE_REAL8} << AGL_TYPE_SHIFT, 2, {{2, 8, 1}, {1000, 16, 1}}};
  if (agl_allocate(16000, &d, 0) != 0) return 1;
  d.flags |= AGL_FLAG_ALLOCATED;
  d.offset = -24;
  auto* table = reinterpret_cast<double*>(d.base);
  for (int j = 0; j < 1000; ++j) {
    table[2 * j] = j * 0.01;
    table[2 * j + 1] = 1.0 / (1.0 + table[2 * j] * table[2 * j]);
  }
  int32_t status = 0;
  const char name[] = "Idle table";
  FAGLSTARTWATCH(&d, &status);
  FAGLSHOW(&d, &status);
  FAGLNAME(&d, name, sizeof name - 1, &status);
  std::printf("holding\n");
  std::fflush(stdout);
  const ULONGLONG end = GetTickCount64() + 1000ull * seconds;
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  FAGLCLOSE(&d, &status);
  agl_deallocate(reinterpret_cast<void*>(d.base), 2);
  return 0;
}
