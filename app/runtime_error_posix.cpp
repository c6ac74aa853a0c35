// Host builds (unit tests, fuzzing) have no box and walk no frames: the report is the
// error line alone, on standard error.
#include "app/runtime_error.h"

int32_t walk_traceback(const void*, traceback_frame (&)[traceback_max_frames]) {
  return 0;
}

bool show_runtime_error_box(const char*) {
  return false;
}
